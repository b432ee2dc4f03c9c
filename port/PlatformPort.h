// The serial port of the system this program runs on, with its steady clock:
// the system's serial API on Windows, libserialport elsewhere.
#pragma once

#ifdef _WIN32
#include "port/windows/WindowsPort.h"
#else
#include "port/SystemPort.h"
#endif

namespace vk {

#ifdef _WIN32
using PlatformPort = WindowsPort;
#else
using PlatformPort = SystemPort;
#endif

}  // namespace vk
