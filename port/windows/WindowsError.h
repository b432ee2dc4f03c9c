// The system's own words for a Windows error code, and what the code means
// for a serial port.
#pragma once

#include <string>

#include "link/PortFault.h"

namespace vk {

// The system's message for `code` in UTF-8, without its closing period and
// line end; "error N" when the system has none.
std::string SystemErrorText(unsigned long code);

// What an open of a COM port that failed with `code` ran into.
PortFaultKind OpenFaultKind(unsigned long code);

// True when `code`, from a read or a status query of an open port, means its
// device is gone (unplugged, or its driver stopped).
bool MeansDeviceGone(unsigned long code);

}  // namespace vk
