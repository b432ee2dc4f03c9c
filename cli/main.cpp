// vk-n52: the update of the window from a terminal or a script, on one port
// or many at once. It needs no display.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CheckCommand.h"
#include "cli/CommandLine.h"
#include "cli/PortUpdate.h"
#include "cli/PortsCommand.h"
#include "cli/UpdateCommand.h"

namespace {

using namespace vk::cli;

int Print(const PrintAndExit& print) {
  std::fputs(print.text.c_str(), print.on_standard_error ? stderr : stdout);
  return ToExitCode(print.status);
}

struct Dispatch {
  int operator()(const UpdateCommand& command) const {
    return ToExitCode(RunUpdateCommand(command));
  }
  int operator()(const PortsCommand&) const { return ToExitCode(RunPortsCommand()); }
  int operator()(const CheckCommand& command) const { return ToExitCode(RunCheckCommand(command)); }
  int operator()(const PrintAndExit& print) const { return Print(print); }
};

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return std::visit(Dispatch{}, ParseCommandLine(arguments));
}
