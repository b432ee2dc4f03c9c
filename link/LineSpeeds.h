// The three line speeds of the speed option, with the settings text each one
// gives the port. The option index is the table index.
#pragma once

#include <array>
#include <string_view>

namespace vk {

struct LineSpeed {
  int bits_per_second;
  std::string_view settings;
};

inline constexpr std::array<LineSpeed, 3> kLineSpeeds = {{
    {9600, "9600,n,8,1"},
    {38400, "38400,n,8,1"},
    {57600, "57600,n,8,1"},
}};

// Until a procedure applies a speed, the port runs at 38400 bit/s.
inline constexpr std::string_view kStartUpSettings = "38400,n,8,1";

}  // namespace vk
