// The range checksum of the service panel: the image bytes from a first to a
// last address added up, so that an image can be compared with a reference.
#pragma once

#include <cstdint>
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

}  // namespace vk
