#include "sim/InProcessHost.h"

#include <algorithm>
#include <utility>

#include "link/LineSpeeds.h"
#include "link/LinkSettings.h"

namespace vk::sim {

InProcessHost::InProcessHost(ReceiverOptions options, int port_number)
    : receiver_port_(vk::MenuPortName(port_number)),
      receiver_(std::move(options)),
      port_(*this),
      clock_(*this),
      timer_(clock_) {}

Clock InProcessHost::ByteTime(int line_speed) {
  constexpr long long kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
  return Clock((kBitsPerByte * 1'000'000 + line_speed - 1) / line_speed);
}

vk::Bytes InProcessHost::WrittenBytes() const {
  vk::Bytes all;
  for (const WireWrite& write : writes_)
    all.insert(all.end(), write.bytes.begin(), write.bytes.end());
  return all;
}

// --- port ---

bool SimulatedPort::Open() { return open_ || host_.OpenPort(name_); }

void SimulatedPort::Close() {
  open_ = false;
  received_.clear();
}

bool SimulatedPort::Write(std::span<const std::uint8_t> bytes) {
  return open_ && host_.WritePort(bytes);
}

vk::Bytes SimulatedPort::ReadAll() {
  host_.RecordRead(static_cast<int>(received_.size()));
  return std::exchange(received_, {});
}

bool InProcessHost::OpenPort(const std::string& name) {
  if (name != receiver_port_ || port_gone_) return false;
  port_.open_ = true;
  ++opens_;
  return true;
}

bool InProcessHost::WritePort(std::span<const std::uint8_t> bytes) {
  const int speed = vk::BitsPerSecond(port_.speed_);
  writes_.push_back({now_, speed, vk::Bytes(bytes.begin(), bytes.end())});
  for (std::uint8_t byte : bytes) {
    to_receiver_free_ = std::max(now_, to_receiver_free_) + ByteTime(speed);
    in_flight_.emplace(to_receiver_free_, InFlight{true, speed, byte});
  }
  return true;
}

void InProcessHost::FailPort() {
  port_gone_ = true;
  port_.Close();
}

vk::WaitEnd SimulatedPort::WaitForBytes(int count, vk::LinkTime deadline) {
  return host_.WaitForBytes(count, deadline);
}

// --- clock ---

vk::LinkTime VirtualClock::Now() const { return host_.Now(); }

// --- waiting ---

// Each step delivers what is due now, then looks; when nothing is there yet,
// the clock jumps to the next arrival or to the deadline. Bytes go before the
// deadline of the same instant, so a reply whose last byte arrives with it
// still counts.
vk::WaitEnd InProcessHost::WaitForBytes(int count, Clock deadline) {
  for (;;) {
    if (pass_hook_) pass_hook_();
    DeliverDue();
    if (!port_.open_) return vk::WaitEnd::kPortFailed;
    if (port_.BytesWaiting() >= count) return vk::WaitEnd::kReached;
    if (now_ >= deadline) return vk::WaitEnd::kTimedOut;
    Clock next = deadline;
    if (!in_flight_.empty()) next = std::min(next, in_flight_.begin()->first);
    now_ = std::max(now_, next);
  }
}

void InProcessHost::Idle(Clock duration) {
  const Clock until = now_ + duration;
  while (!in_flight_.empty() && in_flight_.begin()->first <= until) {
    now_ = std::max(now_, in_flight_.begin()->first);
    DeliverDue();
  }
  now_ = until;
}

void InProcessHost::DeliverDue() {
  while (!in_flight_.empty() && in_flight_.begin()->first <= now_) {
    const InFlight event = in_flight_.begin()->second;
    in_flight_.erase(in_flight_.begin());
    Deliver(event);
  }
}

void InProcessHost::Deliver(const InFlight& event) {
  if (event.to_receiver) {
    DeliverToReceiver(event);
  } else if (port_.open_) {
    port_.received_.push_back(event.byte);  // a closed port loses what arrives
  }
}

void InProcessHost::DeliverToReceiver(const InFlight& event) {
  if (receiver_.Unplugged()) {
    // Writing to a device that is gone: the port reports an error and closes.
    if (port_.open_) FailPort();
    return;
  }
  if (last_heard_ && now_ - *last_heard_ > kLineIdle) receiver_.LineIdle();
  last_heard_ = now_;
  const Answer answer = receiver_.Hear(event.byte, event.line_speed);
  Clock ready = now_ + answer.delay;
  for (std::uint8_t byte : answer.bytes) {
    from_receiver_free_ = std::max(ready, from_receiver_free_) + ByteTime(event.line_speed);
    in_flight_.emplace(from_receiver_free_, InFlight{false, event.line_speed, byte});
    ready = now_;
  }
}

}  // namespace vk::sim
