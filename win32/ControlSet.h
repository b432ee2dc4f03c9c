// The child windows of the layout, created from its table on the main
// window: one per row, each with the command identifier of its row, so a
// WM_COMMAND names its control.
#pragma once

#include "win32/WindowsApi.h"

#include <array>
#include <optional>
#include <string>

#include "win32/Fonts.h"
#include "win32/FormLayout.h"

namespace vk::win32 {

class ControlSet {
 public:
  // Creates every control on `window`.
  void Create(HWND window, const FormFonts& fonts);

  HWND operator[](Control control) const { return windows_[static_cast<int>(control)]; }
  // The control a WM_COMMAND or WM_NOTIFY identifier names.
  static std::optional<Control> ControlOfId(int id);
  static int IdOf(Control control);

  void Show(Control control, bool shown) const;
  bool Visible(Control control) const;
  // UTF-8 text of a text box or caption of a button.
  std::string Text(Control control) const;
  void SetText(Control control, const std::string& text) const;
  bool Checked(Control control) const;
  void Check(Control control) const;

 private:
  std::array<HWND, kControlCount> windows_{};
};

}  // namespace vk::win32
