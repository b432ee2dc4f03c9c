/*
 * Builds loader packets in the shared buffer. Start fills all 1032 bytes with 0xFF and writes FF
 * FE and the two command letters. Each filler then writes its payload from byte 4. Seal runs last,
 * so the sum covers the finished payload.
 */
#include "flash/LoaderPacket.h"

#include <numeric>

namespace vk {
namespace {

constexpr std::size_t kPayloadOffset = 4;
constexpr std::size_t kSumOffset = 1031;
constexpr std::uint8_t kFill = 0xFF;

// Each entry is the highest even address of one flash block.
constexpr std::array<std::uint32_t, 12> kEraseList = {
    0xFEFFE, 0xFDFFE, 0xFBFFE, 0xF9FFE, 0xF7FFE, 0xEFFFE,
    0xDFFFE, 0xCFFFE, 0xBFFFE, 0xAFFFE, 0x9FFFE, 0x8FFFE,
};
constexpr std::uint32_t kTopBlockEntry = 0xFFFFE;
constexpr std::uint32_t kEndOfList = 0xFFFFFFFF;

void Start(PacketBuffer& packet, char first, char second) {
  packet.fill(kFill);
  packet[0] = 0xFF;
  packet[1] = 0xFE;
  packet[2] = static_cast<std::uint8_t>(first);
  packet[3] = static_cast<std::uint8_t>(second);
}

// Writes the low `size` bytes of `value`, most significant first: 0x9E800 with size 3 gives 09 E8
// 00.
void PutBigEndian(PacketBuffer& packet, std::size_t offset, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    packet[offset + i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
  }
}

void Seal(PacketBuffer& packet) { packet[kSumOffset] = PacketSum(packet); }

}  // namespace

std::uint8_t PacketSum(const PacketBuffer& packet) {
  // Summing from byte 2 leaves the FF FE marker out. Masking keeps the low 8 bits, so 0x1234
  // stores 0x34.
  const unsigned sum = std::accumulate(packet.begin() + 2, packet.begin() + kSumOffset, 0u);
  return static_cast<std::uint8_t>(sum & 0xFF);
}

void FillErasePacket(PacketBuffer& packet, bool service_code) {
  Start(packet, 'B', 'E');
  std::size_t offset = kPayloadOffset;
  for (std::uint32_t entry : kEraseList) {
    PutBigEndian(packet, offset, entry, 4);
    offset += 4;
  }
  // Without the service code the thirteenth slot ends the list with 0xFFFFFFFF. The bytes after it
  // stay 0xFF.
  PutBigEndian(packet, offset, service_code ? kTopBlockEntry : kEndOfList, 4);
  Seal(packet);
}

void FillProgramPacket(PacketBuffer& packet, const MemoryImage& image, int first_line) {
  Start(packet, 'P', 'G');
  // The 3-byte address is the line times the line size. 64 lines of 16 bytes fill bytes 7..1030,
  // ending just before the sum at 1031.
  const auto address = static_cast<std::uint32_t>(first_line) * MemoryImage::kLineSize;
  PutBigEndian(packet, kPayloadOffset, address, 3);
  std::size_t offset = kPayloadOffset + 3;
  for (int line = first_line; line < first_line + kProgramBlockLines; ++line) {
    for (int column = 0; column < MemoryImage::kLineSize; ++column) {
      packet[offset++] = image.Cell(line, column);
    }
  }
  Seal(packet);
}

void FillEndPacket(PacketBuffer& packet) {
  Start(packet, 'E', 'D');
  // "ED" has no payload, so bytes 4..1030 keep the 0xFF fill.
  Seal(packet);
}

}  // namespace vk
