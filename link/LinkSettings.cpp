/*
 * Converts between port-menu numbers and their "COMn" names, and accepts back only the exact
 * spelling MenuPortName gives for 1..16, so any name it parses round-trips to the same text.
 */
#include "link/LinkSettings.h"

#include <charconv>

namespace vk {
namespace {

constexpr std::string_view kMenuPrefix = "COM";

}  // namespace

std::string MenuPortName(int number) { return std::string(kMenuPrefix) + std::to_string(number); }

std::optional<int> MenuPortNumber(std::string_view name) {
  if (!name.starts_with(kMenuPrefix)) return std::nullopt;
  const std::string_view digits = name.substr(kMenuPrefix.size());
  // "COM03" is no name of the menu's.
  if (digits.empty() || digits.front() == '0') return std::nullopt;
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // from_chars stops at the first non-digit, so the end check rejects "COM3a"; the range check
  // then rejects "COM17".
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  if (number < kFirstMenuPort || number > kLastMenuPort) return std::nullopt;
  return number;
}

}  // namespace vk
