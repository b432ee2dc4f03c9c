// The flash loader: 1032-byte packets "BE", "PG" and "ED", each checked for
// its header and sum and answered with its own letters, or "NG".
#include <cstdio>
#include <numeric>
#include <string>

#include "sim/Receiver.h"

namespace vk::sim {
namespace {

// Packet layout: FF FE, two command letters at 2..3, payload from 4, sum at 1031; a PG packet
// carries a 3-byte address at 4..6 and its 1024 data bytes at 7..1030.
constexpr std::size_t kPacketSize = 1032;
constexpr std::size_t kSumOffset = 1031;
constexpr std::size_t kPayloadOffset = 4;
constexpr std::size_t kProgramDataOffset = 7;
constexpr std::size_t kProgramSize = 1024;
constexpr std::uint8_t kHeader[] = {0xFF, 0xFE};
constexpr std::uint32_t kEndOfEraseList = 0xFFFFFFFF;

Bytes Status(const char* letters) {
  return {static_cast<std::uint8_t>(letters[0]), static_cast<std::uint8_t>(letters[1]), 0x0D, 0x0A};
}

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

// Sums the letters and payload, bytes 2..1030, header excluded; only the low byte is compared, so
// a total of 0x1234 needs 0x34 at 1031.
bool SumMatches(const Bytes& packet) {
  const unsigned sum = std::accumulate(packet.begin() + 2, packet.begin() + kSumOffset, 0u);
  return (sum & 0xFF) == packet[kSumOffset];
}

// First byte most significant: 08 04 00 with count 3 gives 0x80400.
std::uint32_t BigEndian(const Bytes& bytes, std::size_t offset, int count) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = (value << 8) | bytes[offset + i];
  return value;
}

}  // namespace

Bytes Receiver::HearPacketByte(std::uint8_t byte) {
  // A packet starts with FF FE; anything else before it is skipped, so the
  // loader finds the next packet after noise.
  if (packet_.size() < 2 && byte != kHeader[packet_.size()]) {
    // A wrong second byte drops the buffer but keeps an FF as a new start, so FF FF FE still
    // begins a packet.
    packet_.clear();
    if (byte == kHeader[0]) packet_.push_back(byte);
    return {};
  }
  packet_.push_back(byte);
  // No length field: the packet ends by count alone.
  if (packet_.size() < kPacketSize) return {};
  Bytes reply = RunPacket();
  packet_.clear();
  return reply;
}

Bytes Receiver::RunPacket() {
  const std::string letters{static_cast<char>(packet_[2]), static_cast<char>(packet_[3])};
  if (!SumMatches(packet_)) {
    Log(letters + " packet refused: wrong sum");
    return Status("NG");
  }
  // Checked after the sum, so a packet with a bad sum uses up no planned refusal.
  if (RefusedByPlan()) {
    Log(letters + " packet refused by the fault plan");
    return Status("NG");
  }
  if (letters == "BE") return ErasePacket();
  if (letters == "PG") return ProgramPacket();
  if (letters == "ED") {
    Accept();
    mode_ = Mode::kCommands;
    Log("ED packet: left the loader");
    return Status("ED");
  }
  Log(letters + " packet refused: unknown command");
  return Status("NG");
}

// Keyed by accepted_packets_, which refusals leave alone, so each resend of the same packet draws
// on the same count: times 9 refuses nine complete sends and lets the tenth through.
bool Receiver::RefusedByPlan() {
  for (const RefusePacket& refusal : options_.faults.refusals) {
    if (refusal.packet != accepted_packets_) continue;
    int& given = refusals_given_[refusal.packet];
    if (given < refusal.times) {
      ++given;
      return true;
    }
  }
  return false;
}

void Receiver::Accept() {
  ++accepted_packets_;
  const auto& unplug = options_.faults.unplug;
  // The answer to the packet that unplugs still goes out, since Hear checked unplugged_ before
  // dispatch.
  if (unplug && accepted_packets_ >= unplug->after_packets) {
    unplugged_ = true;
    Log("unplugged");
  }
}

Bytes Receiver::ErasePacket() {
  std::vector<std::uint32_t> named;
  // At most 256 four-byte entries fit before the sum; all are checked before any block is erased,
  // so one bad entry leaves the flash untouched, and a list that starts with the end mark erases
  // nothing yet is accepted.
  for (std::size_t offset = kPayloadOffset; offset + 4 <= kSumOffset; offset += 4) {
    const std::uint32_t entry = BigEndian(packet_, offset, 4);
    if (entry == kEndOfEraseList) break;
    if (!SimFlash::NamesBlock(entry)) {
      Log("BE packet refused: no block ends at " + Hex(entry));
      return Status("NG");
    }
    named.push_back(entry);
  }
  for (std::uint32_t entry : named) flash_.EraseBlockNamed(entry);
  Accept();
  Log("BE packet: erased " + std::to_string(named.size()) + " blocks");
  return Status("BE");
}

Bytes Receiver::ProgramPacket() {
  const std::uint32_t address = BigEndian(packet_, kPayloadOffset, 3);
  if (!SimFlash::ContainsRange(address, kProgramSize)) {
    Log("PG " + Hex(address) + " refused: outside the flash");
    return Status("NG");
  }
  // Program clears bits even where it reports faults, so a refused PG has already changed those
  // cells.
  const auto faults =
      flash_.Program(address, std::span(packet_).subspan(kProgramDataOffset, kProgramSize));
  if (!faults.empty()) {
    programming_faults_.insert(programming_faults_.end(), faults.begin(), faults.end());
    Log("PG " + Hex(address) + " refused: " + std::to_string(faults.size()) +
        " cells were not erased");
    return Status("NG");
  }
  Accept();
  Log("PG " + Hex(address) + " accepted");
  return Status("PG");
}

}  // namespace vk::sim
