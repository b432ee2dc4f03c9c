// The range checksum of the service panel: the image bytes from a first to a
// last address added up, so that an image can be compared with a reference.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/MemoryImage.h"

namespace vk {

// Sum of the image bytes at the addresses first..last, both included. Only
// the part of the range inside 0x80000..0xFFFFF is summed; an empty range
// (first above last) sums to 0. The largest sum, 524288 x 255, fits.
std::int32_t RangeCheckSum(const MemoryImage& image, std::uint32_t first, std::uint32_t last);

// A sum as the checksum box shows it: upper-case hexadecimal without
// leading zeros or prefix.
std::string SumText(std::int32_t sum);

// The sum over the range given by two address texts (hexadecimal without
// prefix, read laxly), as SumText() writes it.
std::string CheckSumText(const MemoryImage& image, std::string_view first_text,
                         std::string_view last_text);

// A range of addresses, both ends included, as a user typed it: the first
// may lie above the last, and either outside the flash.
struct AddressRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};

// The range given by two address texts, read as CheckSumText() reads them.
AddressRange ReadAddressRange(std::string_view first_text, std::string_view last_text);

// The part of `typed` that RangeCheckSum() adds up; nullopt when it adds no
// byte (a reversed range, or one wholly outside the flash).
std::optional<AddressRange> SummedPart(AddressRange typed);

// "80000..FFFFF": upper-case hexadecimal without prefix, as the boxes take it.
std::string RangeText(AddressRange range);

// A sentence on a range that is not summed as typed: reversed, partly or
// wholly outside the flash. Empty for a range that lies within the flash.
std::string RangeNote(AddressRange typed);

}  // namespace vk
