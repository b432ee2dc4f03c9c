#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "port/QtEventPump.h"
#include "port/QtReplyTimer.h"
#include "tests/port/PtyTestSupport.h"

namespace vk {
namespace {

using namespace std::chrono_literals;

class QtTimerPumpTest : public ::testing::Test {
 protected:
  QtTimerPumpTest() { test::EnsureQtApplication(); }

  // Passes of the pump until the timer ticked, and the time they took.
  int PassesUntilTick(std::chrono::milliseconds* took) {
    QElapsedTimer clock;
    clock.start();
    int passes = 0;
    while (timer_.IsArmed() && clock.elapsed() < 2000) {
      pump_.ProcessPendingEvents();
      ++passes;
    }
    *took = std::chrono::milliseconds{clock.elapsed()};
    return passes;
  }

  QtReplyTimer timer_;
  QtEventPump pump_;
};

TEST_F(QtTimerPumpTest, IntervalStartsAtTenSecondsAndIsKept) {
  EXPECT_EQ(timer_.Interval(), 10000ms);
  EXPECT_FALSE(timer_.IsArmed());
  timer_.SetInterval(500ms);
  timer_.Arm();
  timer_.Disarm();
  EXPECT_EQ(timer_.Interval(), 500ms);
  EXPECT_FALSE(timer_.IsArmed());
}

TEST_F(QtTimerPumpTest, TickArrivesOnlyWhileEventsAreProcessed) {
  timer_.SetInterval(0ms);
  timer_.Arm();
  EXPECT_TRUE(timer_.IsArmed());  // due at once, but nothing has pumped yet
  pump_.ProcessPendingEvents();
  EXPECT_FALSE(timer_.IsArmed());
}

TEST_F(QtTimerPumpTest, WaitSleepsUntilTheTickInsteadOfSpinning) {
  timer_.SetInterval(60ms);
  timer_.Arm();
  std::chrono::milliseconds took{};
  const int passes = PassesUntilTick(&took);

  EXPECT_FALSE(timer_.IsArmed());
  EXPECT_GE(took, 60ms);
  EXPECT_LT(took, 1000ms);
  // A spinning pump would make thousands of passes in 60 ms.
  EXPECT_LE(passes, 3);
}

TEST_F(QtTimerPumpTest, ArmingAgainRestartsTheCountdown) {
  constexpr auto kInterval = 200ms;
  QElapsedTimer clock;
  clock.start();
  timer_.SetInterval(kInterval);
  timer_.Arm();
  test::PumpUntil([] { return false; }, 50ms);
  ASSERT_TRUE(timer_.IsArmed());
  const auto rearmed_at = std::chrono::milliseconds{clock.elapsed()};
  timer_.Arm();

  std::chrono::milliseconds ignored{};
  PassesUntilTick(&ignored);
  EXPECT_FALSE(timer_.IsArmed());
  // Measured from the first arming the tick would come at 200 ms.
  EXPECT_GE(std::chrono::milliseconds{clock.elapsed()}, rearmed_at + kInterval);
}

TEST_F(QtTimerPumpTest, PassReturnsEvenWhenNothingHappens) {
  QElapsedTimer clock;
  clock.start();
  pump_.ProcessPendingEvents();
  EXPECT_LT(clock.elapsed(), 1000);
}

}  // namespace
}  // namespace vk
