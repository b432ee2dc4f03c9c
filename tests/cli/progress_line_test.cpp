// The terminal line of one port: the phase, and while programming block k of
// n, percent, bytes per second and time left, from the times it is given.
#include <gtest/gtest.h>

#include "cli/ProgressLine.h"

namespace vk::cli {
namespace {

using namespace std::chrono_literals;

TEST(ProgressLineTest, EachPhaseShowsWhatMatters) {
  const Clock::time_point start{};
  PortStatus programming;
  programming.phase = PortPhase::kProgramming;
  programming.blocks = 400;
  programming.block = 100;
  programming.programming_started = start;
  programming.bytes_sent_before_programming = 1000;
  programming.bytes_sent = 1000 + 100 * 1032;
  PortStatus identifying;
  identifying.phase = PortPhase::kSearchingSpeed;
  identifying.speed = 38400;
  PortStatus first_block = programming;
  first_block.block = 0;
  PortStatus ended;
  ended.phase = PortPhase::kEnded;
  ended.outcome = PortOutcome::kRegionError;

  struct Row {
    const char* name;
    PortStatus status;
    std::string line;
  };
  const Row rows[] = {
      {"identifying at a speed", identifying, "COM1           identifying          at 38400 bit/s"},
      // 103200 bytes in 20 s; 300 blocks left at 0.2 s each.
      {"programming", programming,
       "COM1           programming          block 100/400  25%  5.2 kB/s  1:00 left"},
      {"no rate before the first block", first_block,
       "COM1           programming          block 0/400   0%"},
      {"ended with the window's box", ended, "COM1           ended                Region error"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ProgressLine("COM1", row.status, start + 20s), row.line);
  }
}

}  // namespace
}  // namespace vk::cli
