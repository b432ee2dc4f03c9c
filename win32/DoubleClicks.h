// A text box tells its parent nothing of a double-click; once watched, it
// sends WM_COMMAND with kTextBoxDoubleClicked, as a label sends STN_DBLCLK.
#pragma once

#include "win32/WindowsApi.h"

namespace vk::win32 {

inline constexpr WORD kTextBoxDoubleClicked = 0x4001;

void ForwardDoubleClicks(HWND text_box);

}  // namespace vk::win32
