// Splits a byte stream into text lines for the image-file loader. A line
// ends with CR LF, LF or CR; the last line needs no terminator.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace vk {

class LineReader {
 public:
  // Neither parser reads past character 513 of a line, and an Intel HEX line
  // longer than 43 characters is refused for its length alone, so keeping the
  // first 1024 characters of a line reads every line exactly as the whole of
  // it would, without letting a file without line ends fill the memory.
  static constexpr std::size_t kKeptLineLength = 1024;
  static constexpr std::size_t kDefaultChunkSize = 64 * 1024;

  enum class Result { kLine, kEnd, kReadError };

  // `in` must outlive the reader; it is read in chunks of `chunk_size` bytes.
  explicit LineReader(std::istream& in, std::size_t chunk_size = kDefaultChunkSize);

  // On kLine, `line` holds the next line without its terminator, valid until
  // the next call.
  Result ReadLine(std::string_view& line);

 private:
  bool Refill();
  void Keep(std::string_view piece);

  std::istream& in_;
  std::vector<char> chunk_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  bool skip_line_feed_ = false;  // the last line ended with CR
  bool read_error_ = false;
  std::string carried_;  // a line that spans chunks
};

}  // namespace vk
