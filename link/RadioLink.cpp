// The serial-port steps every conversation repeats, the wait and the timed
// exchange.
#include "link/RadioLink.h"

#include <algorithm>

#include "link/Intervals.h"

namespace vk {

RadioLink::RadioLink(SerialPort& port, ReplyTimer& timer) : port_(port), timer_(timer) {}

void RadioLink::ApplyLinkSpeed(SpeedSet speeds) {
  // A speed the set excludes, such as 57600 under kTwoSpeeds, is not applied, so the port keeps
  // whatever speed it already runs at.
  if (Allows(speeds, settings_.speed)) port_.SetLineSpeed(settings_.speed);
}

bool RadioLink::EnsurePortOpen() {
  if (port_.IsOpen()) return true;
  port_.SetPortName(settings_.port);
  return port_.Open();
}

void RadioLink::ClosePortIfOpen() {
  if (port_.IsOpen()) port_.Close();
}

WaitEnd RadioLink::WaitForBytes(int count) {
  // With the timer disarmed there is no deadline to wait against, so the port is not even asked.
  if (!timer_.IsArmed()) return WaitEnd::kTimedOut;
  const WaitEnd end = port_.WaitForBytes(count, timer_.Deadline());
  // Expiring on a time-out lets the timer report that its deadline passed.
  if (end == WaitEnd::kTimedOut) timer_.Expire();
  return end;
}

WaitEnd RadioLink::AwaitReply(int threshold) {
  timer_.Arm();
  const WaitEnd end = WaitForBytes(threshold);
  timer_.Disarm();
  return end;
}

int RadioLink::ReadReply() {
  // The count is taken before the read, so bytes that arrive in between land in the buffer but not
  // in the count.
  const int count = port_.BytesWaiting();
  reply_buffer_ = TakeWaiting();
  return count;
}

Bytes RadioLink::TakeWaiting() {
  Bytes bytes = port_.ReadAll();
  if (!bytes.empty()) last_received_ = timer_.Now();
  return bytes;
}

bool RadioLink::Resynchronise() {
  // At 38400 bit/s, 1036 bytes take 10*1036*1000000/38400 = 269791 µs, so the line must be quiet
  // for about 319.8 ms; at 9600 bit/s, for about 1129 ms.
  const LinkTime quiet = LineTimeOf(kLongestReplyBytes, port_.Speed()) + kQuietMargin;
  const LinkTime give_up = timer_.Now() + kLongestResynchronisation;
  for (;;) {
    TakeWaiting();  // dropped: what an earlier exchange left on its way
    const LinkTime now = timer_.Now();
    // Giving up still returns true, so the following resend meets the noise and fails as such.
    if (!last_received_ || now >= give_up) return true;
    const LinkTime quiet_from = *last_received_ + quiet;
    if (now >= quiet_from) return true;
    // Waits until whichever comes first, the end of the quiet or the give-up time.
    switch (port_.WaitForBytes(1, std::min(quiet_from, give_up))) {
      case WaitEnd::kReached:
        continue;  // something came: the quiet starts again after it
      case WaitEnd::kTimedOut:
        return true;
      case WaitEnd::kPortFailed:
        ClosePortIfOpen();
        return false;
    }
  }
}

std::optional<int> RadioLink::TimedExchange(const std::string& command, int expected_count,
                                            SpeedSet speeds,
                                            std::optional<std::chrono::milliseconds> interval) {
  ApplyLinkSpeed(speeds);
  const Bytes text(command.begin(), command.end());
  // Reset before opening, so a failed open or a refused write reports nothing sent.
  last_sent_ = 0;
  last_opened_ = EnsurePortOpen();
  if (!last_opened_ || !port_.Write(text)) {
    ClosePortIfOpen();
    return std::nullopt;
  }
  last_sent_ = static_cast<int>(text.size());
  // Without an interval the timer keeps whatever interval was set last.
  if (interval) timer_.SetInterval(*interval);
  if (AwaitReply(expected_count) == WaitEnd::kPortFailed) {
    ClosePortIfOpen();
    return std::nullopt;
  }
  const int count = ReadReply();
  // The port is closed after every exchange, so the next one opens it afresh with the current
  // settings.
  ClosePortIfOpen();
  return count;
}

}  // namespace vk
