// `vk-n52 ports`: which device each COMn opens now, and every serial device
// the system lists with whether this account can open it right now.
#pragma once

#include "cli/ExitStatus.h"

namespace vk::cli {

ExitStatus RunPortsCommand();

}  // namespace vk::cli
