// When a wait on the Qt serial port is woken by arriving bytes. A wait needs
// a count of bytes; waking it for each byte as it comes costs a wake-up of the
// thread per byte (about 5800 a second at 57600 bit/s from a UART without a
// FIFO), even when the driver holds back the event loop. So while many bytes
// are still missing, the port's read notification is off and a timer wakes
// the wait when, at the line speed, all but the last few can have come; for
// the last few the driver wakes it once they are all there. A line that
// stays silent is left to the driver too, so silence costs nothing either.
// A line found to deliver far faster than its speed (a pseudo-terminal
// written to at once) is left to the driver for the next 64 waits, and then
// looked at again.
#pragma once

#include <QTimer>
#include <chrono>

#include "link/LineSpeeds.h"
#include "port/WakeThreshold.h"

class QSerialPort;

namespace vk {

class ReceiveWakeUps {
 public:
  // The bytes before the awaited count that the driver, not the timer,
  // counts down: slack for a timer that fires late (4 ms at 57600 bit/s),
  // so that the last byte still wakes the wait at once.
  static constexpr int kDriverCounted = 24;
  // Waits left to the driver after the line was found to outrun its speed.
  static constexpr int kWaitsLeftAwake = 64;

  explicit ReceiveWakeUps(QSerialPort& port);

  // Called at every pass of a wait for `count` bytes at `speed`.
  void Await(int count, LineSpeed speed);
  // The wait is over: bytes the driver still holds go into the port's count.
  void End();
  // The port opened anew or rewrote its terminal settings.
  void Reset();

 private:
  using Clock = std::chrono::steady_clock;

  int BytesInDriver() const;
  bool OutranTheLine(int total, LineSpeed speed) const;
  void SetReadNotification(bool enabled);

  QSerialPort& port_;
  QTimer catch_up_;
  WakeThreshold threshold_;
  bool notification_off_ = false;
  // Bytes at the port and in the driver when the catch-up timer was last
  // armed; -1 before the first arming of a wait.
  int total_at_arming_ = -1;
  Clock::time_point armed_at_{};
  bool probed_ = false;   // the wait has had its first sleep
  bool probing_ = false;  // the sleep under way is the short first one
  int waits_left_awake_ = 0;
};

}  // namespace vk
