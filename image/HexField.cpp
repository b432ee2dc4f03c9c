/*
 * Reads a lax hexadecimal field from a 1-based position: leading digits count, the first other
 * character ends the number, and position 0 or one past the text reads 0.
 */
#include "image/HexField.h"

#include <algorithm>
#include <limits>

namespace vk {
namespace {

constexpr int kNotHex = -1;

constexpr int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return kNotHex;
}

}  // namespace

std::uint32_t ReadHexField(std::string_view text, std::size_t position, std::size_t width) {
  if (position == 0 || position > text.size()) return 0;
  const std::string_view field = text.substr(position - 1, width);
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t value = 0;
  for (char c : field) {
    const int digit = HexDigitValue(c);
    if (digit == kNotHex) break;
    // Capping at one above the largest 32-bit value keeps nine or more F digits from overflowing;
    // the final min then yields 0xFFFFFFFF.
    value = std::min(value * 16 + static_cast<std::uint64_t>(digit), kMax + 1);
  }
  return static_cast<std::uint32_t>(std::min(value, kMax));
}

}  // namespace vk
