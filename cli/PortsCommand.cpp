#include "cli/PortsCommand.h"

#include <cstdio>

#include "port/PortInventory.h"

namespace vk::cli {

ExitStatus RunPortsCommand() {
  std::fputs(FormatPortInventory(TakePortInventory()).c_str(), stdout);
  return ExitStatus::kSuccess;
}

}  // namespace vk::cli
