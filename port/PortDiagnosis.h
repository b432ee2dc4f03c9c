// Works out why a port could not be opened or failed under a run: from the
// error Qt reported, the system's own error number for the device, who owns
// it and who holds it. Linux asks lock files and the process table; other
// systems get what Qt and the error number tell.
#pragma once

#include <QSerialPort>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "link/PortFault.h"
#include "port/PortNames.h"

namespace vk {

// The open of `target` as port `port` ("COM3", or empty for a device opened
// by its own name) failed with `error`; `open_errno` is the system's error
// number of opening the device directly (0 when that open succeeded, e.g.
// when only a lock file stands in the way).
PortFault DiagnoseOpenFailure(const std::string& port, const PortTarget& target,
                              QSerialPort::SerialPortError error, const QString& error_text,
                              int open_errno);

// The device of the open port `port` failed or went away.
PortFault DiagnoseRunFailure(const std::string& port, const PortTarget& target,
                             const QString& error_text);

// The system's error number of opening `device` directly for a moment,
// without changing it; 0 when it opened.
int OpenErrno(const std::string& device);

// The group that owns `device`; empty when unknown.
std::string OwningGroup(const std::string& device);

// The program holding `device` other than this one, when the system tells.
std::optional<PortHolder> FindHolder(const std::string& device);

// The serial devices that get port numbers now.
std::vector<std::string> PresentSerialDevices();

}  // namespace vk
