/*
 * Adds up image bytes over an address range clipped to the flash and words the result for the
 * service panel. Typed texts go through ReadAddressRange() and the lax hexadecimal reader, then
 * RangeCheckSum() walks the image line by line and SumText() formats the total. SummedPart() clips
 * exactly as RangeCheckSum() does, so RangeNote() can tell the user which part was really summed.
 */
#include "image/CheckSum.h"

#include <algorithm>
#include <cstdio>

#include "image/HexField.h"

namespace vk {
namespace {

// An address as the checksum boxes take it: upper-case hexadecimal, no prefix.
std::string Address(std::uint32_t address) {
  // Twelve bytes hold the at most eight hexadecimal digits of a 32-bit value and the terminator.
  char text[12];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(address));
  return text;
}

}  // namespace

std::int32_t RangeCheckSum(const MemoryImage& image, std::uint32_t first, std::uint32_t last) {
  // Clipping comes before the emptiness test, so a range wholly below or above the flash ends with
  // first above last and sums to 0.
  first = std::max(first, MemoryImage::kFirstAddress);
  last = std::min(last, MemoryImage::kLastAddress);
  std::int32_t sum = 0;
  if (first > last) return sum;
  // Line by line: the loop over one line's cells is what the whole-image sum
  // after every file load spends its time in.
  const int first_line = static_cast<int>(first / MemoryImage::kLineSize);
  const int last_line = static_cast<int>(last / MemoryImage::kLineSize);
  for (int line = first_line; line <= last_line; ++line) {
    // Lines are numbered by absolute address, so only the first and last lines of the range can be
    // partial; every line between them is summed whole.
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
  const AddressRange typed = ReadAddressRange(first_text, last_text);
  return SumText(RangeCheckSum(image, typed.first, typed.last));
}

AddressRange ReadAddressRange(std::string_view first_text, std::string_view last_text) {
  return AddressRange{ReadHexField(first_text, 1), ReadHexField(last_text, 1)};
}

std::optional<AddressRange> SummedPart(AddressRange typed) {
  const AddressRange part{std::max(typed.first, MemoryImage::kFirstAddress),
                          std::min(typed.last, MemoryImage::kLastAddress)};
  if (part.first > part.last) return std::nullopt;
  return part;
}

std::string RangeText(AddressRange range) {
  return Address(range.first) + ".." + Address(range.last);
}

// The reversed case is tested first because SummedPart() also returns nullopt for it, which would
// otherwise get the outside-the-flash sentence. Example: 7F000..80FFF gives "7F000..80FFF reaches
// outside the flash (80000..FFFFF): only 80000..80FFF is summed."
std::string RangeNote(AddressRange typed) {
  const std::string flash = RangeText({MemoryImage::kFirstAddress, MemoryImage::kLastAddress});
  if (typed.first > typed.last) {
    return "The first address, " + Address(typed.first) + ", is above the last, " +
           Address(typed.last) + ": nothing is summed.";
  }
  const std::optional<AddressRange> part = SummedPart(typed);
  if (!part)
    return RangeText(typed) + " lies outside the flash (" + flash + "): nothing is summed.";
  if (part->first == typed.first && part->last == typed.last) return "";
  return RangeText(typed) + " reaches outside the flash (" + flash + "): only " + RangeText(*part) +
         " is summed.";
}

}  // namespace vk
