// The window's narrow view on plain fields: tests set the selections and
// read back every status text and progress value in the order they came.
#pragma once

#include <string>
#include <vector>

#include "link/WindowView.h"

namespace vk::test {

class PlainWindowView : public WindowView {
 public:
  // The window's start-up selections: "57600", COM1, empty pin box, "read".
  int speed_option = 2;
  int port = 1;
  std::string pin_text;
  int pin_option = 3;

  std::vector<std::string> status_texts;
  std::vector<int> progress;

  int SelectedSpeedOption() const override { return speed_option; }
  int CheckedPort() const override { return port; }
  std::string PinText() const override { return pin_text; }
  int SelectedPinOption() const override { return pin_option; }
  void SetStatusText(const std::string& text) override { status_texts.push_back(text); }
  void SetProgress(int line) override { progress.push_back(line); }

  std::string StatusText() const { return status_texts.empty() ? "" : status_texts.back(); }
};

}  // namespace vk::test
