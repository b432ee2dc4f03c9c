// The --json report of `vk-n52 update`: one object per port in the order the
// ports were given. The README documents every field.
#pragma once

#include <string>
#include <vector>

#include "cli/ExitStatus.h"
#include "cli/PortStatus.h"

namespace vk::cli {

// The report as text, indented, ending with a line break.
std::string JsonReport(const std::vector<PortReport>& reports, ExitStatus overall);

}  // namespace vk::cli
