/*
 * Gives the real platform's device lookup for each COM number and the label its menu item shows,
 * both taken from the port layer's device listing.
 */
#include "win32/SystemPorts.h"

#include "port/PortInventory.h"
#include "port/PortNames.h"
#include "port/SystemDevices.h"

namespace vk::win32 {

// Windows has no pseudo-terminals: no device is the simulated receiver's.
DeviceLookups SystemPorts::Devices() const {
  // is_simulated_receiver is left empty.
  return {.device_for_port = DeviceForPort,
          .is_simulated_receiver = {},
          .describe_device = DeviceDetailsNow};
}

// The label is the listed device's description, or its location when the description is empty. It
// is nullopt when the port has no device or the device is not listed.
std::optional<std::string> SystemPorts::Description(int number) const {
  const std::optional<std::string> device = DeviceForPort(number);
  if (!device) return std::nullopt;
  const std::optional<ListedDevice> listed = DescribeDevice(*device);
  if (!listed) return std::nullopt;
  return listed->description.empty() ? listed->location : listed->description;
}

}  // namespace vk::win32
