// Splits a byte stream into text lines for the image-file loader. A line
// ends with CR LF, LF or CR; CR CR LF (a CR LF file passed once more through
// a text-mode copy) and LF CR also end one line. The last line needs no
// terminator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "image/ByteSource.h"

namespace vk {

class LineReader {
 public:
  // Neither parser reads past character 521 of a line, and an Intel HEX line
  // longer than 521 characters is refused for its length alone, so keeping
  // the first 1024 characters of a line reads every line exactly as the whole
  // of it would, without letting a file without line ends fill the memory.
  static constexpr std::size_t kKeptLineLength = 1024;
  static constexpr std::size_t kDefaultChunkSize = 64 * 1024;

  enum class Result { kLine, kEnd, kReadError };

  // `source` must outlive the reader; it is read in chunks of `chunk_size`.
  explicit LineReader(ByteSource& source, std::size_t chunk_size = kDefaultChunkSize);

  // On kLine, `line` holds the next line without its terminator, valid until
  // the next call.
  Result ReadLine(std::string_view& line);

  // True when the last line returned ended with the bytes, not a terminator.
  bool LastLineUnended() const { return last_line_unended_; }

 private:
  // What the previous line ended with, while the bytes that may belong to
  // the same terminator are still to come.
  enum class Pending { kNothing, kCr, kCrCr, kLf };

  bool Refill();
  void Keep(std::string_view piece);
  // Consumes the rest of a two- or three-byte terminator. True when the
  // CR of a lone "CR CR" turned out to end an empty line.
  bool FinishTerminator();

  ByteSource& source_;
  std::vector<char> chunk_;
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  Pending pending_ = Pending::kNothing;
  bool read_error_ = false;
  bool at_end_ = false;
  bool last_line_unended_ = false;
  std::string carried_;  // a line that spans chunks
};

}  // namespace vk
