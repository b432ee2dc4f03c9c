/*
 * Builds the "COM" popup, which holds a "COM port" submenu with one radio item per port from
 * kFirstMenuPort to kLastMenuPort, and converts between port numbers and command identifiers.
 * Check moves the radio mark and Describe rewrites an item's text; both work on ports_, so Create
 * must run first.
 */
#include "win32/PortMenu.h"

#include "link/LinkSettings.h"
#include "win32/Wide.h"

namespace vk::win32 {
namespace {

// Command identifiers: COMn is kFirstPortCommand + n - 1.
constexpr int kFirstPortCommand = 1001;

void MakeRadioItem(HMENU menu, int number) {
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_FTYPE;
  item.fType = MFT_RADIOCHECK;
  SetMenuItemInfoW(menu, PortMenu::CommandOf(number), FALSE, &item);
}

}  // namespace

UINT PortMenu::CommandOf(int number) {
  // Identifiers run consecutively from 1001 for the first menu port; NumberOfCommand inverts this.
  return static_cast<UINT>(kFirstPortCommand + number - kFirstMenuPort);
}

HMENU PortMenu::Create() {
  ports_ = CreatePopupMenu();
  for (int number = kFirstMenuPort; number <= kLastMenuPort; ++number) {
    AppendMenuW(ports_, MF_STRING, CommandOf(number), Widen(MenuPortName(number)).c_str());
    MakeRadioItem(ports_, number);
  }
  HMENU com = CreatePopupMenu();
  AppendMenuW(com, MF_POPUP, reinterpret_cast<UINT_PTR>(ports_), L"COM port");
  return com;
}

std::optional<int> PortMenu::NumberOfCommand(int id) {
  const int number = id - kFirstPortCommand + kFirstMenuPort;
  // Identifiers outside the range give nullopt, so OnCommand goes on to try the other menus.
  if (number < kFirstMenuPort || number > kLastMenuPort) return std::nullopt;
  return number;
}

void PortMenu::Check(int number) {
  // CheckMenuRadioItem clears every other item in the range, so only one port shows checked.
  CheckMenuRadioItem(ports_, CommandOf(kFirstMenuPort), CommandOf(kLastMenuPort), CommandOf(number),
                     MF_BYCOMMAND);
  checked_ = number;
}

void PortMenu::Describe(int number, const std::optional<std::string>& description,
                        bool this_run) const {
  std::string where = description.value_or("no device");
  if (this_run) where += ", this run";
  // The tab puts the description in the menu's right-hand column.
  std::wstring text = Widen(MenuPortName(number) + "\t" + where);
  MENUITEMINFOW item{};
  item.cbSize = sizeof item;
  item.fMask = MIIM_STRING;
  // text only has to live until the call returns, because the menu keeps its own copy of the
  // string.
  item.dwTypeData = text.data();
  SetMenuItemInfoW(ports_, CommandOf(number), FALSE, &item);
}

}  // namespace vk::win32
