// The narrow view of the main window that the link and flash code use: the
// selections it reads and the two progress displays it writes. The window
// implements it on its widgets; tests implement it on plain fields.
#pragma once

#include <string>

namespace vk {

class WindowView {
 public:
  virtual ~WindowView() = default;

  // Index of the selected speed option: 0 "9600", 1 "38400", 2 "57600".
  virtual int SelectedSpeedOption() const = 0;
  // Number 1..16 of the checked item of the port menu (GetCOM).
  virtual int CheckedPort() const = 0;
  // Text of the pin / service-code box.
  virtual std::string PinText() const = 0;
  // Index 0..3 of the selected port-pin option.
  virtual int SelectedPinOption() const = 0;

  // The status box.
  virtual void SetStatusText(const std::string& text) = 0;
  // The progress bar, valued in image lines 0x8000..0xFFFF.
  virtual void SetProgress(int line) = 0;
};

}  // namespace vk
