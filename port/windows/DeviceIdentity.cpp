// On Windows a port's name is its COMn, and the system device behind it
// tells whether two names lead to one adapter.
#include "port/DeviceIdentity.h"

#include "port/windows/ComPorts.h"

namespace vk {

bool SameDevice(const DeviceIdentity& a, const DeviceIdentity& b) {
  return !a.system_device.empty() && a.system_device == b.system_device;
}

std::optional<DeviceIdentity> IdentifyDevice(const std::string& device) {
  return IdentifyPort(device);
}

std::optional<DeviceIdentity> IdentifyPort(const std::string& name) {
  const std::optional<std::string> device = ComPortDevice(name);
  if (!device) return std::nullopt;
  return DeviceIdentity{.system_device = *device};
}

}  // namespace vk
