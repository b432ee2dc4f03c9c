#include "port/ReceiveWakeUps.h"

#include <QSerialPort>
#include <QSocketNotifier>
#include <algorithm>
#include <chrono>

#ifndef _WIN32
#include <sys/ioctl.h>
#endif

namespace vk {
namespace {

constexpr long long kBitsPerByte = 10;
// A wait for more than this (a settling wait for "everything") sleeps in
// steps of it, waking only to see whether anything came.
constexpr std::chrono::milliseconds kLongestCatchUp{1000};
constexpr std::chrono::milliseconds kProbe{5};

// Whole milliseconds, rounded down: the timer must not sleep past the bytes.
std::chrono::milliseconds ByteTimes(int bytes, LineSpeed speed) {
  const long long millis = kBitsPerByte * 1000LL * bytes / BitsPerSecond(speed);
  return std::min(std::chrono::milliseconds{millis}, kLongestCatchUp);
}

}  // namespace

ReceiveWakeUps::ReceiveWakeUps(QSerialPort& port) : port_(port) {
  catch_up_.setSingleShot(true);
  catch_up_.setTimerType(Qt::PreciseTimer);
}

#ifndef _WIN32

int ReceiveWakeUps::BytesInDriver() const {
  int waiting = 0;
  if (::ioctl(port_.handle(), FIONREAD, &waiting) != 0) return 0;
  return waiting;
}

void ReceiveWakeUps::Await(int count, LineSpeed speed) {
  if (catch_up_.isActive()) return;  // asleep until the bytes can be there
  const int buffered = static_cast<int>(port_.bytesAvailable());
  const int total = buffered + BytesInDriver();
  const int missing = count - total;
  if (probing_ && OutranTheLine(total, speed)) waits_left_awake_ = kWaitsLeftAwake;
  probing_ = false;
  // Bytes came since the last arming (or none was armed yet): they keep
  // coming at the line speed, so sleep until all but the last few can be in.
  if (missing > kDriverCounted && total != total_at_arming_ && waits_left_awake_ == 0) {
    SetReadNotification(false);
    total_at_arming_ = total;
    armed_at_ = Clock::now();
    // The first sleep of a wait is short: bytes that outrun the line show
    // within it.
    const auto sleep = ByteTimes(missing - kDriverCounted, speed);
    probing_ = !probed_ && sleep > kProbe;
    catch_up_.start(probing_ ? kProbe : sleep);
    probed_ = true;
    return;
  }
  SetReadNotification(true);
  threshold_.Set(static_cast<int>(port_.handle()), count - buffered);
}

// Far more bytes came during the short first sleep than the line speed lets
// through: the line is no real line (a pseudo-terminal written to at once),
// and sleeping would only delay. The margin covers a sender that fell behind
// and sends what is overdue at once: 64 bytes are 11 ms at 57600 bit/s.
bool ReceiveWakeUps::OutranTheLine(int total, LineSpeed speed) const {
  constexpr int kMargin = 64;
  const auto slept =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - armed_at_);
  const long long possible = slept.count() * BitsPerSecond(speed) / (kBitsPerByte * 1'000'000LL);
  return total - total_at_arming_ > possible + kMargin;
}

void ReceiveWakeUps::End() {
  catch_up_.stop();
  total_at_arming_ = -1;
  probed_ = false;
  probing_ = false;
  if (waits_left_awake_ > 0) --waits_left_awake_;
  SetReadNotification(true);
  const bool held_back = threshold_.Holding() || BytesInDriver() > 0;
  threshold_.Set(static_cast<int>(port_.handle()), 0);
  // Each read takes at most one chunk of what the driver holds.
  if (held_back) {
    while (port_.waitForReadyRead(0)) {
    }
  }
}

#else

int ReceiveWakeUps::BytesInDriver() const { return 0; }
bool ReceiveWakeUps::OutranTheLine(int, LineSpeed) const { return false; }
void ReceiveWakeUps::Await(int, LineSpeed) {}
void ReceiveWakeUps::End() {}

#endif

void ReceiveWakeUps::Reset() {
  catch_up_.stop();
  total_at_arming_ = -1;
  probed_ = false;
  probing_ = false;
  waits_left_awake_ = 0;
  notification_off_ = false;
  threshold_.Forget();
}

// QSerialPort reads whenever its read notifier fires; it keeps the notifier
// as a child and turns it on again itself whenever it is read from.
void ReceiveWakeUps::SetReadNotification(bool enabled) {
  if (enabled == !notification_off_) return;
  for (QSocketNotifier* notifier : port_.findChildren<QSocketNotifier*>()) {
    if (notifier->type() == QSocketNotifier::Read) notifier->setEnabled(enabled);
  }
  notification_off_ = !enabled;
}

}  // namespace vk
