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
  // Line by line: the loop over one line's cells is what the whole-image sum
  // after every file load spends its time in.
  const int first_line = static_cast<int>(first / MemoryImage::kLineSize);
  const int last_line = static_cast<int>(last / MemoryImage::kLineSize);
  for (int line = first_line; line <= last_line; ++line) {
    const int from = line == first_line ? static_cast<int>(first % MemoryImage::kLineSize) : 0;
    const int to = line == last_line ? static_cast<int>(last % MemoryImage::kLineSize)
                                     : MemoryImage::kLineSize - 1;
    const auto& cells = image.LineCells(line);
    for (int column = from; column <= to; ++column) sum += cells[column];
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
