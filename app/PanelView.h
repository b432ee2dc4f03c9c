// What the Start run and the service panel change on the window besides the
// status box and the progress value: buttons, the progress bar's visibility,
// the speed option, the mouse pointer and the port-pin reply box. The window
// implements it on its widgets.
#pragma once

#include <string>
#include <string_view>

namespace vk {

// The Start button, which the Start run and "R" disable while they run.
inline constexpr std::string_view kStartButton = "cmdStart";

class PanelView {
 public:
  virtual ~PanelView() = default;

  // Enables or disables the button with this object name ("cmdStart", ...).
  virtual void SetButtonEnabled(std::string_view button, bool enabled) = 0;
  // The hourglass pointer while a write step runs; the default pointer after.
  virtual void SetBusyPointer(bool busy) = 0;
  // Resets the bar to its minimum, then shows it.
  virtual void ShowProgressFromMinimum() = 0;
  virtual void HideProgress() = 0;
  // Selects optBPS(index): 0 "9600", 1 "38400", 2 "57600".
  virtual void SelectSpeedOption(int index) = 0;
  // Text2, the reply of the port-pin command.
  virtual void SetPortReplyText(const std::string& text) = 0;
};

}  // namespace vk
