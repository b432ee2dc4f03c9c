// The frames of the text-command route: the 20-byte TextFrame and the
// 23-byte PrefixedFrame ("CL~" + TextFrame). A builder writes only the bytes
// it names; the rest keep what an earlier builder left.
#pragma once

#include <array>
#include <cstdint>

#include "image/MemoryImage.h"
#include "link/SerialPort.h"

namespace vk {

inline constexpr std::size_t kTextFrameSize = 20;
using TextFrame = std::array<std::uint8_t, kTextFrameSize>;
using PrefixedFrame = std::array<std::uint8_t, kTextFrameSize + 3>;

// Bytes 0..1: the line's address (line x 16) big-endian, 2..17 the line's
// cells (0xFF for a line outside the image). False, with nothing written,
// when the address does not fit: lines above 0xFFF.
bool BuildLineFrame(TextFrame& frame, const MemoryImage& image, int line);
void BuildEraseFrame(TextFrame& frame);
void BuildEndFrame(TextFrame& frame);
void BuildOkFrame(TextFrame& frame);
void BuildNgFrame(TextFrame& frame);

PrefixedFrame MakePrefixedFrame(const TextFrame& frame);

// 1 when the 20 bytes of `reply` from `offset` equal the frame, 0 at the
// first difference, -1 when the reply ends before a difference.
std::int16_t CompareLineEcho(const TextFrame& frame, const Bytes& reply, int offset);

}  // namespace vk
