// A message box sizes itself to its text, so a short text ("3" under "CHECK
// SUM") would leave its title cut. Once the box has laid out its contents
// and shows, it is widened until the title fits, the contents moved along to
// stay centred.
#pragma once

#include "win32/WindowsApi.h"

namespace vk::win32 {

// For a box that is opening and not yet shown.
void FitTitleWhenShown(HWND box);

}  // namespace vk::win32
