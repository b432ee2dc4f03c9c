// How much of the receiver's flash an image fills. The flash is erased whole
// before it is programmed, so an image that leaves empty a block the carried
// firmware fills leaves a receiver that does not start: the window asks
// first, the command line refuses it without --allow-partial, both with the
// same sentence.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/MessageBox.h"
#include "flash/LoaderPacket.h"
#include "image/MemoryImage.h"

namespace vk {

// The 1 KB blocks that the program step writes below the top block: 508.
inline constexpr int kFlashBlocks =
    (kLastLineBelowTopBlock + 1 - MemoryImage::kFirstLine) / kProgramBlockLines;

// One bit per block, set where the image stores any byte.
using FilledBlocks = std::bitset<kFlashBlocks>;
FilledBlocks FilledBlocksOf(const MemoryImage& image);

// The blocks that the firmware this build carries fills.
const FilledBlocks& CarriedFirmwareBlocks();

// The first and last address of an image's data, to the line.
struct AddressRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};
std::optional<AddressRange> DataRange(const MemoryImage& image);
// "0x80000-0x87FFF".
std::string RangeText(const AddressRange& range);

// "good.s19 fills 32 of the 508 blocks, 0x80000-0x87FFF. The other 476
// blocks will be left erased: the receiver will not start from them. Write it
// anyway?"; nullopt when the image fills every block that `carried` fills.
std::optional<std::string> PartialImageSentence(std::string_view file_name,
                                                const MemoryImage& image,
                                                const FilledBlocks& carried);

// The window's question around that sentence: Yes and No, No the default.
Message PartialImageQuestion(const std::string& sentence);

}  // namespace vk
