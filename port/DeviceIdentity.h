// Which device a port name leads to, as opposed to what it is called: the
// kernel's device number, the node in /dev that carries it, and for a USB
// adapter its vendor, product and serial number. "/dev/pts/2",
// "/dev/pts//2", "/dev/../dev/pts/2" and a COMn linked to it are one device.
// A run keeps the device its port first opened; it never follows its name to
// another one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vk {

struct DeviceIdentity {
  std::uint64_t device_number = 0;  // the kernel's device
  // The node in /dev; an adapter plugged in again gets a new one.
  std::uint64_t node_file_system = 0;
  std::uint64_t node = 0;
  // "0403:6001 A50285BI" for a USB adapter with a serial number; else empty.
  std::string usb_serial;
  // On Windows, where COMn is the port's own name: the system device behind
  // it ("\\Device\\VCP0").
  std::string system_device;
};

// One device: the same kernel device, and the same adapter by its serial
// number where both have one (so one adapter plugged in again is still
// itself), else the same node.
bool SameDevice(const DeviceIdentity& a, const DeviceIdentity& b);

// The device at `device` (a path, links followed); nullopt when there is none.
std::optional<DeviceIdentity> IdentifyDevice(const std::string& device);

// The device the port name `name` ("COMn" or a device path) leads to now;
// nullopt when it leads to none.
std::optional<DeviceIdentity> IdentifyPort(const std::string& name);

}  // namespace vk
