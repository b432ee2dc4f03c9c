// A second process for the port failure tests, so that a port can be held by
// another program and opened by an account without root's privileges.
//   port_probe open NUMBER [--as-user NAME]   opens COMn through QtSerialPort
//       and prints "opened", or the fault's kind and cause on two lines.
//   port_probe hold DEVICE                    holds DEVICE open through
//       QSerialPort (lock file, exclusive use), prints "held", and lets go
//       when its standard input ends.
#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSerialPort>
#include <iostream>
#include <string>

#include "link/LinkSettings.h"
#include "port/QtSerialPort.h"

namespace {

bool BecomeUser(const std::string& name) {
  const passwd* account = ::getpwnam(name.c_str());
  return account != nullptr && ::setgroups(0, nullptr) == 0 && ::setgid(account->pw_gid) == 0 &&
         ::setuid(account->pw_uid) == 0;
}

int Open(int number) {
  vk::QtSerialPort port;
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
  QSerialPort port(QString::fromStdString(device));
  if (!port.open(QIODevice::ReadWrite)) return 2;
  std::cout << "held" << std::endl;
  std::string ignored;
  while (std::getline(std::cin, ignored)) {
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "hold") return Hold(args[1]);
  if ((args.size() == 2 || args.size() == 4) && args[0] == "open") {
    if (args.size() == 4 && (args[2] != "--as-user" || !BecomeUser(args[3]))) return 2;
    return Open(std::stoi(args[1]));
  }
  std::cerr << "usage: port_probe open NUMBER [--as-user NAME] | hold DEVICE\n";
  return 2;
}
