// What a caller tells the link before a procedure: which port to open and at
// which speed. The window keeps it in step with its port menu and speed
// option; a command line fills it from its arguments. Read afresh at every
// opening of the port and every speed step, so a change during a wait takes
// effect at the next one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "link/LineSpeeds.h"

namespace vk {

// The port menu's items COM1..COM16.
inline constexpr int kFirstMenuPort = 1;
inline constexpr int kLastMenuPort = 16;

struct LinkSettings {
  // "COMn" as the port menu names it (resolved to a device by the platform),
  // or a device path such as /dev/ttyUSB0, opened as given.
  std::string port = "COM1";
  // The selected speed option; "57600" when the window starts.
  LineSpeed speed = LineSpeed::k57600;

  friend bool operator==(const LinkSettings&, const LinkSettings&) = default;
};

// "COM3" for 3.
std::string MenuPortName(int number);
// 3 for "COM3"; nullopt for a name that is not COM1..COM16.
std::optional<int> MenuPortNumber(std::string_view name);

}  // namespace vk
