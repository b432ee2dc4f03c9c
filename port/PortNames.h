// Which device the port menu's "COMn" opens. On Windows it is the port of that
// name. Elsewhere a link named COMn in the ports folder of the user's
// configuration wins; otherwise COMn is the n-th serial device the system
// reports (USB adapters first, then ACM modems, then the others), leaving out
// the kernel console and built-in port names with no serial port behind them.
// Nothing here writes a file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vk {

inline constexpr int kFirstPortNumber = 1;
inline constexpr int kLastPortNumber = 16;

// "COM3".
std::string PortName(int number);

// Where port `number` leads now.
struct PortTarget {
  // The device it opens, or nullopt when there is none (the open then fails
  // as a port failure). A link is resolved, so the window can show where each
  // menu item leads.
  std::optional<std::string> device;
  // The link in the ports folder that named it; empty when none did. A link
  // whose target is gone names no device rather than letting COMn fall
  // through to some other adapter.
  std::string link;
};

PortTarget ResolvePort(int number);

// Where a port name leads: "COMn" of the port menu as ResolvePort says; any
// other name is a device of its own ("/dev/ttyUSB0", "COM20").
PortTarget TargetOfPortName(const std::string& name);
inline std::optional<std::string> DeviceForPort(int number) { return ResolvePort(number).device; }

#ifndef _WIN32
// Where the kernel describes its terminals.
inline const std::filesystem::path kTtyClassFolder = "/sys/class/tty";

// The same, with the numbered serial devices given instead of asked for.
PortTarget ResolvePort(int number, const std::vector<std::string>& numbered_devices);

// "$XDG_CONFIG_HOME/vk-n52/ports", or "~/.config/vk-n52/ports" when the
// variable is unset, empty or not absolute.
std::filesystem::path PortsFolder();

// Serial device locations in port-number order: ttyUSB* first, then ttyACM*,
// then the others, each group by name and numeric suffix (ttyUSB2 before
// ttyUSB10).
std::vector<std::string> OrderSerialDevices(std::vector<std::string> locations);

// Why a listed device gets no port number ("the kernel console", "no serial
// port behind it"), or nullopt when it gets one. `tty_class` is the kernel's
// terminal folder.
std::optional<std::string> ReasonToSkip(const std::string& location,
                                        const std::filesystem::path& tty_class = kTtyClassFolder);

// The listed devices that get port numbers, in port-number order.
std::vector<std::string> NumberedSerialDevices(
    std::vector<std::string> listed, const std::filesystem::path& tty_class = kTtyClassFolder);

// Every serial device the system lists now, in no particular order.
std::vector<std::string> ListedSerialDevices();
#endif

}  // namespace vk
