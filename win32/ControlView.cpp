#include "win32/ControlView.h"

#include "win32/WindowsApi.h"

#include <commctrl.h>

#include <algorithm>

#include "engine/StatusBoxText.h"

namespace vk::win32 {
namespace {

using enum Control;

// In the order of Button.
constexpr std::array<Control, kButtonCount> kButtonControls{
    kCmdStart, kCommand1,  kCmbErase, kCmbWrite, kCmbEnd,    kCommand4, kCommand7, kCommand6,
    kCommand5, kCommand11, kCommand8, kCommand9, kCommand10, kCommand3, kCommand2};

// In the order of kLineSpeeds and of PinRequest.
constexpr std::array kSpeedOptions{kOptBps0, kOptBps1, kOptBps2};
constexpr std::array kPinOptions{kPort0, kPort1, kPort2, kPort3};

template <typename Options>
int FirstChecked(const ControlSet& controls, const Options& options, int none) {
  for (std::size_t index = 0; index < options.size(); ++index)
    if (controls.Checked(options[index])) return static_cast<int>(index);
  return none;
}

}  // namespace

Control ControlView::ControlOf(Button button) {
  return kButtonControls[static_cast<std::size_t>(button)];
}

std::optional<Button> ControlView::ButtonOf(Control control) {
  const auto found = std::ranges::find(kButtonControls, control);
  if (found == kButtonControls.end()) return std::nullopt;
  return static_cast<Button>(found - kButtonControls.begin());
}

void ControlView::SetButtonEnabled(Button button, bool enabled) {
  guard_allows_[static_cast<std::size_t>(button)] = enabled;
  ApplyEnabled(button);
}

void ControlView::ApplyEnabled(Button button) {
  EnableWindow(controls_[ControlOf(button)],
               guard_allows_[static_cast<std::size_t>(button)] && !running_);
}

// The port menu stays live: a port chosen during a run serves the next one.
// The macro buttons start runs; the two frames hold what a run reads when
// it starts (their options and the pin box are the frames' in the layout,
// not their child windows, so each goes with its frame).
void ControlView::SetRunning(bool running) {
  running_ = running;
  for (int button = 0; button < kButtonCount; ++button) ApplyEnabled(static_cast<Button>(button));
  for (Control macro : {kCmdMacro0, kCmdMacro1, kCmdMacro2})
    EnableWindow(controls_[macro], !running);
  for (const ControlEntry& entry : FormControls()) {
    const bool in_frame = entry.frame == kFrame1 || entry.frame == kFrame2;
    if (in_frame || entry.control == kFrame1 || entry.control == kFrame2)
      EnableWindow(controls_[entry.control], !running);
  }
}

void ControlView::SetBusyPointer(bool busy) {
  busy_pointer_ = busy;
  SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void ControlView::ShowProgressFromMinimum() {
  SetBarValue(static_cast<int>(SendMessageW(controls_[kBar], PBM_GETRANGE, TRUE, 0)));
  controls_.Show(kBar, true);
}

void ControlView::HideProgress() { controls_.Show(kBar, false); }

void ControlView::SetStatusText(const std::string& text) { controls_.SetText(kText1, text); }

void ControlView::SetPortReplyText(const std::string& text) { controls_.SetText(kText2, text); }

std::string ControlView::PinText() const { return controls_.Text(kTxtPinNumber); }

// "読む" (read) stands in should no option be selected.
PinRequest ControlView::SelectedPinRequest() const {
  return static_cast<PinRequest>(
      FirstChecked(controls_, kPinOptions, static_cast<int>(PinRequest::kRead)));
}

void ControlView::BlockVisited(const BlockReached& block) {
  SetStatusText(StatusBoxAddressText(block.first_line));
  SetBarValue(block.first_line);
}

void ControlView::LineVisited(int line) {
  SetStatusText(StatusBoxAddressText(line));
  SetBarValue(line);
}

void ControlView::SelectSpeed(LineSpeed speed) {
  const auto found = std::ranges::find(kLineSpeeds, speed);
  controls_.Check(kSpeedOptions.at(static_cast<std::size_t>(found - kLineSpeeds.begin())));
}

LineSpeed ControlView::SelectedSpeed() const {
  return kLineSpeeds[static_cast<std::size_t>(FirstChecked(controls_, kSpeedOptions, 0))];
}

void ControlView::SetBarValue(int line) { SendMessageW(controls_[kBar], PBM_SETPOS, line, 0); }

}  // namespace vk::win32
