// How a wait for a count of bytes sleeps. Waking for each byte as it comes
// costs a wake-up of the thread per byte (about 5800 a second at 57600 bit/s
// from a UART without a FIFO). So while many bytes are still missing, the
// wait sleeps until, at the line speed, all but the last few can have come,
// and wakes for each byte only for those last few. A line that stays silent
// is left to the system to wake for its first byte, so silence costs nothing
// either. The first sleep of a wait is short: a line found to deliver far
// faster than its speed (a pseudo-terminal written to at once) wakes for
// every arrival during the next 64 waits, and is then looked at again.
#pragma once

#include <chrono>
#include <optional>

#include "link/LineSpeeds.h"

namespace vk {

class WakePlan {
 public:
  using Clock = std::chrono::steady_clock;

  // The bytes before the awaited count that wake the wait one by one: slack
  // for a sleep that ends late (4 ms at 57600 bit/s), so that the last byte
  // still ends the wait at once.
  static constexpr int kLastFew = 24;
  // The first sleep of a wait, in which a line that outruns its speed shows.
  static constexpr std::chrono::milliseconds kProbe{5};
  // No sleep is longer: a wait for "everything" (the settling wait) looks
  // this often whether anything came.
  static constexpr std::chrono::milliseconds kLongestSleep{1000};
  // Waits that wake for every arrival once the line outran its speed.
  static constexpr int kWaitsLeftAwake = 64;

  // The next sleep of a wait for `count` bytes, `arrived` of them there at
  // `now`: a time to sleep without waking for bytes, or nullopt to sleep
  // until a byte comes. The caller ends the sleep at its deadline anyway.
  std::optional<std::chrono::microseconds> NextSleep(int count, int arrived, LineSpeed speed,
                                                     Clock::time_point now);
  // A sleep ended at `now` with `arrived` bytes there (also when they end the
  // wait: a line that outruns its speed shows just so).
  void Woke(int arrived, LineSpeed speed, Clock::time_point now);
  // The wait is over.
  void EndWait();
  // The line opened anew or changed its speed.
  void Reset();

 private:
  bool OutranTheLine(int arrived, LineSpeed speed, Clock::time_point now) const;

  // Bytes there when the last timed sleep began; -1 before the first one of
  // a wait.
  int arrived_at_sleep_ = -1;
  Clock::time_point slept_at_{};
  bool probed_ = false;   // the wait has had its first sleep
  bool probing_ = false;  // the sleep under way is the short first one
  int waits_left_awake_ = 0;
};

}  // namespace vk
