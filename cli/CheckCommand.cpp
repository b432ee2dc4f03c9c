#include "cli/CheckCommand.h"

#include <cstdio>
#include <optional>

#include "cli/ImageLoading.h"
#include "image/CheckSum.h"
#include "image/ImageFile.h"

namespace vk::cli {
namespace {

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
  return text;
}

struct AddressRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};

// The lowest and the highest address that holds a byte other than erased.
std::optional<AddressRange> DataRange(const MemoryImage& image) {
  std::optional<AddressRange> range;
  for (int line = MemoryImage::kFirstLine; line <= MemoryImage::kLastLine; ++line) {
    if (!image.LineUsed(line)) continue;
    for (int column = 0; column < MemoryImage::kLineSize; ++column) {
      if (image.Cell(line, column) == MemoryImage::kErased) continue;
      const auto address = static_cast<std::uint32_t>(line * MemoryImage::kLineSize + column);
      if (!range) range = AddressRange{address, address};
      range->last = address;
    }
  }
  return range;
}

}  // namespace

ExitStatus RunCheckCommand(const CheckCommand& command) {
  auto loaded = LoadImage(command.file);
  if (auto* cause = std::get_if<std::string>(&loaded)) {
    std::fprintf(stderr, "vk-n52: %s: %s\n", command.file.c_str(), cause->c_str());
    return ExitStatus::kBadFile;
  }
  const LoadedImage& image = std::get<LoadedImage>(loaded);
  const std::string first = Hex(command.range.first);
  const std::string last = Hex(command.range.last);
  std::printf("file       %s\n", command.file.c_str());
  std::printf("format     %s\n", image.outcome.intel_hex ? "Intel HEX" : "S-record");
  std::printf("records    %lld\n", static_cast<long long>(image.outcome.record_count));
  std::printf("bytes      %lld\n", static_cast<long long>(image.outcome.byte_count));
  if (const auto range = DataRange(*image.image)) {
    std::printf("range      0x%s..0x%s\n", Hex(range->first).c_str(), Hex(range->last).c_str());
  }
  std::printf("checksum   %s..%s = %s\n", first.c_str(), last.c_str(),
              CheckSumText(*image.image, first, last).c_str());
  return ExitStatus::kSuccess;
}

}  // namespace vk::cli
