/*
 * Chooses the opener by what the device is: pseudo-terminals through the system, every other path
 * through the serial library.
 */
#include "port/SerialLine.h"

#include "port/LibSerialLine.h"
#include "port/PseudoTerminal.h"
#include "port/PseudoTerminalLine.h"

namespace vk {

OpenedLine OpenSerialLine(const std::string& device, LineSpeed speed) {
  if (IsPseudoTerminal(device)) return PseudoTerminalLine::Open(device, speed);
  return LibSerialLine::Open(device, speed);
}

}  // namespace vk
