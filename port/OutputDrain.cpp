/*
 * Tracks when the bytes handed over finish on the wire and how many are still unechoed.
 */
#include "port/OutputDrain.h"

#include <algorithm>
#include <thread>

#include "port/LineTime.h"

namespace vk {

void OutputDrain::Handed(std::size_t bytes, LineSpeed speed) {
  // Bytes queue behind those still leaving: 10 bytes at 9600 bit/s take 10416 µs, so a second such
  // write right after ends about 20.8 ms from the first.
  const Clock::time_point start = std::max(Clock::now(), line_free_at_);
  line_free_at_ = start + LineTime(static_cast<long long>(bytes), speed);
  unheard_ += bytes;
}

void OutputDrain::Heard(std::size_t bytes) {
  if (unheard_ == 0) return;
  unheard_ -= std::min(bytes, unheard_);
  // Everything echoed: the deadline moves back past the slack so AwaitLineFree returns at once.
  if (unheard_ == 0) line_free_at_ = std::min(line_free_at_, Clock::now() - kAdapterSlack);
}

void OutputDrain::AwaitLineFree() const {
  const Clock::time_point left = line_free_at_ + kAdapterSlack;
  const Clock::time_point give_up = Clock::now() + kLongestDrain;
  if (Clock::now() < left) std::this_thread::sleep_until(std::min(left, give_up));
}

}  // namespace vk
