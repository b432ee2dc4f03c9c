// What the window runs on, for the About box and the run log's header:
// "Windows 10.0.19045, Win32 controls".
#pragma once

#include <string>

namespace vk::win32 {

std::string ToolkitText();

}  // namespace vk::win32
