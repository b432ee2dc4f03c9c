// The reply timer on a clock the test moves: the deadline counts from the
// latest arming, and only a wait that runs into it expires the timer.
#include <gtest/gtest.h>

#include "link/ReplyTimer.h"

namespace vk {
namespace {

using namespace std::chrono_literals;

struct HandClock : LinkClock {
  LinkTime Now() const override { return now; }
  LinkTime now{0};
};

TEST(ReplyTimer, DeadlineCountsFromTheLatestArmingWithTheIntervalInForce) {
  HandClock clock;
  ReplyTimer timer(clock);
  EXPECT_EQ(timer.Interval(), 10000ms) << "before any procedure";
  EXPECT_FALSE(timer.IsArmed());

  timer.SetInterval(1500ms);
  clock.now = 200ms;
  timer.Arm();
  EXPECT_EQ(timer.Deadline(), 1700ms);
  clock.now = 900ms;
  timer.Arm();
  EXPECT_EQ(timer.Deadline(), 2400ms) << "arming again restarts the countdown";

  timer.SetInterval(500ms);
  EXPECT_EQ(timer.Deadline(), 2400ms) << "a new interval applies from the next arming";
  EXPECT_TRUE(timer.IsArmed());
}

TEST(ReplyTimer, OnlyAnExpiryCountsAsATimeOut) {
  HandClock clock;
  ReplyTimer timer(clock);
  timer.Arm();
  timer.Disarm();
  EXPECT_EQ(timer.TimeOuts(), 0);
  timer.Arm();
  timer.Expire();
  EXPECT_FALSE(timer.IsArmed());
  EXPECT_EQ(timer.TimeOuts(), 1);
}

}  // namespace
}  // namespace vk
