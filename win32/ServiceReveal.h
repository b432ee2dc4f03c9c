// The service controls that the fifth double-click on the status box (or on
// the version label) reveals (engine/ServiceAccess.h counts the clicks), and
// the area they cover on the layout.
#pragma once

#include "win32/WindowsApi.h"

#include <array>

#include "win32/FormLayout.h"

namespace vk::win32 {

// In the order they are shown.
inline constexpr std::array kRevealedControls{
    Control::kCommand11,   Control::kCommand8, Control::kCommand9, Control::kCommand10,
    Control::kCmdCheckSum, Control::kTxtCsStt, Control::kTxtCsStp};

// Room left around the revealed controls when the window grows to show them.
inline constexpr int kRevealMargin = 8;

// The pixels the revealed controls cover in the client area.
RECT RevealedArea();

}  // namespace vk::win32
