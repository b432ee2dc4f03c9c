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

// How the receiver's bytes reach the tool.
enum class Delivery {
  kUnpaced,     // at once, as fast as the line takes them
  kBursts,      // at the line speed, gathered as a USB adapter's latency timer would
  kByteByByte,  // at the line speed, each byte written alone at its time (a UART without FIFO)
};

class LinePacer {
 public:
  // In bursts, due bytes go out together when they fall within this span of
  // each other, so the tool is woken every two milliseconds, not per byte;
  // the last queued byte leaves on time.
  static constexpr std::chrono::microseconds kBurst{2000};

  explicit LinePacer(Delivery delivery) : delivery_(delivery) {}

  // True when every due byte is to be written on its own.
  bool OneByteAWrite() const { return delivery_ == Delivery::kByteByByte; }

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

  std::chrono::nanoseconds ByteTimeOnLine(int line_speed) const;

  Delivery delivery_;
  std::deque<Scheduled> queue_;
  LineTime last_heard_{};
  LineTime last_due_{};
};

}  // namespace vk::sim
