/*
 * Maps menu port numbers COMn to devices. On Windows a number names the device of that name.
 * Elsewhere a link named COMn in the user's ports folder wins; otherwise the listed serial
 * devices, less the kernel console and built-in ports with no UART behind them, are put in a
 * stable order (ttyUSB, then ttyACM, then the rest, each by name stem and numeric suffix) and COMn
 * takes the n-th.
 */
#include "port/PortNames.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <tuple>

#include "link/LinkSettings.h"
#include "port/SystemDevices.h"

namespace vk {
namespace {

bool IsPortNumber(int number) { return number >= kFirstPortNumber && number <= kLastPortNumber; }

#ifndef _WIN32

// The name a device has in the kernel's terminal folder: "ttyS0" for "/dev/ttyS0".
std::string KernelName(const std::string& location) {
  return std::filesystem::path(location).filename().string();
}

// The active file lists the consoles separated by whitespace; any match counts.
bool IsKernelConsole(const std::string& name, const std::filesystem::path& tty_class) {
  std::ifstream active(tty_class / "console" / "active");
  std::string console;
  while (active >> console)
    if (console == name) return true;
  return false;
}

// The kernel names ttyS0..ttyS31 whether or not a UART answers behind them;
// an absent one reports the port type 0 (unknown).
bool IsPhantomBuiltInPort(const std::string& name, const std::filesystem::path& tty_class) {
  if (!name.starts_with("ttyS")) return false;
  std::ifstream type_file(tty_class / name / "type");
  int type = -1;
  // A missing or unreadable type file leaves -1 and is not phantom; only a read 0 is.
  return static_cast<bool>(type_file >> type) && type == 0;
}

// Sort key of one device location: its group, the name without its numeric
// suffix, then that suffix as a number.
struct DeviceKey {
  int group = 0;
  std::string stem;
  unsigned long long suffix = 0;
  std::string location;

  // The location as last key makes the order total and puts duplicates side by side for the unique
  // step in OrderSerialDevices.
  friend bool operator<(const DeviceKey& a, const DeviceKey& b) {
    return std::tie(a.group, a.stem, a.suffix, a.location) <
           std::tie(b.group, b.stem, b.suffix, b.location);
  }
};

DeviceKey KeyOf(const std::string& location) {
  const auto slash = location.find_last_of('/');
  const std::string name = slash == std::string::npos ? location : location.substr(slash + 1);
  std::size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  DeviceKey key;
  key.stem = name.substr(0, digits);
  // Suffixes longer than any real device number keep their text order.
  const std::string suffix = name.substr(digits);
  // At most nine digits always fit stoull; an empty suffix counts as 0.
  key.suffix = suffix.empty() || suffix.size() > 9 ? 0 : std::stoull(suffix);
  key.group = key.stem == "ttyUSB" ? 0 : key.stem == "ttyACM" ? 1 : 2;
  key.location = location;
  return key;
}

// The entry COMn of the ports folder, or nullopt when there is none; a link
// whose target is gone gives a target without a device.
std::optional<PortTarget> TargetFromLink(int number) {
  const std::filesystem::path link = PortsFolder() / PortName(number);
  std::error_code error;
  // symlink_status looks at the link itself, so a dangling link still counts as present.
  if (!std::filesystem::exists(std::filesystem::symlink_status(link, error))) return std::nullopt;
  PortTarget target{.device = std::nullopt, .link = link.string()};
  const std::filesystem::path device = std::filesystem::canonical(link, error);
  // canonical follows every link; when it fails the target keeps its link but no device.
  if (!error) target.device = device.string();
  return target;
}

#endif

}  // namespace

std::string PortName(int number) { return "COM" + std::to_string(number); }

// A menu name resolves through its number; an empty name gives an empty target; any other text is
// used as a device path as it stands.
PortTarget TargetOfPortName(const std::string& name) {
  if (const std::optional<int> number = MenuPortNumber(name)) return ResolvePort(*number);
  if (name.empty()) return {};
  return PortTarget{.device = name, .link = {}};
}

#ifdef _WIN32

PortTarget ResolvePort(int number) {
  if (!IsPortNumber(number)) return {};
  return PortTarget{.device = PortName(number), .link = {}};
}

#else

std::filesystem::path PortsFolder() {
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
  // A relative XDG_CONFIG_HOME is ignored; with HOME=/home/a the folder is
  // /home/a/.config/vk-n52/ports, and with no HOME it is relative.
  if (config_home != nullptr && std::filesystem::path(config_home).is_absolute()) {
    base = config_home;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home != nullptr ? home : "") / ".config";
  }
  return base / "vk-n52" / "ports";
}

std::vector<std::string> OrderSerialDevices(std::vector<std::string> locations) {
  std::vector<DeviceKey> keys;
  keys.reserve(locations.size());
  for (const std::string& location : locations) keys.push_back(KeyOf(location));
  std::sort(keys.begin(), keys.end());
  // Equal locations sit together after sorting, so a device listed twice keeps one place.
  keys.erase(
      std::unique(keys.begin(), keys.end(),
                  [](const DeviceKey& a, const DeviceKey& b) { return a.location == b.location; }),
      keys.end());
  std::vector<std::string> ordered;
  ordered.reserve(keys.size());
  for (DeviceKey& key : keys) ordered.push_back(std::move(key.location));
  return ordered;
}

std::optional<std::string> ReasonToSkip(const std::string& location,
                                        const std::filesystem::path& tty_class) {
  const std::string name = KernelName(location);
  if (IsKernelConsole(name, tty_class)) return "the kernel console";
  if (IsPhantomBuiltInPort(name, tty_class)) return "no serial port behind it";
  return std::nullopt;
}

std::vector<std::string> NumberedSerialDevices(std::vector<std::string> listed,
                                               const std::filesystem::path& tty_class) {
  // Skipped devices go before ordering, so they never take a number and the others close up.
  std::erase_if(listed, [&](const std::string& location) {
    return ReasonToSkip(location, tty_class).has_value();
  });
  return OrderSerialDevices(std::move(listed));
}

std::vector<std::string> ListedSerialDevices() {
  std::vector<std::string> locations;
  for (const ListedDevice& device : ListDevices()) locations.push_back(device.location);
  return locations;
}

PortTarget ResolvePort(int number, const std::vector<std::string>& numbered_devices) {
  if (!IsPortNumber(number)) return {};
  if (auto linked = TargetFromLink(number)) return *linked;
  // With three numbered devices, COM2 gives the second and COM4 an empty target.
  if (static_cast<std::size_t>(number) > numbered_devices.size()) return {};
  return PortTarget{.device = numbered_devices[number - 1], .link = {}};
}

PortTarget ResolvePort(int number) {
  if (!IsPortNumber(number)) return {};
  if (auto linked = TargetFromLink(number)) return *linked;
  // This overload lists the system's devices again on every call.
  return ResolvePort(number, NumberedSerialDevices(ListedSerialDevices()));
}

#endif

}  // namespace vk
