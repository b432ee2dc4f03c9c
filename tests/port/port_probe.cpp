// A second process for the port failure tests, so that a port can be held by
// another program and opened by an account without root's privileges.
//   port_probe open NUMBER [--as-user NAME]    opens COMn through the port and
//       prints "opened", or the fault's kind, cause and the port's state on
//       three lines.
//   port_probe hold DEVICE                     holds DEVICE open through the
//       port (exclusive use), prints "held", and lets go when its standard
//       input ends.
//   port_probe plain-open DEVICE [--as-user NAME]  opens DEVICE as any other
//       program would and prints "opened" or the system's error name.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "link/LinkSettings.h"
#include "port/SystemPort.h"

namespace {

bool BecomeUser(const std::string& name) {
  const passwd* account = ::getpwnam(name.c_str());
  return account != nullptr && ::setgroups(0, nullptr) == 0 && ::setgid(account->pw_gid) == 0 &&
         ::setuid(account->pw_uid) == 0;
}

int Open(int number) {
  vk::SystemPort port;
  port.SetPortName(vk::MenuPortName(number));
  if (port.Open()) {
    std::cout << "opened" << std::endl;
    return 0;
  }
  const std::optional<vk::PortFault> fault = port.LastFault();
  if (!fault) return 3;
  std::cout << vk::PortFaultKindName(fault->kind) << '\n'
            << vk::PortFaultCause(*fault) << '\n'
            << (port.IsOpen() ? "open" : "closed") << std::endl;
  return 1;
}

int Hold(const std::string& device) {
  vk::SystemPort port;
  port.SetPortName(device);
  if (!port.Open()) return 2;
  std::cout << "held" << std::endl;
  std::string ignored;
  while (std::getline(std::cin, ignored)) {
  }
  return 0;
}

int PlainOpen(const std::string& device) {
  const int descriptor = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (descriptor < 0) {
    std::cout << ::strerrorname_np(errno) << std::endl;
    return 1;
  }
  ::close(descriptor);
  std::cout << "opened" << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "hold") return Hold(args[1]);
  const bool as_user = args.size() == 4 && args[2] == "--as-user";
  if ((args.size() == 2 || as_user) && (args[0] == "open" || args[0] == "plain-open")) {
    if (as_user && !BecomeUser(args[3])) return 2;
    return args[0] == "open" ? Open(std::stoi(args[1])) : PlainOpen(args[1]);
  }
  std::cerr << "usage: port_probe open NUMBER [--as-user NAME] | hold DEVICE"
               " | plain-open DEVICE [--as-user NAME]\n";
  return 2;
}
