// The ways a simulated receiver can misbehave. Each fault is a small named
// value, so a test row reads like a sentence:
//   FaultPlan{.refusals = {RefusePacket{.packet = 1, .times = 9}}}
#pragma once

#include <chrono>
#include <optional>
#include <vector>

namespace vk::sim {

// Answers "NG" to the loader packet with this index `times` times before it
// accepts it. Packets are counted from 0 in the order the receiver accepts
// them ("BE" is usually 0, the first "PG" 1); a refusal does not advance it.
struct RefusePacket {
  int packet = 0;
  int times = 1;
};

// Every answer goes out this much later than it would. The echo of the byte
// that completes a command or packet waits with it; earlier echoes keep time.
struct AnswerLate {
  std::chrono::milliseconds delay{0};
};

// The byte with this index among all bytes the receiver sends (echo
// included, counted from 0) is lost on the line.
struct DropByte {
  long index = 0;
};

// The byte with this index among all bytes the receiver sends, and the
// `count` - 1 after it, arrive with their bits inverted.
struct CorruptByte {
  long index = 0;
  long count = 1;
};

// Noise on the line: `count` bytes that the receiver never sent arrive right
// after the byte with this index among all bytes it sends.
struct InsertBytes {
  long index = 0;
  int count = 1;
};

// The answer to the loader packet with this index (counted as RefusePacket
// counts) goes out this much later; what the receiver sends after it queues
// behind it, as from a receiver still busy writing its flash.
struct LatePacket {
  int packet = 0;
  std::chrono::milliseconds delay{0};
};

// After accepting this many loader packets the receiver is pulled from the
// line: it hears nothing more and a host treats its port as gone.
struct Unplug {
  int after_packets = 0;
};

// Every plain status the receiver would answer with ("CT", "OK", "BE",
// "PG", "ED"; not a refusal "NG") carries these two letters instead.
struct AnswerWith {
  char letters[3] = "OK";
};

struct FaultPlan {
  bool silent = false;  // hears and programs nothing, sends nothing at all
  std::vector<RefusePacket> refusals;
  std::optional<AnswerLate> late;
  std::optional<DropByte> drop;
  std::optional<CorruptByte> corrupt;
  std::optional<InsertBytes> insert;
  std::optional<LatePacket> late_packet;
  std::optional<Unplug> unplug;
  std::optional<AnswerWith> answer_with;
};

}  // namespace vk::sim
