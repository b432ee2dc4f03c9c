// `vk-n52 update`: loads the image, confirms a test image for real ports,
// updates every port at once with progress on standard error, then prints
// each port's outcome (and with several ports the summary table) on standard
// output and writes the JSON report.
#pragma once

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"

namespace vk::cli {

ExitStatus RunUpdateCommand(const UpdateCommand& command);

}  // namespace vk::cli
