// A byte-level model of the VK-N52 receiver: it echoes every byte it hears,
// interprets the text commands, and in its flash loader checks, erases,
// programs and answers the 1032-byte packets. It knows nothing of time or of
// hosts: a host feeds it bytes and sends its answers at the line speed.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/FaultPlan.h"
#include "sim/SimFlash.h"

namespace vk::sim {

using Bytes = std::vector<std::uint8_t>;

// After this much silence on its input the receiver gives up a partly heard
// command or packet. Shorter than the tool's shortest reply time-out (500 ms),
// and far longer than the tool pauses between the halves of a packet even on
// a busy machine: at 100 ms a slow turn of the tool's event loop cut packets.
inline constexpr std::chrono::milliseconds kLineIdle{400};

// What the receiver sends back after hearing one byte: the echo first, then
// any answer. `delay` is extra time before the first byte goes out; only an
// answer that comes late has one.
struct Answer {
  Bytes bytes;
  std::chrono::microseconds delay{0};
};

// The region variant decides the answer to identification: "OK" for the
// tool's own region, "RE" for any other.
enum class Region { kHome, kForeign };

struct ReceiverOptions {
  int line_speed = 57600;  // the one speed it listens and answers at
  bool start_in_loader = false;
  Region region = Region::kHome;
  FaultPlan faults;
};

class Receiver {
 public:
  explicit Receiver(ReceiverOptions options = {});

  // One byte from the line, sent at `line_speed`. A byte at any other speed
  // is noise to the receiver: no echo, no effect.
  Answer Hear(std::uint8_t byte, int line_speed);
  // The line was quiet long enough that a partly heard command, packet or
  // frame is given up; the next byte starts afresh.
  void LineIdle();

  bool Unplugged() const { return unplugged_; }
  bool InLoader() const { return mode_ == Mode::kLoader; }
  // True between the first and the last byte of a loader packet.
  bool HearingPacket() const { return mode_ == Mode::kLoader && !packet_.empty(); }
  int LineSpeed() const { return options_.line_speed; }
  std::uint8_t FlashByte(std::uint32_t address) const { return flash_.Byte(address); }
  // Loader packets accepted so far ("BE", "PG", "ED" answered with their own letters).
  int AcceptedPackets() const { return accepted_packets_; }
  // Cells a "PG" packet wanted to program although they were not erased.
  const std::vector<ProgrammingFault>& ProgrammingFaults() const { return programming_faults_; }

  // What the receiver did, one readable line per event ("PG 0x80400 accepted"),
  // handed over and cleared.
  std::vector<std::string> TakeLog();

 private:
  enum class Mode { kCommands, kLoader, kTextRoute, kPrefixedTextRoute };

  Bytes HearCommandByte(std::uint8_t byte);
  Bytes RunCommand(const std::string& command);
  Bytes PortPinAnswer(const std::string& command);
  Bytes OpenTextRoute(Mode route, const std::string& name);
  Bytes HearPacketByte(std::uint8_t byte);
  Bytes RunPacket();
  Bytes ErasePacket();
  Bytes ProgramPacket();
  Bytes HearFrameByte(std::uint8_t byte);
  Bytes RunFrame(const Bytes& frame);
  bool RefusedByPlan();
  void Accept();
  void RestateStatus(Bytes& reply) const;
  void ApplyLineFaults(Bytes& bytes);
  void Log(std::string line) { log_.push_back(std::move(line)); }

  ReceiverOptions options_;
  Mode mode_;
  SimFlash flash_;
  std::string command_;
  Bytes packet_;
  Bytes frame_;
  std::map<std::string, char> pin_states_;
  std::map<int, int> refusals_given_;
  int accepted_packets_ = 0;
  long bytes_sent_ = 0;
  bool unplugged_ = false;
  std::vector<ProgrammingFault> programming_faults_;
  std::vector<std::string> log_;
};

}  // namespace vk::sim
