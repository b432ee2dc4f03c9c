// Works out why a port could not be opened or failed under a run: from the
// system's error number and text, who owns the device and who holds it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "link/PortFault.h"
#include "port/PortHolder.h"
#include "port/PortNames.h"
#include "port/SerialLine.h"

namespace vk {

// Opening `target` as port `port` ("COM3", or empty for a device opened by
// its own name) failed with `error`.
PortFault DiagnoseOpenFailure(const std::string& port, const PortTarget& target,
                              const LineError& error);

// The device of the open port `port` failed or went away; `system_text` is
// what the system said, if anything.
PortFault DiagnoseRunFailure(const std::string& port, const PortTarget& target,
                             const std::string& system_text);

// The group that owns `device`; empty when unknown.
std::string OwningGroup(const std::string& device);

// The serial devices that get port numbers now.
std::vector<std::string> PresentSerialDevices();

}  // namespace vk
