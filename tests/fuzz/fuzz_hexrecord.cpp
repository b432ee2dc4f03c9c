// Every Intel HEX line, whatever it holds, parses without reading past its end
// and leaves one of the codes an Intel HEX line can give; a record is never
// refused for its length alone (codes 2 and 7 are no longer given), and only
// an accepted line says what it stored.
#include <array>
#include <cstdlib>
#include <memory>

#include "FuzzLines.h"
#include "image/RecordParser.h"

namespace {

constexpr std::array kHexCodes = {
    vk::kParseAccepted,      vk::kHexTooShort,         vk::kHexLengthMismatch,
    vk::kHexBadTypeDigit,    vk::kHexLineOutsideImage, vk::kHexBadChecksum,
    vk::kParseBadStart,      vk::kHexUnsupportedType,  vk::kHexAddressBadChecksum,
    vk::kHexAddressBadCount, vk::kNotHexDigit,         vk::kHexEndBadChecksum,
};

bool IsHexCode(std::int16_t status) {
  for (const auto code : kHexCodes) {
    if (status == code) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto image = std::make_unique<vk::MemoryImage>();
  vk::RecordParser parser(*image);
  vk::fuzz::ForEachLine(data, size, [&](std::string_view line) {
    parser.ParseHexRecord(line);
    const auto status = parser.ParseStatus();
    if (!IsHexCode(status)) std::abort();
    if (status != vk::kParseAccepted && parser.LastRecord().kind != vk::RecordKind::kOther) {
      std::abort();
    }
    if (status == vk::kNotHexDigit &&
        (parser.RefusedColumn() < 2 || parser.RefusedColumn() > line.size())) {
      std::abort();
    }
  });
  return 0;
}
