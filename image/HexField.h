// The lax hexadecimal reading shared by the record parsers and the checksum
// boxes: a field is the number given by the hexadecimal digits it begins with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vk {

inline constexpr std::size_t kToEndOfText = std::string_view::npos;

// Reads the field of `width` characters that starts at 1-based `position` of
// `text`. Reading stops at the first character that is not 0-9, A-F or a-f; a
// field with no leading digit, or lying beyond the end of the text, reads 0,
// and a field that the text cuts short is read from what remains. A value
// above 0xFFFFFFFF (only possible for fields wider than 8) reads 0xFFFFFFFF.
std::uint32_t ReadHexField(std::string_view text, std::size_t position,
                           std::size_t width = kToEndOfText);

}  // namespace vk
