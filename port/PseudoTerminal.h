// Whether a serial device is a pseudo-terminal: the simulated receiver sits
// on one, a real receiver never does.
#pragma once

#include <string>

namespace vk {

// True when `device` (a path, links followed) is the far end of a
// pseudo-terminal. Always false on Windows, where ports are named "COMn".
bool IsPseudoTerminal(const std::string& device);

}  // namespace vk
