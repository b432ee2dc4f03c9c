// The end of an update run: the table printed on standard output, one
// row per port with its outcome, speed, blocks, refused blocks and time, and
// the exit status of the whole run.
#pragma once

#include <string>
#include <vector>

#include "cli/PortStatus.h"

namespace vk::cli {

std::string SummaryTable(const std::vector<PortReport>& reports);

// The overall status of a run: "stopped" when a stop cut any port short;
// else success when every port completed, the one failure's status when all
// failures agree, otherwise "mixed failures".
ExitStatus OverallStatus(const std::vector<PortReport>& reports);

}  // namespace vk::cli
