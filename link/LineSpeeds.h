// The three line speeds the receiver answers at, in the order of the speed
// option (0 "9600", 1 "38400", 2 "57600"). Every speed is 8 data bits, no
// parity, one stop bit; only the bits per second vary.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace vk {

enum class LineSpeed : std::int32_t { k9600 = 9600, k38400 = 38400, k57600 = 57600 };

inline constexpr std::array<LineSpeed, 3> kLineSpeeds = {LineSpeed::k9600, LineSpeed::k38400,
                                                         LineSpeed::k57600};

// Until a procedure applies a speed, the port runs at 38400 bit/s.
inline constexpr LineSpeed kStartUpSpeed = LineSpeed::k38400;

// The speeds a procedure may apply to the port.
enum class SpeedSet { kTwoSpeeds, kThreeSpeeds };  // 9600/38400, 9600/38400/57600

constexpr int BitsPerSecond(LineSpeed speed) { return static_cast<int>(speed); }

constexpr bool Allows(SpeedSet speeds, LineSpeed speed) {
  return speeds == SpeedSet::kThreeSpeeds || speed != LineSpeed::k57600;
}

// The time `bytes` take on the line: a start bit, 8 data bits and a stop bit
// each.
constexpr std::chrono::microseconds LineTimeOf(int bytes, LineSpeed speed) {
  constexpr long long kBitsPerByte = 10;
  return std::chrono::microseconds(kBitsPerByte * bytes * 1'000'000 / BitsPerSecond(speed));
}

// The speed of a number of bits per second; nullopt for any other number.
constexpr std::optional<LineSpeed> LineSpeedOf(int bits_per_second) {
  for (LineSpeed speed : kLineSpeeds) {
    if (BitsPerSecond(speed) == bits_per_second) return speed;
  }
  return std::nullopt;
}

}  // namespace vk
