// Splits fuzz input into LF-ended lines for the parser targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vk::fuzz {

template <typename ParseLine>
void ForEachLine(const std::uint8_t* data, std::size_t size, ParseLine parse_line) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    parse_line(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace vk::fuzz
