#include <gtest/gtest.h>

#include "sim/pty/GapLog.h"

namespace vk::sim {
namespace {

using namespace std::chrono_literals;

TEST(GapLogTest, SummaryGivesCountMedianP99AndLargestPerKind) {
  GapLog log;
  // 1..100 ms in shuffled order: the median is the 50th, the 99th
  // percentile the 99th smallest.
  for (int i = 0; i < 100; ++i) log.Record(GapKind::kTurnaround, ((i * 37) % 100 + 1) * 1ms);
  log.Record(GapKind::kPiecePause, 250us);
  EXPECT_EQ(log.Summary(),
            "turnaround count=100 median_us=50000 p99_us=99000 max_us=100000 over_5ms=95\n"
            "piece-pause count=1 median_us=250 p99_us=250 max_us=250 over_5ms=0\n"
            "receiver-wake-late count=0\n");
}

}  // namespace
}  // namespace vk::sim
