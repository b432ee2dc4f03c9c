// vk-n52: the update of the window from a terminal or a script, on one port
// or many at once. Links QtCore and QtSerialPort only, so it runs without a
// display.
#include <QCoreApplication>
#include <cstdio>

#include "cli/CheckCommand.h"
#include "cli/CommandLine.h"
#include "cli/PortsCommand.h"
#include "cli/UpdateCommand.h"

namespace {

using namespace vk::cli;

int Print(const PrintAndExit& print) {
  std::fputs(print.text.c_str(), print.on_standard_error ? stderr : stdout);
  return ToExitCode(print.status);
}

// Only the commands that talk to ports need the application object (its
// event loop, timers, serial ports); check, help and version start faster
// without it.
struct Dispatch {
  int& argc;
  char** argv;

  int operator()(const UpdateCommand& command) const {
    QCoreApplication application(argc, argv);
    return ToExitCode(RunUpdateCommand(command));
  }
  int operator()(const PortsCommand&) const {
    QCoreApplication application(argc, argv);
    return ToExitCode(RunPortsCommand());
  }
  int operator()(const CheckCommand& command) const { return ToExitCode(RunCheckCommand(command)); }
  int operator()(const PrintAndExit& print) const { return Print(print); }
};

QStringList Arguments(int argc, char* argv[]) {
  QStringList arguments;
  for (int index = 1; index < argc; ++index) arguments << QString::fromLocal8Bit(argv[index]);
  return arguments;
}

}  // namespace

int main(int argc, char* argv[]) {
  return std::visit(Dispatch{argc, argv}, ParseCommandLine(Arguments(argc, argv)));
}
