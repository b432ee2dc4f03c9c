/*
 * Runs the check command. It loads an image file and prints its format, its record and byte
 * counts, the span of addresses holding non-erased bytes, and the checksum of the requested range.
 * A load failure is written to stderr and returns kBadFile; otherwise the report goes to stdout
 * and the status is kSuccess.
 */
#include "cli/CheckCommand.h"

#include <cstdio>
#include <optional>

#include "cli/ImageLoading.h"
#include "image/CheckSum.h"
#include "image/ImageFile.h"

namespace vk::cli {
namespace {

// Upper-case hex digits without a prefix; the 16-character buffer holds all 8 digits of a 32-bit
// value.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
  return text;
}

std::optional<std::uint32_t> FirstDataAddress(const MemoryImage& image, int line) {
  for (int column = 0; column < MemoryImage::kLineSize; ++column) {
    if (image.Cell(line, column) != MemoryImage::kErased)
      return static_cast<std::uint32_t>(line * MemoryImage::kLineSize + column);
  }
  return std::nullopt;
}

std::optional<std::uint32_t> LastDataAddress(const MemoryImage& image, int line) {
  // The same scan from the high end gives the last non-erased address of the line.
  for (int column = MemoryImage::kLineSize - 1; column >= 0; --column) {
    if (image.Cell(line, column) != MemoryImage::kErased)
      return static_cast<std::uint32_t>(line * MemoryImage::kLineSize + column);
  }
  return std::nullopt;
}

// The lowest and the highest address that holds a byte other than erased:
// a used line holds at least one.
std::optional<AddressRange> DataRange(const MemoryImage& image) {
  // Searches upward from kFirstLine for the first used line; finding none means the image holds no
  // data.
  int first = MemoryImage::kFirstLine;
  while (first <= MemoryImage::kLastLine && !image.LineUsed(first)) ++first;
  if (first > MemoryImage::kLastLine) return std::nullopt;
  // The downward search needs no lower bound, because the line found above is used and stops it.
  int last = MemoryImage::kLastLine;
  while (!image.LineUsed(last)) --last;
  return AddressRange{*FirstDataAddress(image, first), *LastDataAddress(image, last)};
}

}  // namespace

ExitStatus RunCheckCommand(const CheckCommand& command) {
  auto loaded = LoadImage(command.file);
  // get_if yields the error text when the load failed.
  if (auto* cause = std::get_if<std::string>(&loaded)) {
    std::fprintf(stderr, "vk-n52: %s: %s\n", command.file.c_str(), cause->c_str());
    return ExitStatus::kBadFile;
  }
  const LoadedImage& image = std::get<LoadedImage>(loaded);
  const AddressRange typed{command.range.first, command.range.last};
  // The part actually summed may be empty, and the label below then reads "nothing".
  const std::optional<AddressRange> summed = SummedPart(typed);
  std::printf("file       %s\n", command.file.c_str());
  std::printf("format     %s\n", image.outcome.intel_hex ? "Intel HEX" : "S-record");
  std::printf("records    %lld\n", static_cast<long long>(image.outcome.record_count));
  std::printf("bytes      %lld\n", static_cast<long long>(image.outcome.byte_count));
  // The range line is left out when no line of the image is used.
  if (const auto range = DataRange(*image.image)) {
    std::printf("range      0x%s..0x%s\n", Hex(range->first).c_str(), Hex(range->last).c_str());
  }
  // Labelled with what was summed; a range not summed as typed says why.
  std::printf("checksum   %s = %s\n", summed ? RangeText(*summed).c_str() : "nothing",
              SumText(RangeCheckSum(*image.image, typed.first, typed.last)).c_str());
  // The note line is printed only when RangeNote has something to say about the typed range.
  if (const std::string note = RangeNote(typed); !note.empty()) {
    std::printf("           %s\n", note.c_str());
  }
  return ExitStatus::kSuccess;
}

}  // namespace vk::cli
