// What a file load came to: loaded, with what it stored, or refused, with
// the cause and the line that caused it. The window turns it into its boxes;
// the build-time embedding tool into a build error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

#include "image/RecordParser.h"

namespace vk {

// Above this size a file is refused before it is read: 512 KB of data in the
// longest records that the parsers accept stays below 16 MB of text.
inline constexpr std::uint64_t kLargestImageFile = 32ull << 20;

enum class LoadFailure : std::uint8_t {
  kNone,
  kOpenFailed,    // the system refused to open the file (error)
  kFolder,        // the path names a folder
  kNotPlainFile,  // a device, pipe or socket
  kTooLarge,      // above kLargestImageFile (file_size)
  kReadFailed,    // a read failed after line_number lines (error)
  kRefusedLine,   // a line, or the file as a whole, was refused (status, line_number)
  kOutsideImage,  // an S-record byte outside the flash (line_number, address)
};

struct LoadOutcome {
  LoadFailure failure = LoadFailure::kNone;
  // The format, chosen by the file's first record (":" or "S"); by the name
  // only when the file has none (name_chose_format).
  bool intel_hex = false;
  bool name_chose_format = false;
  std::int16_t status = kParseAccepted;
  // The refused line; after a whole file, the number of lines read.
  std::int64_t line_number = 0;
  std::uint32_t address = 0;
  // kNotHexDigit: the character and its 1-based position in its line.
  std::size_t column = 0;
  char character = 0;
  // kRecordAfterEnd: the end record's line; kRecordsOverlap: the line that
  // stored `address` first.
  std::int64_t earlier_line = 0;
  // kRecordCountDiffers: what the S5 or S6 record states, and what came.
  std::uint32_t stated_records = 0;
  std::int64_t data_records = 0;
  std::error_code error;
  std::uint64_t file_size = 0;
  // What a loaded file stored, and the sum of every image byte afterwards
  // (the checksum box's sum over 0x80000..0xFFFFF).
  std::int64_t record_count = 0;
  std::int64_t byte_count = 0;
  std::int32_t checksum = 0;

  bool Loaded() const { return failure == LoadFailure::kNone; }
};

// The cause in plain words, as a sentence: "Line 57: the record's checksum
// is wrong (the file is damaged)." Empty for a loaded file.
std::string DescribeFailure(const LoadOutcome& outcome);

}  // namespace vk
