// How long the tool keeps the line quiet, measured at the receiver: from the
// last byte the receiver sent to the next byte it hears. After an answer that
// is the tool's turnaround; after the echo of a packet's first piece, the
// pause before its second piece.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vk::sim {

enum class GapKind {
  kTurnaround,   // from the last byte of an answer to the next packet's first
  kPiecePause,   // from the echo of a packet's first piece to its second piece
  kOwnWakeLate,  // how late the receiver itself woke to send a byte on time
};

class GapLog {
 public:
  void Record(GapKind kind, std::chrono::nanoseconds gap);
  // One line per kind, "turnaround count=498 median_us=212 p99_us=930
  // max_us=41000 over_5ms=3", then "piece-pause ..." and
  // "receiver-wake-late ...".
  std::string Summary() const;

 private:
  std::vector<std::chrono::nanoseconds> turnarounds_;
  std::vector<std::chrono::nanoseconds> piece_pauses_;
  std::vector<std::chrono::nanoseconds> own_wakes_late_;
};

}  // namespace vk::sim
