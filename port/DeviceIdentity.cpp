/*
 * Identifies a device by its stat data and, where the system's device listing gives vendor,
 * product and serial number, by a USB serial text. IdentifyPort first resolves a port name through
 * TargetOfPortName.
 */
#include "port/DeviceIdentity.h"

#include <sys/stat.h>

#include <filesystem>

#include "port/PortNames.h"
#include "port/SystemDevices.h"

namespace vk {
namespace {

std::string UsbSerial(const std::string& device) {
  std::error_code ignored;
  const std::optional<ListedDevice> listed =
      DescribeDevice(std::filesystem::canonical(device, ignored).string());
  // Empty unless the listing has both the USB ids and a serial number.
  if (!listed || UsbIds(*listed).empty() || listed->serial_number.empty()) return {};
  return UsbIds(*listed) + " " + listed->serial_number;
}

}  // namespace

bool SameDevice(const DeviceIdentity& a, const DeviceIdentity& b) {
  // A different kernel device never matches. The serial texts decide only when both sides have
  // one; otherwise the node's file system and inode must agree.
  if (a.device_number != b.device_number) return false;
  if (!a.usb_serial.empty() && !b.usb_serial.empty()) return a.usb_serial == b.usb_serial;
  return a.node_file_system == b.node_file_system && a.node == b.node;
}

std::optional<DeviceIdentity> IdentifyDevice(const std::string& device) {
  struct stat node {};
  if (::stat(device.c_str(), &node) != 0) return std::nullopt;
  return DeviceIdentity{.device_number = node.st_rdev,
                        .node_file_system = node.st_dev,
                        .node = node.st_ino,
                        .usb_serial = UsbSerial(device),
                        .system_device = {}};
}

std::optional<DeviceIdentity> IdentifyPort(const std::string& name) {
  const PortTarget target = TargetOfPortName(name);
  if (!target.device) return std::nullopt;
  return IdentifyDevice(*target.device);
}

}  // namespace vk
