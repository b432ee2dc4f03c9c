// Every byte leaves at the speed it was written for. Closing the port puts
// the line settings from before the open back at once, and a speed change
// applies at once too, also to bytes still queued in the driver or in a USB
// adapter; those would leave at the other speed and reach the receiver as
// data. So before either, the port waits until the driver's queue is empty
// and the bytes handed over have had their time on the wire. The receiver
// echoes every byte it hears, so once as many bytes came back as went out,
// they have all left and nothing is waited for.
#pragma once

#include <QtGlobal>
#include <chrono>
#include <cstddef>

namespace vk {

class OutputDrain {
 public:
  using Clock = std::chrono::steady_clock;

  // A USB adapter passes bytes on within a frame or two of the driver.
  static constexpr std::chrono::milliseconds kAdapterSlack{5};
  // No drain waits longer, whatever the driver says: a packet and a half at
  // the slowest speed.
  static constexpr std::chrono::milliseconds kLongestDrain{2000};

  // `bytes` were handed to the driver now, to leave at `speed` bit/s.
  void Handed(std::size_t bytes, qint32 speed);
  // `bytes` came back from the far end.
  void Heard(std::size_t bytes);
  // Waits, sleeping, until the bytes handed over have left; `handle` is the
  // open port's descriptor, or -1.
  void Wait(qintptr handle);
  // When the last byte handed over is on the wire.
  Clock::time_point LineFreeAt() const { return line_free_at_; }

 private:
  Clock::time_point line_free_at_{};
  std::size_t unheard_ = 0;  // bytes handed over and not yet answered by as many
};

// The time `bytes` take on the wire at `speed`: ten bits each (start, eight
// data, stop).
std::chrono::microseconds WireTime(std::size_t bytes, qint32 speed);

}  // namespace vk
