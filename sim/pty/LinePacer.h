// When each byte crosses the line. The receiver hears the tool's bytes one
// byte time apart at the speed the tool set, and its own bytes leave one byte
// time apart after what it heard. A byte is ten bits on the wire (start,
// eight data, stop). Pure timing on given time points, so it runs in tests
// without a clock.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "sim/Receiver.h"

namespace vk::sim {

using LineClock = std::chrono::steady_clock;
using LineTime = LineClock::time_point;

class LinePacer {
 public:
  // Due bytes go out together when they fall within this span of each
  // other, so the tool is woken every two milliseconds, not per byte, as a
  // USB adapter's latency timer would; the last queued byte leaves on time.
  static constexpr std::chrono::microseconds kBurst{2000};

  explicit LinePacer(bool paced) : paced_(paced) {}

  static std::chrono::nanoseconds ByteTime(int line_speed);

  // The moment the receiver has heard a byte that was read at `now`.
  LineTime Hear(LineTime now, int line_speed);
  // Queues the answer to a byte heard at `heard`: the echo first, the rest
  // `answer.delay` later.
  void Queue(const Answer& answer, LineTime heard, int line_speed);

  // The bytes due by `now`, removed from the queue.
  Bytes TakeDue(LineTime now);
  // Bytes the line did not take; they go first, as soon as it will.
  void PutBack(const Bytes& bytes, LineTime now);

  // When the next batch is due; nullopt with nothing queued.
  std::optional<LineTime> NextWake() const;
  bool Empty() const { return queue_.empty(); }
  // The last byte heard, or the epoch before any.
  LineTime LastHeard() const { return last_heard_; }

 private:
  struct Scheduled {
    std::uint8_t byte;
    LineTime due;
  };

  bool paced_;
  std::deque<Scheduled> queue_;
  LineTime last_heard_{};
  LineTime last_due_{};
};

}  // namespace vk::sim
