/*
 * Computes when bytes cross the simulated line. Hear spaces the tool's bytes one byte time apart.
 * Queue gives each outgoing byte a due time. TakeDue, PutBack and NextWake let the host send bytes
 * once they are due. last_heard_ and last_due_ carry the timeline across calls, so bytes from
 * separate reads or answers do not overlap in time.
 */
#include "sim/pty/LinePacer.h"

#include <algorithm>

namespace vk::sim {
namespace {

constexpr long long kBitsPerByte = 10;

}  // namespace

std::chrono::nanoseconds LinePacer::ByteTime(int line_speed) {
  if (line_speed <= 0) return std::chrono::nanoseconds{0};
  // At 9600 bit/s this gives 10 * 1e9 / 9600 = 1041666 ns, truncated. A speed of 0 or less gives
  // no spacing.
  return std::chrono::nanoseconds{kBitsPerByte * 1'000'000'000LL / line_speed};
}

std::chrono::nanoseconds LinePacer::ByteTimeOnLine(int line_speed) const {
  return delivery_ == Delivery::kUnpaced ? std::chrono::nanoseconds{0} : ByteTime(line_speed);
}

LineTime LinePacer::Hear(LineTime now, int line_speed) {
  const auto byte_time = ByteTimeOnLine(line_speed);
  // A byte written in a burst still arrives one byte time after the one
  // before it.
  last_heard_ = std::max(now, last_heard_) + byte_time;
  return last_heard_;
}

void LinePacer::Queue(const Answer& answer, LineTime heard, int line_speed) {
  const auto byte_time = ByteTimeOnLine(line_speed);
  LineTime due = std::max(heard, last_due_ + byte_time);
  for (std::size_t i = 0; i < answer.bytes.size(); ++i) {
    // The second byte waits one byte time after the echo and at least answer.delay after hearing.
    // With a 5 ms delay it leaves 5 ms after `heard`, not 173611 ns later as pacing alone at 57600
    // bit/s would give.
    if (i == 1) due = std::max(due + byte_time, heard + answer.delay);
    if (i > 1) due += byte_time;
    queue_.push_back({answer.bytes[i], due});
  }
  // An empty answer leaves last_due_ where it was.
  if (!answer.bytes.empty()) last_due_ = due;
}

Bytes LinePacer::TakeDue(LineTime now) {
  Bytes due;
  while (!queue_.empty() && queue_.front().due <= now) {
    due.push_back(queue_.front().byte);
    queue_.pop_front();
  }
  return due;
}

void LinePacer::PutBack(const Bytes& bytes, LineTime now) {
  // Pushing in reverse keeps the original order. Stamping the bytes `now` makes them due at once.
  for (auto byte = bytes.rbegin(); byte != bytes.rend(); ++byte) queue_.push_front({*byte, now});
}

std::optional<LineTime> LinePacer::NextWake() const {
  if (queue_.empty()) return std::nullopt;
  if (delivery_ != Delivery::kBursts) return queue_.front().due;
  // For example, with the front byte due at t and the back byte at t + 1 ms, the wake is t + 1 ms.
  return std::min(queue_.front().due + kBurst, queue_.back().due);
}

}  // namespace vk::sim
