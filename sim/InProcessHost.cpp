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
      timer_(*this),
      events_(*this) {}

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

// --- timer ---

void SimulatedTimer::Arm() {
  armed_ = true;
  deadline_ = host_.now_ + interval_;
}

std::chrono::microseconds SimulatedTimer::Now() const { return host_.now_; }

// --- event pump ---

void SimulatedEventPump::ProcessPendingEvents() { host_.Pass(); }

std::optional<Clock> InProcessHost::NextDue() const {
  std::optional<Clock> next;
  if (!in_flight_.empty()) next = in_flight_.begin()->first;
  if (timer_.armed_ && (!next || timer_.deadline_ < *next)) next = timer_.deadline_;
  return next;
}

// Handles everything due now; when nothing is, jumps to the next due time
// first. Bytes go before the tick of the same instant, so a reply whose last
// byte arrives with the tick still counts.
void InProcessHost::Pass() {
  if (pass_hook_) pass_hook_();
  const auto next = NextDue();
  if (!next) return;
  now_ = std::max(now_, *next);
  while (!in_flight_.empty() && in_flight_.begin()->first <= now_) {
    const InFlight event = in_flight_.begin()->second;
    in_flight_.erase(in_flight_.begin());
    Deliver(event);
  }
  if (timer_.armed_ && timer_.deadline_ <= now_) {
    timer_.armed_ = false;
    ++ticks_;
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
