/*
 * Maps an image onto the flash's program blocks and decides whether to warn about it. A block
 * counts as filled when any of its lines holds data. The set of filled blocks is compared with the
 * set the carried firmware fills. The carried set is built once, on first use, from the startup
 * image. The data range and its text complete the warning sentence.
 */
#include "engine/ImageCoverage.h"

#include <memory>

#include "image/AddressText.h"
#include "image/FirmwareLines.h"

namespace vk {
namespace {

bool BlockFilled(const MemoryImage& image, int block) {
  // Block n starts n times kProgramBlockLines lines past kFirstLine, so block 0 begins at the
  // image's first line.
  const int first_line = MemoryImage::kFirstLine + block * kProgramBlockLines;
  for (int line = first_line; line < first_line + kProgramBlockLines; ++line)
    if (image.LineUsed(line)) return true;
  return false;
}

}  // namespace

FilledBlocks FilledBlocksOf(const MemoryImage& image) {
  FilledBlocks filled;
  for (int block = 0; block < kFlashBlocks; ++block) filled[block] = BlockFilled(image, block);
  return filled;
}

const FilledBlocks& CarriedFirmwareBlocks() {
  // Computed on the first call and kept for the program's life; the image and its lines are heap
  // objects released once the set is taken.
  static const FilledBlocks carried = [] {
    auto image = std::make_unique<MemoryImage>();
    auto lines = std::make_unique<FirmwareLines>();
    BuildStartupImage(*image, *lines);
    return FilledBlocksOf(*image);
  }();
  return carried;
}

std::optional<AddressRange> DataRange(const MemoryImage& image) {
  std::optional<AddressRange> range;
  for (int line = MemoryImage::kFirstLine; line <= MemoryImage::kLastLine; ++line) {
    if (!image.LineUsed(line)) continue;
    const auto address = static_cast<std::uint32_t>(line) * MemoryImage::kLineSize;
    if (!range) range = AddressRange{address, address};
    // A line's address is the line number times kLineSize, so the range ends at the last byte of
    // the last used line, not at that line's first byte.
    range->last = address + MemoryImage::kLineSize - 1;
  }
  return range;
}

std::string RangeText(const AddressRange& range) {
  return AddressText(range.first) + "-" + AddressText(range.last);
}

std::optional<std::string> PartialImageSentence(std::string_view file_name,
                                                const MemoryImage& image,
                                                const FilledBlocks& carried) {
  const FilledBlocks filled = FilledBlocksOf(image);
  // Only blocks that the carried firmware fills and this image leaves empty raise the question;
  // blocks the image fills beyond the firmware's never do.
  if ((carried & ~filled).none()) return std::nullopt;
  const std::optional<AddressRange> range = DataRange(image);
  const std::size_t empty = filled.size() - filled.count();
  return std::string(file_name) + " fills " + std::to_string(filled.count()) + " of the " +
         std::to_string(kFlashBlocks) + " blocks" + (range ? ", " + RangeText(*range) : "") +
         ". The other " + std::to_string(empty) +
         " blocks will be left erased: the receiver will not start from them. Write it anyway?";
}

Message PartialImageQuestion(const std::string& sentence) {
  return {sentence, "Partial image", kExclamationMessage};
}

}  // namespace vk
