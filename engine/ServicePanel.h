// The buttons that run a procedure: Start, the hidden macro buttons, and the
// service panel's single steps for both routes, the loader-only update "R"
// and the port-pin command "GO". The step buttons are rows of one table:
// which operation each runs, which result counts as success, what the user
// is told, and whether the button is disabled or shows the hourglass
// meanwhile.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/MessageBox.h"
#include "engine/PanelView.h"
#include "engine/TestImageRule.h"
#include "engine/UpdateRun.h"
#include "flash/FlashProgrammer.h"
#include "link/RadioLink.h"
#include "link/TextCommands.h"

namespace vk {

struct ServiceStep {
  Button button;
  // The step in the user's words, for the log: "Erase", "text-route Write".
  std::string_view name;
  // Whether the step erases or writes the flash: the questions before it.
  FlashEffect effect;
  ReplyCode (*operation)(RadioLink&, FlashProgrammer&);
  ReplyCode success_value;
  std::string_view success_text;
  std::string_view failure_text;
  // The write steps keep their button enabled and show the hourglass and
  // the progress bar instead.
  bool shows_hourglass;
};

// The rows, one per step button.
std::span<const ServiceStep> ServiceSteps();

// The row of a step button, or nullptr for any other button.
const ServiceStep* FindServiceStep(Button button);

// Text2 after "GO": the receiver's pin state, "OK", "NG" or "???".
std::string_view PortReplyText(ReplyCode code);

class ServicePanel {
 public:
  ServicePanel(RadioLink& link, FlashProgrammer& flash, UpdateRun& run, PanelView& panel,
               MessageBox& messages);

  // Start: the whole Start run with the button disabled and the bar shown.
  void StartUpdate();
  // A hidden macro button: the route of its index, without touching Start
  // or the bar.
  void MacroUpdate(LinkMode mode);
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
