// The service panel: single-step buttons for both routes, the loader-only
// update "R" and the port-pin command "GO". The buttons are rows of one table:
// which operation each runs, which result counts as success, what the user is
// told, and whether the button is disabled or shows the hourglass meanwhile.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "app/PanelView.h"
#include "app/UpdateRun.h"
#include "flash/FlashProgrammer.h"
#include "app/MessageBox.h"
#include "link/RadioLink.h"

namespace vk {

struct ServiceStep {
  std::string_view button;
  std::int16_t (*operation)(RadioLink&, FlashProgrammer&);
  std::int16_t success_value;
  std::string_view success_text;
  std::string_view failure_text;
  // The write steps stay enabled and show the hourglass instead.
  bool shows_hourglass;
};

// clang-format off
inline constexpr std::array<ServiceStep, 12> kServiceSteps = {{
  {"Command1",  [](RadioLink& l, FlashProgrammer&) { return l.OpenLink(0); },                     0, "Connected.",       "Connect failed.",    false},
  {"cmbErase",  [](RadioLink&, FlashProgrammer& f) { return f.SendControlCommand("ERASE", 0, 0); }, 0, "Erased.",          "Erase failed.",      false},
  {"cmbWrite",  [](RadioLink&, FlashProgrammer& f) { return f.WriteImageLines(0); },               0, "Write OK.",        "Write failed.",      true},
  {"cmbEnd",    [](RadioLink&, FlashProgrammer& f) { return f.SendControlCommand("END", 0, 0); },   0, "Disconnected",     "Disconnect failed.", false},
  {"Command4",  [](RadioLink& l, FlashProgrammer&) { return l.OpenLink(1); },                     0, "Connected.",       "Connect failed.",    false},
  {"Command7",  [](RadioLink&, FlashProgrammer& f) { return f.SendControlCommand("ERASE", 1, 0); }, 0, "Erased.",          "Erase failed.",      false},
  {"Command6",  [](RadioLink&, FlashProgrammer& f) { return f.WriteImageLines(1); },               0, "Write completed.", "Write failed.",      true},
  {"Command5",  [](RadioLink&, FlashProgrammer& f) { return f.SendControlCommand("END", 1, 0); },   0, "Disconnected.",    "Disconnect failed.", false},
  {"Command11", [](RadioLink& l, FlashProgrammer&) { return l.OpenLink(2); },                     3, "Connected.",       "Connect failed.",    false},
  {"Command8",  [](RadioLink&, FlashProgrammer& f) { return f.BootErase(); },                      4, "Erased.",          "Erase failed.",      false},
  {"Command9",  [](RadioLink&, FlashProgrammer& f) { return f.BootProgram(); },                    0, "Write OK.",        "Write failed.",      true},
  {"Command10", [](RadioLink&, FlashProgrammer& f) { return f.BootFinish(); },                     2, "Disconnected.",    "Disconnect failed.", false},
}};
// clang-format on

// The row of a step button, or nullptr for any other name.
const ServiceStep* FindServiceStep(std::string_view button);

// Text2 after "GO": the receiver's pin state, "OK", "NG" or "???".
std::string_view PortReplyText(std::int16_t code);

class ServicePanel {
 public:
  ServicePanel(RadioLink& link, FlashProgrammer& flash, UpdateRun& run, PanelView& panel,
               MessageBox& messages);

  void RunStep(const ServiceStep& step);
  // "R": the loader route at the selected speed, without identification.
  void LoaderOnlyUpdate();
  // "GO": the port-pin command.
  void PortControl();

 private:
  RadioLink& link_;
  FlashProgrammer& flash_;
  UpdateRun& run_;
  PanelView& panel_;
  MessageBox& messages_;
};

}  // namespace vk
