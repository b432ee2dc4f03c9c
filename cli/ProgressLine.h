// The one line of terminal progress for a port: its name, phase, block k of
// n, percent, bytes per second and time left while it programs.
#pragma once

#include <string>

#include "cli/PortStatus.h"

namespace vk::cli {

// `now` is when the line is drawn; rate and time left count from the first
// program block.
std::string ProgressLine(const std::string& port, const PortStatus& status, Clock::time_point now);

}  // namespace vk::cli
