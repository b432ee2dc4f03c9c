// How long the tool keeps the line quiet, measured at the receiver: from the
// last byte the receiver sent to the next byte it hears. After an answer that
// is the tool's turnaround; after the echo of a packet's first piece, the
// pause before its second piece.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vk::sim {

enum class GapKind { kTurnaround, kPiecePause };

class GapLog {
 public:
  void Record(GapKind kind, std::chrono::nanoseconds gap);
  // One line per kind: "turnaround count=498 median_us=212 p99_us=930 max_us=4100".
  std::string Summary() const;

 private:
  std::vector<std::chrono::nanoseconds> turnarounds_;
  std::vector<std::chrono::nanoseconds> piece_pauses_;
};

}  // namespace vk::sim
