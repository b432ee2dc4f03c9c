// Every byte leaves at the speed it was written for. A speed change applies
// at once, also to bytes still queued in the driver or in a USB adapter, and
// a close lets the next open set another speed before they are out; those
// bytes would leave at the other speed and reach the receiver as data. So
// before either, the port drains the driver's queue and waits until the
// bytes handed over have had their time on the wire (a pseudo-terminal or a
// USB adapter passes them on later than its driver says). The receiver
// echoes every byte it hears, so once as many bytes came back as went out,
// they have all left and nothing is waited for.
#pragma once

#include <chrono>
#include <cstddef>

#include "link/LineSpeeds.h"

namespace vk {

class OutputDrain {
 public:
  using Clock = std::chrono::steady_clock;

  // A USB adapter passes bytes on within a frame or two of the driver.
  static constexpr std::chrono::milliseconds kAdapterSlack{5};
  // No drain waits longer: a packet and a half at the slowest speed.
  static constexpr std::chrono::milliseconds kLongestDrain{2000};

  // `bytes` were handed to the driver now, to leave at `speed`.
  void Handed(std::size_t bytes, LineSpeed speed);
  // `bytes` came back from the far end.
  void Heard(std::size_t bytes);
  // Sleeps until the bytes handed over have left (the driver's own queue is
  // drained before).
  void AwaitLineFree() const;
  // When the last byte handed over is on the wire.
  Clock::time_point LineFreeAt() const { return line_free_at_; }

 private:
  Clock::time_point line_free_at_{};
  std::size_t unheard_ = 0;  // bytes handed over and not yet answered by as many
};

}  // namespace vk
