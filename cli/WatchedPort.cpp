/*
 * Wraps the Qt serial port and watches each write and read to track the run's progress. A write
 * that begins an exchange clears the reply buffer, sets the phase and publishes the status to the
 * sink. A later write that starts no exchange is taken as the rest of a packet. Each non-empty
 * read adds to the reply buffer, records the speed at which bytes came, and looks for the
 * identification status or the loader's acceptance of a program block. Program packets are counted
 * by address, so blocks sent more than once can be listed afterwards.
 */
#include "cli/WatchedPort.h"

#include <algorithm>
#include <string_view>

#include "flash/LoaderPacket.h"

namespace vk::cli {
namespace {

// What starts each step on the wire.
constexpr std::string_view kIdentifyCommand = "QZ~VK-N52E";
constexpr std::string_view kSwitchCommand = "QZ~FLASH";
constexpr std::uint8_t kPacketStart[] = {0xFF, 0xFE};
// The identification echo is the 11 bytes of the command; the status follows
// framed as CR LF, two letters, CR LF.
constexpr std::size_t kIdentifyStatusOffset = 11 + 2;
constexpr std::size_t kStatusLetters = 2;

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view text) {
  return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin());
}

std::string_view PacketCommand(std::span<const std::uint8_t> bytes) {
  // A packet has at least 4 bytes, two start bytes and a two-letter command; anything else gives
  // an empty view and is not taken as a packet.
  if (bytes.size() < 4 || bytes[0] != kPacketStart[0] || bytes[1] != kPacketStart[1]) return {};
  return {reinterpret_cast<const char*>(bytes.data()) + 2, 2};
}

std::uint32_t PacketAddress(std::span<const std::uint8_t> bytes) {
  // Reads bytes 4 to 6 as a big-endian 24-bit address: 0x01, 0x20, 0x00 give 0x012000.
  return (std::uint32_t{bytes[4]} << 16) | (std::uint32_t{bytes[5]} << 8) | bytes[6];
}

std::string_view LettersAt(const Bytes& reply, std::size_t offset) {
  // Until the reply reaches offset plus two bytes this gives an empty view, and the caller waits
  // for more.
  if (reply.size() < offset + kStatusLetters) return {};
  return {reinterpret_cast<const char*>(reply.data()) + offset, kStatusLetters};
}

}  // namespace

WatchedPort::WatchedPort(StatusSink& sink, int blocks) : sink_(sink) {
  status_.blocks = blocks;
  status_.started = Clock::now();
}

std::string WatchedPort::FaultCause() const {
  const std::optional<PortFault> fault = LastFault();
  return fault ? PortFaultCause(*fault) : std::string();
}

bool WatchedPort::Write(std::span<const std::uint8_t> bytes) {
  Sent(bytes);
  return QtSerialPort::Write(bytes);
}

Bytes WatchedPort::ReadAll() {
  Bytes bytes = QtSerialPort::ReadAll();
  if (bytes.empty()) return bytes;
  status_.bytes_received += static_cast<long long>(bytes.size());
  // Taken from the settings at the moment bytes arrive, so AnsweredSpeed is the last speed at
  // which anything answered.
  answered_speed_ = SpeedOfSettings(Settings());
  reply_.insert(reply_.end(), bytes.begin(), bytes.end());
  ReadAnswer();
  return bytes;
}

void WatchedPort::Sent(std::span<const std::uint8_t> bytes) {
  status_.bytes_sent += static_cast<long long>(bytes.size());
  status_.speed = SpeedOfSettings(Settings());
  const std::string_view packet = PacketCommand(bytes);
  const bool starts_exchange = !packet.empty() || StartsWith(bytes, kIdentifyCommand) ||
                               StartsWith(bytes, kSwitchCommand);
  if (!starts_exchange) return;  // the second piece of a packet
  reply_.clear();
  identifying_ = StartsWith(bytes, kIdentifyCommand);
  if (identifying_) {
    EnterPhase(PortPhase::kSearchingSpeed);
  } else if (StartsWith(bytes, kSwitchCommand)) {
    EnterPhase(PortPhase::kSwitchingToLoader);
  } else if (packet == "BE") {
    EnterPhase(PortPhase::kErasing);
  } else if (packet == "ED") {
    EnterPhase(PortPhase::kFinishing);
  } else if (packet == "PG") {
    // Only the first PG packet of a programming phase sets the start time and the byte count
    // before it.
    if (status_.phase != PortPhase::kProgramming) {
      status_.programming_started = Clock::now();
      // The first packet's own bytes are taken off: bytes_sent of 5000 after a 300-byte first PG
      // packet gives 4700.
      status_.bytes_sent_before_programming = status_.bytes_sent - static_cast<long long>(bytes.size());
    }
    // Every PG packet for the same address adds one attempt.
    ++program_attempts_[PacketAddress(bytes)];
    EnterPhase(PortPhase::kProgramming);
  }
}

void WatchedPort::EnterPhase(PortPhase phase) {
  status_.phase = phase;
  sink_.Publish(status_);
}

// The identification status, and each program block the loader accepted.
void WatchedPort::ReadAnswer() {
  if (identifying_) {
    const std::string_view letters = LettersAt(reply_, kIdentifyStatusOffset);
    if (!letters.empty()) {
      region_answer_ = std::string(letters);
      // Once the letters are found, identification ends, so later bytes of the reply cannot
      // overwrite the answer.
      identifying_ = false;
    }
    return;
  }
  if (status_.phase != PortPhase::kProgramming) return;
  if (LettersAt(reply_, kLoaderAnswerOffset) == "PG") {
    ++blocks_accepted_;
    status_.block = blocks_accepted_;
    // Clearing the reply after each acceptance makes the next block's answer start at the buffer's
    // beginning.
    reply_.clear();
    sink_.Publish(status_);
  }
}

std::vector<RefusedBlock> WatchedPort::RefusedBlocks() const {
  std::vector<RefusedBlock> refused;
  for (const auto& [address, attempts] : program_attempts_) {
    // More than one attempt means the block had to be sent again.
    if (attempts > 1) refused.push_back({address, attempts});
  }
  return refused;
}

}  // namespace vk::cli
