// The flash loader's 1032-byte packets: FF FE, two command letters, a
// payload and the low 8 bits of the sum of bytes 2..1030. Each filler
// defines every byte, so nothing of an earlier packet survives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "image/MemoryImage.h"

namespace vk {

inline constexpr std::size_t kPacketSize = 1032;
inline constexpr std::size_t kPacketHalf = 512;  // the first of the two writes
// Echo of the packet plus the answer: two letters, CR, LF.
inline constexpr int kLoaderReplySize = 1036;
inline constexpr int kLoaderAnswerOffset = 1032;
inline constexpr int kProgramBlockLines = 64;  // one "PG" packet: 1 KB
// The program step covers the flash up to the top block 0xFF000..0xFFFFF,
// and the top block too with the service code.
inline constexpr int kLastLineBelowTopBlock = 0xFEFF;
inline constexpr int kLastLineWithTopBlock = 0xFFFF;

using PacketBuffer = std::array<std::uint8_t, kPacketSize>;

// "BE": the erase list, top block first; the thirteenth entry names the top
// block 0xFF000..0xFFFFF only with the service code.
void FillErasePacket(PacketBuffer& packet, bool service_code);
// "PG": the 24-bit flash address of `first_line`, then 64 image lines.
void FillProgramPacket(PacketBuffer& packet, const MemoryImage& image, int first_line);
// "ED": end of loading.
void FillEndPacket(PacketBuffer& packet);

std::uint8_t PacketSum(const PacketBuffer& packet);

}  // namespace vk
