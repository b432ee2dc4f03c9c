// The "COM" menu: its "COM port" submenu holds COM1..COM16 as radio items,
// exactly one checked. Beside each name the item shows what the system has
// at that number, so an item that leads nowhere is seen before Start.
#pragma once

#include "win32/WindowsApi.h"

#include <optional>
#include <string>

namespace vk::win32 {

class PortMenu {
 public:
  // The "COM" popup for the menu bar.
  HMENU Create();
  // True for the "COM port" submenu (its WM_INITMENUPOPUP refreshes it).
  bool IsPortList(HMENU menu) const { return menu == ports_ && menu != nullptr; }
  // The menu command of port `number`, and the port number of a menu
  // command (nullopt for other commands).
  static UINT CommandOf(int number);
  static std::optional<int> NumberOfCommand(int id);

  void Check(int number);
  int Checked() const { return checked_; }
  // "COM3<tab>USB Serial Device", "COM5<tab>no device"; the port of the run
  // going on says so, since the check mark may already stand on the next.
  void Describe(int number, const std::optional<std::string>& description, bool this_run) const;

 private:
  HMENU ports_ = nullptr;
  int checked_ = 0;
};

}  // namespace vk::win32
