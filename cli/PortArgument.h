// A --port value, checked before anything else is done: COM1..COM16 as in
// the window's port menu, COMn of any number with a link of that name in the
// ports folder, or a device path. Blanks around it are dropped and "com3"
// reads as "COM3"; anything else is a usage error that names the accepted
// forms, so a typing mistake is never opened as a file of the current folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vk::cli {

struct PortChoice {
  std::string name;     // as the user reads it: "COM3", "COM40", "/dev/ttyUSB0"
  std::string open_as;  // what the engine opens: "COM3", where a COM40 link leads, the path

  friend bool operator==(const PortChoice&, const PortChoice&) = default;
};

// n of "COMn" for any n, in any case ("com3"), without leading zeros; nullopt
// for any other name.
std::optional<int> ComNumber(std::string_view name);

// The port `given` names, or what is wrong with it. `ports_folder` is where
// links named COMn live.
std::variant<PortChoice, std::string> CheckPort(std::string_view given,
                                                const std::filesystem::path& ports_folder);
// The same with the user's ports folder.
std::variant<PortChoice, std::string> CheckPort(std::string_view given);

// Two runs on one device would talk over each other, whatever its names:
// "COM1 and /dev/pts/2 lead to one device" for the first two of `ports` that
// do, by the device each opens now; nullopt when every port has a device of
// its own (or none, and fails to open later).
std::optional<std::string> SharedDevice(const std::vector<PortChoice>& ports);

}  // namespace vk::cli
