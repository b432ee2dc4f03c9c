// Which program holds a serial device, as far as the system tells: the
// lock files other programs leave, the advisory locks in the system's lock
// table (what this tool takes), and the open descriptors in the process table
// (only this account's processes unless it is root). Linux only; elsewhere
// the holder stays unknown.
#pragma once

#include <optional>
#include <string>

#include "link/PortFault.h"

namespace vk {

// The program holding `device` other than this one, when the system tells.
std::optional<PortHolder> FindHolder(const std::string& device);

}  // namespace vk
