/*
 * Maps a port-menu number to the device it opens. On Windows the number only has to lie in 1..16
 * and names COMn itself. Elsewhere DeviceForPort first looks for a COMn entry in the ports folder.
 * Only when there is no entry does it fall back to the serial devices the system lists, sorted by
 * DeviceKey, so the same set of devices always gives the same numbering.
 */
#include "link/platform/PortNames.h"

#include <QSerialPortInfo>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <system_error>
#include <tuple>

namespace vk {
namespace {

bool IsPortNumber(int number) { return number >= kFirstPortNumber && number <= kLastPortNumber; }

std::string PortName(int number) { return "COM" + std::to_string(number); }

#ifndef _WIN32

// Sort key of one device location: its group, the name without its numeric
// suffix, then that suffix as a number.
struct DeviceKey {
  int group = 0;
  std::string stem;
  unsigned long long suffix = 0;
  std::string location;

  // The full location breaks ties, so only identical paths compare equal.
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
  key.suffix = suffix.empty() || suffix.size() > 9 ? 0 : std::stoull(suffix);
  // Any other stem, such as ttyS, falls into group 2.
  key.group = key.stem == "ttyUSB" ? 0 : key.stem == "ttyACM" ? 1 : 2;
  key.location = location;
  return key;
}

// The entry COMn of the ports folder. Outer nullopt: no entry at all;
// inner nullopt: the entry exists but leads nowhere.
std::optional<std::optional<std::string>> DeviceFromLink(int number) {
  const std::filesystem::path link = PortsFolder() / PortName(number);
  std::error_code error;
  // symlink_status does not follow the link, so a link whose target is gone still counts as an
  // entry; canonical then fails on it and gives the inner nullopt.
  if (!std::filesystem::exists(std::filesystem::symlink_status(link, error))) return std::nullopt;
  const std::filesystem::path target = std::filesystem::canonical(link, error);
  if (error) return std::optional<std::string>{};
  return std::optional<std::string>{target.string()};
}

std::vector<std::string> SystemSerialDevices() {
  std::vector<std::string> locations;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    locations.push_back(info.systemLocation().toStdString());
  return OrderSerialDevices(std::move(locations));
}

#endif

}  // namespace

#ifdef _WIN32

std::optional<std::string> DeviceForPort(int number) {
  if (!IsPortNumber(number)) return std::nullopt;
  return PortName(number);
}

#else

std::filesystem::path PortsFolder() {
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path base;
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
  // Identical locations make identical keys, which sit side by side after sorting, so unique drops
  // the repeats.
  keys.erase(
      std::unique(keys.begin(), keys.end(),
                  [](const DeviceKey& a, const DeviceKey& b) { return a.location == b.location; }),
      keys.end());
  std::vector<std::string> ordered;
  ordered.reserve(keys.size());
  for (DeviceKey& key : keys) ordered.push_back(std::move(key.location));
  return ordered;
}

std::optional<std::string> DeviceForPort(int number) {
  if (!IsPortNumber(number)) return std::nullopt;
  // An entry that exists returns its inner value even when it is empty, so a dangling link gives
  // nullopt and not the n-th system device.
  if (auto linked = DeviceFromLink(number)) return *linked;
  const std::vector<std::string> devices = SystemSerialDevices();
  // Port n is devices[n-1]: with two devices, port 3 has none.
  if (static_cast<std::size_t>(number) > devices.size()) return std::nullopt;
  return devices[number - 1];
}

#endif

}  // namespace vk
