#include "cli/HelpText.h"

#include <algorithm>

namespace vk::cli {
namespace {

// An entry's text starts in one column for all; names longer than this
// put their text on the next line.
constexpr std::size_t kLongestNamesBeside = 24;
constexpr std::size_t kEntryIndent = 2;
constexpr std::size_t kGap = 2;

// One paragraph without line breaks, wrapped at spaces into lines shorter
// than `columns` (a word longer than a line stands alone).
void WrapParagraph(std::string_view paragraph, std::size_t indent, std::size_t columns,
                   std::string& out) {
  const std::size_t room = columns > indent + 1 ? columns - indent - 1 : 1;
  std::string line;
  std::size_t at = 0;
  while (at < paragraph.size()) {
    const std::size_t end = std::min(paragraph.find(' ', at), paragraph.size());
    const std::string_view word = paragraph.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > room) {
      out += std::string(indent, ' ') + line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + std::string(word);
  }
  out += (line.empty() ? std::string() : std::string(indent, ' ') + line) + '\n';
}

std::string Section(const HelpSection& section) {
  std::size_t names_width = 0;
  for (const HelpEntry& entry : section.entries) {
    if (entry.names.size() <= kLongestNamesBeside)
      names_width = std::max(names_width, entry.names.size());
  }
  const std::size_t text_column = kEntryIndent + names_width + kGap;
  std::string text = section.title + ":\n";
  for (const HelpEntry& entry : section.entries) {
    std::string names = std::string(kEntryIndent, ' ') + entry.names;
    if (names.size() + kGap > text_column) {
      text += names + '\n';
      names.clear();
    }
    const std::string wrapped = Wrapped(entry.text, text_column);
    // The first line's indent gives way to the names.
    text += names + wrapped.substr(std::min(names.size(), wrapped.size() - 1));
  }
  return text;
}

}  // namespace

std::string Wrapped(std::string_view text, std::size_t indent, std::size_t columns) {
  std::string out;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    WrapParagraph(text.substr(at, end - at), indent, columns, out);
    at = end + 1;
  }
  return out;
}

std::string HelpText(const std::string& usage, const std::string& description,
                     const std::vector<HelpSection>& sections, const std::string& after) {
  std::string text = "Usage: " + usage + "\n" + Wrapped(description, 0);
  for (const HelpSection& section : sections) {
    if (!section.entries.empty()) text += "\n" + Section(section);
  }
  if (!after.empty()) text += "\n" + after;
  return text;
}

}  // namespace vk::cli
