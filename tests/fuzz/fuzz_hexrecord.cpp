// Every Intel HEX line, whatever it holds, parses without reading past its end
// and leaves one of the known status codes.
#include <cstdlib>
#include <memory>

#include "FuzzLines.h"
#include "image/RecordParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto image = std::make_unique<vk::MemoryImage>();
  vk::RecordParser parser(*image);
  vk::fuzz::ForEachLine(data, size, [&](std::string_view line) {
    parser.ParseHexRecord(line);
    const auto status = parser.ParseStatus();
    const bool hex_code = status >= vk::kParseAccepted && status <= vk::kHexUnsupportedType;
    const bool address_code =
        status == vk::kHexAddressBadChecksum || status == vk::kHexAddressBadCount;
    if (!hex_code && !address_code) std::abort();
  });
  return 0;
}
