// The time bytes take on the wire: ten bits each (start, eight data, stop)
// at the line speed.
#pragma once

#include <chrono>

#include "link/LineSpeeds.h"

namespace vk {

inline constexpr long long kBitsPerByte = 10;

constexpr std::chrono::microseconds LineTime(long long bytes, LineSpeed speed) {
  return std::chrono::microseconds{bytes * kBitsPerByte * 1'000'000 / BitsPerSecond(speed)};
}

}  // namespace vk
