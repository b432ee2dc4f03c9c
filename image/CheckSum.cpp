#include "image/CheckSum.h"

#include <algorithm>
#include <cstdio>

#include "image/HexField.h"

namespace vk {

std::int32_t RangeCheckSum(const MemoryImage& image, std::uint32_t first, std::uint32_t last) {
  first = std::max(first, MemoryImage::kFirstAddress);
  last = std::min(last, MemoryImage::kLastAddress);
  std::int32_t sum = 0;
  if (first > last) return sum;
  for (std::uint32_t address = first; address <= last; ++address) {
    sum += image.Cell(static_cast<int>(address / MemoryImage::kLineSize),
                      static_cast<int>(address % MemoryImage::kLineSize));
  }
  return sum;
}

std::string SumText(std::int32_t sum) {
  char digits[9];
  const int length = std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(sum));
  return std::string(digits, static_cast<std::size_t>(length));
}

std::string CheckSumText(const MemoryImage& image, std::string_view first_text,
                         std::string_view last_text) {
  return SumText(RangeCheckSum(image, ReadHexField(first_text, 1), ReadHexField(last_text, 1)));
}

}  // namespace vk
