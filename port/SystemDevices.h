// The serial devices the system lists, and what it tells of each, through the
// serial library: its name, description, and for a USB adapter its vendor,
// product and serial number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vk {

// What the system tells of one serial device.
struct ListedDevice {
  std::string location;  // "/dev/ttyUSB0"
  std::string description;
  std::string manufacturer;
  std::optional<std::uint16_t> vendor_id;
  std::optional<std::uint16_t> product_id;
  std::string serial_number;
};

// "0403:6001", the USB vendor and product of `device`; empty when it has none.
std::string UsbIds(const ListedDevice& device);

// Every serial device the system lists now, in no particular order.
std::vector<ListedDevice> ListDevices();

// What the system tells of the serial device at `location` (a path below
// /dev); nullopt for anything the serial library does not know, such as a
// pseudo-terminal.
std::optional<ListedDevice> DescribeDevice(const std::string& location);

}  // namespace vk
