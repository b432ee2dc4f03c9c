/*
 * Builds the 20-byte text-route frames in place and checks a reply's echo against a frame. A line
 * frame writes bytes 0..17. The other builders write only the first four bytes, so bytes 4..19
 * keep what an earlier frame left there.
 */
#include "flash/TextFrame.h"

#include <algorithm>
#include <initializer_list>

namespace vk {
namespace {

constexpr int kHighestFrameLine = 0xFFF;  // byte 0 holds line / 16 in one byte

void Put(TextFrame& frame, std::initializer_list<std::uint8_t> head) {
  std::copy(head.begin(), head.end(), frame.begin());
}

}  // namespace

bool BuildLineFrame(TextFrame& frame, const MemoryImage& image, int line) {
  if (line < 0 || line > kHighestFrameLine) return false;
  frame[0] = static_cast<std::uint8_t>(line / 16);
  frame[1] = static_cast<std::uint8_t>((line % 16) * 16);
  for (int column = 0; column < MemoryImage::kLineSize; ++column) {
    frame[2 + column] =
        MemoryImage::ContainsLine(line) ? image.Cell(line, column) : MemoryImage::kErased;
  }
  return true;
}

void BuildEraseFrame(TextFrame& frame) { Put(frame, {0x01, 0x01, 0x0D, 0x0A}); }
void BuildEndFrame(TextFrame& frame) { Put(frame, {0x00, 0x00, 0x0D, 0x0A}); }
void BuildOkFrame(TextFrame& frame) { Put(frame, {'O', 'K', 0x0D, 0x0A}); }
void BuildNgFrame(TextFrame& frame) { Put(frame, {'N', 'G', 0x0D, 0x0A}); }

PrefixedFrame MakePrefixedFrame(const TextFrame& frame) {
  // The bytes not listed start at zero; the copy fills all of them behind "CL~".
  PrefixedFrame prefixed = {'C', 'L', '~'};
  std::copy(frame.begin(), frame.end(), prefixed.begin() + 3);
  return prefixed;
}

std::int16_t CompareLineEcho(const TextFrame& frame, const Bytes& reply, int offset) {
  // A negative offset counts as a reply that ends before any difference.
  if (offset < 0) return -1;
  for (std::size_t i = 0; i < frame.size(); ++i) {
    const std::size_t at = static_cast<std::size_t>(offset) + i;
    // The bound is checked before each byte, so a difference seen earlier still returns 0.
    if (at >= reply.size()) return -1;
    if (reply[at] != frame[i]) return 0;
  }
  return 1;
}

}  // namespace vk
