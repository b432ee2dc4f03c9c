// The status line's words and its estimate of the time left.
#include <gtest/gtest.h>

#include <functional>

#include "engine/RunStatus.h"

namespace vk {
namespace {

using std::chrono::microseconds;
using std::chrono::seconds;

// A block is its 1032-byte packet and 4-byte answer at 10 bits a byte.
TEST(TimeLeft, IsTheLineTimeOfTheBlocksStillToSend) {
  struct Row {
    int blocks_left;
    int bits_per_second;
    seconds expected;
  };
  const Row rows[] = {
      {476, 57600, seconds(86)},                      // 476 x 10360 bits = 85.6 s, rounded up
      {1, 57600, seconds(1)},                         // 0.18 s still shows as a second
      {10, 9600, seconds(11)},                        // 10.8 s
      {0, 57600, seconds(0)},    {5, 0, seconds(0)},  // no speed known: no estimate
  };
  for (const Row& row : rows) {
    EXPECT_EQ(TimeLeft(row.blocks_left, row.bits_per_second), row.expected)
        << row.blocks_left << " at " << row.bits_per_second;
  }
}

TEST(DurationText, MinutesAndSeconds) {
  EXPECT_EQ(DurationText(microseconds(400'000)), "0:00");
  EXPECT_EQ(DurationText(microseconds(44'600'000)), "0:45");
  EXPECT_EQ(DurationText(seconds(60)), "1:00");
  EXPECT_EQ(DurationText(seconds(92)), "1:32");
  EXPECT_EQ(DurationText(seconds(725)), "12:05");
}

// Each phase in the order a Start run meets them, its words, and whether
// closing then asks first.
TEST(RunStatus, NamesEachPhaseAndWhetherTheFlashIsWritten) {
  RunStatus status;
  struct Step {
    std::function<void()> event;
    const char* text;
    bool writes_flash;
  };
  const Step steps[] = {
      {[&] { status.Started(seconds(100)); }, "Starting", false},
      {[&] { status.SearchingSpeed(9600); }, "Trying 9600 bit/s", false},
      {[&] { status.TryingLoaderAt(57600); }, "Loader at 57600 bit/s", false},
      {[&] { status.SwitchingToLoader(); }, "Switching to loader", false},
      {[&] { status.Erasing(); }, "Erasing", true},
      {[&] { status.Writing(); }, "Writing", true},
      {[&] { status.Programming(0, 476, 57600); }, "Block 1/476, 1:26 left", true},
      {[&] { status.Programming(475, 476, 57600); }, "Block 476/476, 0:01 left", true},
      {[&] { status.Programming(476, 476, 57600); }, "Block 476/476, 0:00 left", true},
      {[&] { status.Finishing(); }, "Finishing", true},
      {[&] { status.Finished("Completed.", "COM1 (/dev/ttyUSB0)", seconds(192)); },
       "Completed. COM1 (/dev/ttyUSB0), 1:32", false},
  };
  for (const Step& step : steps) {
    step.event();
    EXPECT_EQ(status.Text(), step.text);
    EXPECT_EQ(status.WritesFlash(), step.writes_flash) << step.text;
  }
  EXPECT_EQ(status.Phase(), RunPhase::kIdle);
}

// The narrow window shows a shorter form where the whole line does not fit;
// the numbers and the outcome stay in every form.
TEST(RunStatus, ShorterFormsKeepTheNumbersAndTheOutcome) {
  RunStatus status;
  status.Started(seconds(100));
  EXPECT_TRUE(status.Line().shorter.empty());
  status.Programming(0, 476, 57600);
  EXPECT_EQ(status.Line().shorter, std::vector<std::string>{"1/476, 1:26 left"});
  status.Finished("Disconnect failed.", "COM16", seconds(192));
  EXPECT_EQ(status.Line(), (LineText{"Disconnect failed. COM16, 1:32",
                                     {"Disconnect failed. 1:32", "Disconnect failed."}}));
}

}  // namespace
}  // namespace vk
