// vk-n52-receiver: a simulated VK-N52 receiver on a pseudo-terminal, for
// running the update tool without a radio.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "port/PortNames.h"
#include "sim/pty/CommandLine.h"
#include "sim/pty/PortLink.h"
#include "sim/pty/PseudoTerminal.h"
#include "sim/pty/PtyReceiverHost.h"

namespace {

int stop_pipe[2] = {-1, -1};

extern "C" void AskToStop(int) {
  const char byte = 1;
  [[maybe_unused]] const auto ignored = ::write(stop_pipe[1], &byte, 1);
}

// SIGINT, SIGTERM and SIGHUP end the program through the stop pipe, so the
// link is removed and the flash written as on any other exit.
void CatchStopSignals() {
  if (::pipe(stop_pipe) != 0) throw std::runtime_error("pipe");
  struct sigaction action {};
  action.sa_handler = AskToStop;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);
}

int Serve(const vk::sim::ProgramOptions& options) {
  CatchStopSignals();
  vk::sim::PseudoTerminal line;
  vk::sim::PortLink link(vk::PortsFolder(), options.port, line.TerminalPath());
  std::cout << "ready COM" << options.port << " -> " << line.TerminalPath() << std::endl;

  vk::sim::PtyReceiverHost host(options, line, std::cout);
  const bool served = host.Run(stop_pipe[0]);
  link.Remove();
  if (options.report_gaps) std::cout << host.Gaps().Summary();
  if (options.flash_out && !vk::sim::WriteFlash(host.Model(), *options.flash_out)) {
    std::cerr << "vk-n52-receiver: cannot write " << *options.flash_out << '\n';
    return 1;
  }
  std::cout << "stopped" << std::endl;
  return served ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const vk::sim::ParseResult parsed = vk::sim::ParseCommandLine(arguments);
  if (std::holds_alternative<vk::sim::HelpRequested>(parsed)) {
    std::cout << vk::sim::HelpText();
    return 0;
  }
  if (const auto* problem = std::get_if<std::string>(&parsed)) {
    std::cerr << "vk-n52-receiver: " << *problem << '\n';
    return 2;
  }
  try {
    return Serve(std::get<vk::sim::ProgramOptions>(parsed));
  } catch (const std::exception& error) {
    std::cerr << "vk-n52-receiver: " << error.what() << '\n';
    return 1;
  }
}
