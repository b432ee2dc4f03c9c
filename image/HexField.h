// Hexadecimal reading for the record parsers and the checksum boxes. The
// boxes read laxly (a field is the number given by the hexadecimal digits it
// begins with); a record's digits are checked strictly before they count.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vk {

inline constexpr std::size_t kToEndOfText = std::string_view::npos;

namespace hex_field_detail {

inline constexpr std::int8_t kNotHex = -1;

// Digit value of every character, kNotHex for all but 0-9, A-F and a-f.
inline constexpr std::array<std::int8_t, 256> kDigitValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(kNotHex);
  for (int i = 0; i < 10; ++i) values['0' + i] = static_cast<std::int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    values['A' + i] = static_cast<std::int8_t>(10 + i);
    values['a' + i] = static_cast<std::int8_t>(10 + i);
  }
  return values;
}();

}  // namespace hex_field_detail

inline bool IsHexDigit(char c) {
  return hex_field_detail::kDigitValues[static_cast<unsigned char>(c)] != hex_field_detail::kNotHex;
}

// Two characters read as one byte, strictly: false when either is not a
// hexadecimal digit, and `value` is then untouched.
inline bool DecodeHexPair(const char* pair, std::uint8_t& value) {
  const int high = hex_field_detail::kDigitValues[static_cast<unsigned char>(pair[0])];
  const int low = hex_field_detail::kDigitValues[static_cast<unsigned char>(pair[1])];
  if ((high | low) < 0) return false;  // kNotHex is the only negative value
  value = static_cast<std::uint8_t>(high * 16 + low);
  return true;
}

// Two characters read as one byte, laxly: a first character that is not a
// hexadecimal digit reads 0, a second one that is not ends the number there.
inline std::uint8_t ReadHexPair(const char* pair) {
  const int high = hex_field_detail::kDigitValues[static_cast<unsigned char>(pair[0])];
  const int low = hex_field_detail::kDigitValues[static_cast<unsigned char>(pair[1])];
  if (high == hex_field_detail::kNotHex) return 0;
  return static_cast<std::uint8_t>(low == hex_field_detail::kNotHex ? high : high * 16 + low);
}

// Reads the field of `width` characters that starts at 1-based `position` of
// `text`. Reading stops at the first character that is not 0-9, A-F or a-f; a
// field with no leading digit, or lying beyond the end of the text, reads 0,
// and a field that the text cuts short is read from what remains. A value
// above 0xFFFFFFFF (only possible for fields wider than 8) reads 0xFFFFFFFF.
// Inline: the parsers call it for every byte of a record.
inline std::uint32_t ReadHexField(std::string_view text, std::size_t position,
                                  std::size_t width = kToEndOfText) {
  constexpr std::uint64_t kLargest = 0xFFFFFFFF;
  if (position == 0 || position > text.size()) return 0;
  const std::size_t available = text.size() - (position - 1);
  const std::size_t length = width < available ? width : available;
  const char* const field = text.data() + (position - 1);
  if (length == 2) return ReadHexPair(field);  // a data byte: the common case
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const int digit = hex_field_detail::kDigitValues[static_cast<unsigned char>(field[i])];
    if (digit == hex_field_detail::kNotHex) break;
    value = value * 16 + static_cast<std::uint64_t>(digit);
    if (value > kLargest) return static_cast<std::uint32_t>(kLargest);
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace vk
