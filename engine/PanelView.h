// What the Start run and the service panel change on the window besides the
// speed option, status box and bar that follow the engine's events: buttons,
// the progress bar's visibility, the mouse pointer and the port-pin reply
// box; and the inputs a run reads when it starts. The window implements it on
// its widgets.
#pragma once

#include <string>

#include "link/LineSpeeds.h"
#include "link/TextCommands.h"

namespace vk {

// The buttons the runs enable and disable, by what they do. The window maps
// each to its control (cmdStart, Command1, ...) in one table.
enum class Button {
  kStart,             // cmdStart
  kOpenTextLink,      // Command1
  kTextErase,         // cmbErase
  kTextWrite,         // cmbWrite
  kTextEnd,           // cmbEnd
  kOpenPrefixedLink,  // Command4
  kPrefixedErase,     // Command7
  kPrefixedWrite,     // Command6
  kPrefixedEnd,       // Command5
  kSwitchToLoader,    // Command11
  kLoaderErase,       // Command8
  kLoaderProgram,     // Command9
  kLoaderFinish,      // Command10
  kLoaderOnlyUpdate,  // Command3, "R"
  kPortControl,       // Command2, "GO"
};
inline constexpr int kButtonCount = static_cast<int>(Button::kPortControl) + 1;

class PanelView {
 public:
  virtual ~PanelView() = default;

  virtual void SetButtonEnabled(Button button, bool enabled) = 0;
  // A run goes on: every control whose press would now be ignored (the
  // buttons that start a run, the inputs read when one starts) looks
  // disabled until the run has ended; the buttons' own guards still hold.
  virtual void SetRunning(bool running) = 0;
  // The hourglass pointer while a write step runs; the default pointer after.
  virtual void SetBusyPointer(bool busy) = 0;
  // Resets the bar to its minimum, then shows it.
  virtual void ShowProgressFromMinimum() = 0;
  virtual void HideProgress() = 0;
  // Text1, the status box.
  virtual void SetStatusText(const std::string& text) = 0;
  // Text2, the reply of the port-pin command.
  virtual void SetPortReplyText(const std::string& text) = 0;

  // txtPinNumber as typed (also the service code), the selected port option
  // and the selected speed option.
  virtual std::string PinText() const = 0;
  virtual PinRequest SelectedPinRequest() const = 0;
  virtual LineSpeed SelectedSpeed() const = 0;
};

}  // namespace vk
