// How a wait for bytes sleeps: timed sleeps at the line speed while many
// bytes are missing, a wake-up per byte only for the last few, none on a
// silent line, and a line that outruns its speed is not slept on.
#include <gtest/gtest.h>

#include <limits>

#include "port/LineTime.h"
#include "port/WakePlan.h"

namespace vk {
namespace {

using namespace std::chrono_literals;
using Sleep = std::optional<std::chrono::microseconds>;

constexpr LineSpeed kSpeed = LineSpeed::k57600;
constexpr int kEchoAndAnswer = 1036;
const WakePlan::Clock::time_point kStart{};

TEST(WakePlanTest, PacedReplySleepsAtTheLineSpeedThenWakesForTheLastFew) {
  WakePlan plan;
  EXPECT_EQ(plan.NextSleep(kEchoAndAnswer, 0, kSpeed, kStart), Sleep{WakePlan::kProbe});
  // 28 bytes in 5 ms is the line's own pace.
  plan.Woke(28, kSpeed, kStart + 5ms);
  EXPECT_EQ(plan.NextSleep(kEchoAndAnswer, 28, kSpeed, kStart + 5ms),
            Sleep{LineTime(kEchoAndAnswer - 28 - WakePlan::kLastFew, kSpeed)});
  EXPECT_EQ(
      plan.NextSleep(kEchoAndAnswer, kEchoAndAnswer - WakePlan::kLastFew, kSpeed, kStart + 180ms),
      std::nullopt);
}

TEST(WakePlanTest, SilentLineIsLeftToTheSystemUntilBytesComeAgain) {
  WakePlan plan;
  EXPECT_EQ(plan.NextSleep(kEchoAndAnswer, 0, kSpeed, kStart), Sleep{WakePlan::kProbe});
  plan.Woke(0, kSpeed, kStart + 5ms);
  EXPECT_EQ(plan.NextSleep(kEchoAndAnswer, 0, kSpeed, kStart + 5ms), std::nullopt);
  // A first byte after the silence: timed sleeps again, without a new probe.
  EXPECT_EQ(plan.NextSleep(kEchoAndAnswer, 1, kSpeed, kStart + 3s),
            Sleep{LineTime(kEchoAndAnswer - 1 - WakePlan::kLastFew, kSpeed)});
}

TEST(WakePlanTest, LineThatOutrunsItsSpeedIsNotSleptOnForTheNextWaits) {
  WakePlan plan;
  EXPECT_EQ(plan.NextSleep(kEchoAndAnswer, 0, kSpeed, kStart), Sleep{WakePlan::kProbe});
  // The whole reply in 5 ms, 36 times what 57600 bit/s carries: the wait ends.
  plan.Woke(kEchoAndAnswer, kSpeed, kStart + 5ms);
  plan.EndWait();
  for (int wait = 1; wait < WakePlan::kWaitsLeftAwake; ++wait) {
    EXPECT_EQ(plan.NextSleep(kEchoAndAnswer, 0, kSpeed, kStart + 1s), std::nullopt) << wait;
    plan.EndWait();
  }
  EXPECT_EQ(plan.NextSleep(kEchoAndAnswer, 0, kSpeed, kStart + 2s), Sleep{WakePlan::kProbe});

  plan.Woke(600, kSpeed, kStart + 2s + 5ms);
  EXPECT_EQ(plan.NextSleep(kEchoAndAnswer, 600, kSpeed, kStart + 2s + 5ms), std::nullopt);
  plan.Reset();  // a new line is looked at afresh
  EXPECT_EQ(plan.NextSleep(kEchoAndAnswer, 0, kSpeed, kStart + 3s), Sleep{WakePlan::kProbe});
}

TEST(WakePlanTest, WaitForEverythingLooksOnceASecond) {
  WakePlan plan;
  constexpr int kEverything = std::numeric_limits<int>::max();
  EXPECT_EQ(plan.NextSleep(kEverything, 0, LineSpeed::k9600, kStart), Sleep{WakePlan::kProbe});
  plan.Woke(3, LineSpeed::k9600, kStart + 5ms);
  EXPECT_EQ(plan.NextSleep(kEverything, 3, LineSpeed::k9600, kStart + 5ms),
            Sleep{WakePlan::kLongestSleep});
}

TEST(WakePlanTest, ShortCountWakesForEachByteFromTheStart) {
  WakePlan plan;
  EXPECT_EQ(plan.NextSleep(WakePlan::kLastFew, 0, kSpeed, kStart), std::nullopt);
}

}  // namespace
}  // namespace vk
