/*
 * Tests LineReader, which splits the bytes of a ByteSource into lines. TextSource feeds fixed
 * text, and AllLines collects lines until ReadLine stops returning kLine. The tests check the
 * line-end rules at every read size from 1 to 9, the truncation of long lines and LastLineUnended.
 * They also check that a source which fails gives kReadError rather than kEnd.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "image/LineReader.h"

namespace vk {
namespace {

// The second argument sets how many bytes each read may deliver.
std::vector<std::string> AllLines(const std::string& text, std::size_t chunk_size) {
  TextSource source(text);
  LineReader reader(source, chunk_size);
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.ReadLine(line) == LineReader::Result::kLine) lines.emplace_back(line);
  return lines;
}

TEST(LineReader, SplitsOnEveryLineEndWhereverTheChunksBreak) {
  struct Row {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  // CR LF, CR CR LF and LF CR each end one line, while CR CR and LF LF end two. A last line
  // without an end is still delivered, and empty text gives no lines.
  const Row rows[] = {
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"LF", "ab\ncd\n", {"ab", "cd"}},
      {"CR", "ab\rcd\r", {"ab", "cd"}},
      {"last line without end", "ab\r\ncd", {"ab", "cd"}},
      {"empty lines kept", "\r\n\nab\r\n\r\n", {"", "", "ab", ""}},
      {"CR CR LF is one end", "ab\r\r\ncd\r\r\n", {"ab", "cd"}},
      {"LF CR is one end", "ab\n\rcd\n\r", {"ab", "cd"}},
      {"CR CR without LF is two ends", "ab\r\rcd\r\r", {"ab", "", "cd", ""}},
      {"LF LF is two ends", "ab\n\ncd", {"ab", "", "cd"}},
      {"nothing", "", {}},
      {"lone CR LF", "\r\n", {""}},
  };
  for (const Row& row : rows) {
    // Read sizes 1 to 9 place a split between reads inside every multi-character line end, such as
    // between the two CRs of CR CR LF.
    for (std::size_t chunk = 1; chunk <= 9; ++chunk) {
      EXPECT_EQ(AllLines(row.text, chunk), row.lines) << row.name << ", chunk " << chunk;
    }
  }
}

TEST(LineReader, KeepsTheFirstKilobyteOfALongLine) {
  // Three times kKeptLineLength, so the dropped part is longer than what is kept.
  const std::string long_line(3 * LineReader::kKeptLineLength, 'x');
  // Size 7 splits the long line over many reads, while 4096 delivers it in one.
  for (std::size_t chunk : {std::size_t{7}, std::size_t{4096}}) {
    const auto lines = AllLines(long_line + "\r\nab", chunk);
    ASSERT_EQ(lines.size(), 2u) << chunk;
    EXPECT_EQ(lines[0], long_line.substr(0, LineReader::kKeptLineLength)) << chunk;
    EXPECT_EQ(lines[1], "ab") << chunk;
  }
}

TEST(LineReader, TellsWhetherTheLastLineHadAnEnd) {
  TextSource source("ab\r\ncd");
  LineReader reader(source, 3);
  std::string_view line;
  ASSERT_EQ(reader.ReadLine(line), LineReader::Result::kLine);
  EXPECT_FALSE(reader.LastLineUnended());
  ASSERT_EQ(reader.ReadLine(line), LineReader::Result::kLine);
  EXPECT_EQ(line, "cd");
  EXPECT_TRUE(reader.LastLineUnended());
  // After the unended last line, the next read reports kEnd.
  EXPECT_EQ(reader.ReadLine(line), LineReader::Result::kEnd);
}

// Delivers some bytes and then fails like a broken disk.
class FailingSource : public ByteSource {
 public:
  // The first call copies up to room bytes of "a\nbc" and returns how many it copied. Every later
  // call returns kReadFailed.
  std::ptrdiff_t ReadSome(char* into, std::size_t room) override {
    if (delivered_) return kReadFailed;
    delivered_ = true;
    const std::string_view text = "a\nbc";
    const std::size_t size = std::min(room, text.size());
    text.copy(into, size);
    return static_cast<std::ptrdiff_t>(size);
  }

 private:
  bool delivered_ = false;
};

TEST(LineReader, ReportsAReadErrorInsteadOfAnEnd) {
  FailingSource source;
  LineReader reader(source, 16);
  std::string_view line;
  // With room 16 all four bytes arrive in the first read, and "a" ends at the LF. "bc" still has
  // no end when the read fails, so the error is reported instead of "bc" or kEnd.
  ASSERT_EQ(reader.ReadLine(line), LineReader::Result::kLine);
  EXPECT_EQ(line, "a");
  EXPECT_EQ(reader.ReadLine(line), LineReader::Result::kReadError);
}

}  // namespace
}  // namespace vk
