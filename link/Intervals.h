// Every interval the reply timer is given, in one place. The interval is
// window-wide: whoever sets it last decides every later wait, and nothing
// restores it.
#pragma once

#include <chrono>

namespace vk {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kStartUpInterval = 10000ms;  // before any procedure
inline constexpr std::chrono::milliseconds kIdentifyInterval = 500ms;   // set by identification
inline constexpr std::chrono::milliseconds kEraseInterval = 10000ms;    // the "BE" packet
inline constexpr std::chrono::milliseconds kProgramInterval = 1500ms;   // each "PG" packet

}  // namespace vk
