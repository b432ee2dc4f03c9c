// Every S-record line, whatever it holds, parses without reading past its end
// and leaves a status of 0, 9 (not a record), 11 (checksum), 12 (cut short),
// 19 (not a hexadecimal digit, at a column within the line) or 21 (unknown
// type); only an accepted line can end outside the image.
#include <cstdlib>
#include <memory>

#include "FuzzLines.h"
#include "image/RecordParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto image = std::make_unique<vk::MemoryImage>();
  vk::RecordParser parser(*image);
  vk::fuzz::ForEachLine(data, size, [&](std::string_view line) {
    const vk::RecordEnd end = parser.ParseSRecord(line);
    const auto status = parser.ParseStatus();
    if (status != vk::kParseAccepted && status != vk::kParseBadStart &&
        status != vk::kSRecordBadChecksum && status != vk::kSRecordCutShort &&
        status != vk::kNotHexDigit && status != vk::kSRecordUnknownType) {
      std::abort();
    }
    if (status == vk::kNotHexDigit &&
        (parser.RefusedColumn() < 3 || parser.RefusedColumn() > line.size())) {
      std::abort();
    }
    if (end == vk::RecordEnd::kOutOfImage && status != vk::kParseAccepted) std::abort();
  });
  return 0;
}
