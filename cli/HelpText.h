// The help of the program and of each command, as it prints: the usage line,
// the description, the options and arguments with their texts, and what
// follows, every line within 80 columns so that no terminal wraps it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vk::cli {

inline constexpr std::size_t kHelpColumns = 80;

// `text` in lines of at most `columns` characters, each after `indent`
// spaces; its own line breaks stay.
std::string Wrapped(std::string_view text, std::size_t indent, std::size_t columns = kHelpColumns);

// One option or argument: "-p, --port <PORT>" and what it does.
struct HelpEntry {
  std::string names;
  std::string text;
};

struct HelpSection {
  std::string title;  // "Options", "Arguments"
  std::vector<HelpEntry> entries;
};

// "Usage: ...", the description, each section with its entries' texts in one
// column, then `after` as it is.
std::string HelpText(const std::string& usage, const std::string& description,
                     const std::vector<HelpSection>& sections, const std::string& after);

}  // namespace vk::cli
