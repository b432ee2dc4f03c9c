// The fonts of the window's controls: the Start button and the version label
// in the layout's Gothic face at their point sizes, every other control in
// the system's message font. They live as long as the window.
#pragma once

#include "win32/WindowsApi.h"

#include "win32/FormLayout.h"

namespace vk::win32 {

class FormFonts {
 public:
  FormFonts();
  ~FormFonts();
  FormFonts(const FormFonts&) = delete;
  FormFonts& operator=(const FormFonts&) = delete;

  HFONT For(ControlFace face) const;

 private:
  HFONT default_font_;
  HFONT start_button_;
  HFONT version_label_;
};

}  // namespace vk::win32
