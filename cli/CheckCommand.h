// `vk-n52 check FILE`: loads an image file as the window would and prints
// what it holds and the checksum the window's checksum button shows.
#pragma once

#include "cli/CommandLine.h"
#include "cli/ExitStatus.h"

namespace vk::cli {

ExitStatus RunCheckCommand(const CheckCommand& command);

}  // namespace vk::cli
