// Which device the port menu's "COMn" opens. On Windows it is the port of that
// name. Elsewhere a link named COMn in the ports folder of the user's
// configuration wins; otherwise COMn is the n-th serial device the system
// reports (USB adapters first, then ACM modems, then the others). Nothing here
// writes a file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vk {

inline constexpr int kFirstPortNumber = 1;
inline constexpr int kLastPortNumber = 16;

// The device that port `number` (1..16) opens, or nullopt when there is none
// (the open then fails as a port failure). A link is resolved, so the window
// can show where each menu item leads; a link whose target is gone names no
// device rather than letting COMn fall through to some other adapter.
std::optional<std::string> DeviceForPort(int number);

#ifndef _WIN32
// "$XDG_CONFIG_HOME/vk-n52/ports", or "~/.config/vk-n52/ports" when the
// variable is unset, empty or not absolute.
std::filesystem::path PortsFolder();

// Serial device locations in port-number order: ttyUSB* first, then ttyACM*,
// then the others, each group by name and numeric suffix (ttyUSB2 before
// ttyUSB10).
std::vector<std::string> OrderSerialDevices(std::vector<std::string> locations);
#endif

}  // namespace vk
