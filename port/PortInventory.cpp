/*
 * Builds the report behind "vk-n52 ports": every listed device, with whether it opens now, and
 * every menu port number with what it resolves to. A device is opened and closed once exactly as a
 * run would, unless it is skipped, and a failed open keeps the port's own diagnosis. The text form
 * lists ports first, a blank line, then devices, with the same fault words the window uses.
 */
#include "port/PortInventory.h"

#include "port/PlatformPort.h"

namespace vk {
namespace {

// Opens the device as a run would and closes it again at once.
std::optional<PortFault> TryOpen(const std::string& location) {
  PlatformPort port;
  port.SetPortName(location);
  if (!port.Open()) return port.LastFault();
  port.Close();
  return std::nullopt;
}

std::string DeviceLine(const DeviceReport& report) {
  std::string line = report.device.location;
  const std::string details = DeviceDetails(report.device, "  ");
  if (!details.empty()) line += "  " + details;
  // A skipped device was never opened, so its reason is shown instead of any open result.
  if (report.skipped) return line + "  -- no port number: " + *report.skipped;
  if (report.fault) return line + "  -- cannot be opened: " + PortFaultCause(*report.fault);
  return line + "  -- can be opened";
}

std::string PortLine(const PortReport& report) {
  std::string line = PortName(report.number) + "  ";
  line += report.target.device ? *report.target.device : "no device";
  if (!report.target.link.empty()) line += "  (link " + report.target.link + ")";
  return line;
}

}  // namespace

std::string DeviceDetails(const ListedDevice& device, std::string_view separator) {
  std::string details;
  // Empty parts, an unknown USB id pair included, are dropped so separators fall only between
  // known parts: description "X" and serial "42" with ", " give "X, serial 42".
  for (const std::string& detail :
       {device.description, device.manufacturer, UsbIds(device),
        device.serial_number.empty() ? "" : "serial " + device.serial_number})
    if (!detail.empty()) details += (details.empty() ? "" : std::string(separator)) + detail;
  return details;
}

std::string DeviceDetailsNow(const std::string& location) {
  // Lists the system afresh on each call and takes the first device at that location.
  for (const ListedDevice& device : ListDevices())
    if (device.location == location) return DeviceDetails(device, ", ");
  return {};
}

#ifndef _WIN32
PortInventory TakePortInventory(const std::vector<ListedDevice>& listed,
                                const std::filesystem::path& tty_class) {
  PortInventory inventory;
  std::vector<std::string> locations;
  for (const ListedDevice& device : listed) {
    DeviceReport report{.device = device,
                        .skipped = ReasonToSkip(device.location, tty_class),
                        .fault = std::nullopt};
    // The skip check comes first, so the console and phantom ports are never opened.
    if (!report.skipped) report.fault = TryOpen(device.location);
    inventory.devices.push_back(std::move(report));
    locations.push_back(device.location);
  }
  // All listed locations go in; NumberedSerialDevices drops the skipped ones itself, so numbers
  // match ResolvePort's.
  const std::vector<std::string> numbered = NumberedSerialDevices(locations, tty_class);
  for (int number = kFirstPortNumber; number <= kLastPortNumber; ++number)
    inventory.ports.push_back({number, ResolvePort(number, numbered)});
  return inventory;
}

PortInventory TakePortInventory() { return TakePortInventory(ListDevices()); }
#else
PortInventory TakePortInventory() {
  PortInventory inventory;
  for (const ListedDevice& device : ListDevices())
    inventory.devices.push_back({device, std::nullopt, TryOpen(device.location)});
  for (int number = kFirstPortNumber; number <= kLastPortNumber; ++number)
    inventory.ports.push_back({number, ResolvePort(number)});
  return inventory;
}
#endif

std::string FormatPortInventory(const PortInventory& inventory) {
  std::string text;
  for (const PortReport& port : inventory.ports) text += PortLine(port) + "\n";
  text += "\n";
  if (inventory.devices.empty()) text += "The system lists no serial device.\n";
  for (const DeviceReport& device : inventory.devices) text += DeviceLine(device) + "\n";
  return text;
}

}  // namespace vk
