// Every serial device the system lists and every port of the menu, with
// whether this account can open each device now: the pre-flight check of
// "vk-n52 ports", in the same words as the window's boxes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/PortFault.h"
#include "port/PortNames.h"
#include "port/SystemDevices.h"

namespace vk {

struct DeviceReport {
  ListedDevice device;
  // Why it gets no port number ("the kernel console"); it is then not opened.
  std::optional<std::string> skipped;
  // Why this account cannot open it now; nullopt when it opened (and closed
  // again) or when it was skipped.
  std::optional<PortFault> fault;
};

struct PortReport {
  int number = 0;
  PortTarget target;
};

struct PortInventory {
  std::vector<DeviceReport> devices;
  std::vector<PortReport> ports;  // COM1..COM16
};

#ifndef _WIN32
// The inventory of `listed`, numbering ports as the window does; each device
// with a port number is really opened and closed again.
PortInventory TakePortInventory(const std::vector<ListedDevice>& listed,
                                const std::filesystem::path& tty_class = kTtyClassFolder);
#endif

// The same for what the system lists now.
PortInventory TakePortInventory();

// What the system tells of a device besides its location: description,
// manufacturer, USB vendor:product and serial number, those it knows, joined
// by `separator`.
std::string DeviceDetails(const ListedDevice& device, std::string_view separator);
// The same for the listed device at `location` now; empty when not listed.
std::string DeviceDetailsNow(const std::string& location);

// The inventory as text, one line per port and per device.
std::string FormatPortInventory(const PortInventory& inventory);

}  // namespace vk
