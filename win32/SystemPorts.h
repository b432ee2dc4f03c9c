// The window's seams on the real platform: the system's serial port through
// the port layer, the device behind each COMn of the menu, and what Windows
// calls it ("USB Serial Device").
#pragma once

#include <optional>
#include <string>

#include "engine/UpdateSession.h"
#include "port/PlatformPort.h"

namespace vk::win32 {

class SystemPorts {
 public:
  SerialPort& Port() { return port_; }
  const LinkClock& Clock() const { return port_.Clock(); }
  DeviceLookups Devices() const;
  // nullopt when the system lists no port of that number.
  std::optional<std::string> Description(int number) const;

 private:
  PlatformPort port_;
};

}  // namespace vk::win32
