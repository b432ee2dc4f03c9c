#include <gtest/gtest.h>

#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "image/LineReader.h"

namespace vk {
namespace {

std::vector<std::string> AllLines(const std::string& text, std::size_t chunk_size) {
  std::istringstream in(text);
  LineReader reader(in, chunk_size);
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
  const Row rows[] = {
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"LF", "ab\ncd\n", {"ab", "cd"}},
      {"CR", "ab\rcd\r", {"ab", "cd"}},
      {"last line without end", "ab\r\ncd", {"ab", "cd"}},
      {"empty lines kept", "\r\n\nab\r\r\n", {"", "", "ab", ""}},
      {"LF CR is two ends", "ab\n\rcd", {"ab", "", "cd"}},
      {"nothing", "", {}},
      {"lone CR LF", "\r\n", {""}},
  };
  for (const Row& row : rows) {
    for (std::size_t chunk = 1; chunk <= 9; ++chunk) {
      EXPECT_EQ(AllLines(row.text, chunk), row.lines) << row.name << ", chunk " << chunk;
    }
  }
}

TEST(LineReader, KeepsTheFirstKilobyteOfALongLine) {
  const std::string long_line(3 * LineReader::kKeptLineLength, 'x');
  for (std::size_t chunk : {std::size_t{7}, std::size_t{4096}}) {
    const auto lines = AllLines(long_line + "\r\nab", chunk);
    ASSERT_EQ(lines.size(), 2u) << chunk;
    EXPECT_EQ(lines[0], long_line.substr(0, LineReader::kKeptLineLength)) << chunk;
    EXPECT_EQ(lines[1], "ab") << chunk;
  }
}

// A stream that delivers some bytes and then fails like a broken disk.
class FailingBuffer : public std::streambuf {
 protected:
  int_type underflow() override {
    if (delivered_) throw std::ios_base::failure("read failed");
    delivered_ = true;
    setg(text_, text_, text_ + 4);
    return traits_type::to_int_type(text_[0]);
  }

 private:
  char text_[4] = {'a', '\n', 'b', 'c'};
  bool delivered_ = false;
};

TEST(LineReader, ReportsAReadErrorInsteadOfAnEnd) {
  FailingBuffer buffer;
  std::istream in(&buffer);
  LineReader reader(in, 16);
  std::string_view line;
  EXPECT_EQ(reader.ReadLine(line), LineReader::Result::kReadError);
}

}  // namespace
}  // namespace vk
