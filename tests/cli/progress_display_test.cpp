// Progress on standard error: outside a terminal one line per phase and port
// and per tenth of the blocks (not per block), on a terminal every port's
// line redrawn in place; the log file's lines flushed and a failed write said.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

#include "cli/ProgressDisplay.h"

namespace vk::cli {
namespace {

// A FILE* whose text the test reads back.
class MemoryStream {
 public:
  MemoryStream() : stream_(::open_memstream(&buffer_, &size_)) {}
  ~MemoryStream() {
    std::fclose(stream_);
    std::free(buffer_);
  }
  std::FILE* Stream() { return stream_; }
  // Without flushing: what the display itself flushed.
  std::string Text() const { return std::string(buffer_, size_); }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

PortStatus At(PortPhase phase, int speed = 57600, int block = 0, int blocks = 3) {
  PortStatus status;
  status.phase = phase;
  status.speed = speed;
  status.block = block;
  status.blocks = blocks;
  return status;
}

TEST(ProgressDisplayTest, PhaseLinesOnePerPhaseAndSpeedNotPerBlock) {
  MemoryStream out;
  auto display = MakeProgressDisplay(out.Stream(), {"COM1", "COM2"}, ProgressStyle::kPhaseLines);
  display->Show(0, At(PortPhase::kSearchingSpeed, 9600));
  display->Show(1, At(PortPhase::kSearchingSpeed, 9600));
  display->Show(0, At(PortPhase::kSearchingSpeed, 38400));
  display->Show(0, At(PortPhase::kProgramming, 38400, 0, 494));
  display->Show(0, At(PortPhase::kProgramming, 38400, 1, 494));
  display->Show(0, At(PortPhase::kProgramming, 38400, 2, 494));
  PortStatus ended = At(PortPhase::kEnded);
  ended.outcome = PortOutcome::kCompleted;
  display->Show(0, ended);

  EXPECT_EQ(out.Text(),
            "COM1           identifying          at 9600 bit/s\n"
            "COM2           identifying          at 9600 bit/s\n"
            "COM1           identifying          at 38400 bit/s\n"
            "COM1           programming          block 0/494   0%\n"
            "COM1           ended                Completed.\n");
}

// 90 s of programming at 57600 bit/s, 9 minutes at 9600: a pipe hears of it
// at every tenth, not only when the phase ends.
TEST(ProgressDisplayTest, PhaseLinesAtEveryTenthOfTheBlocks) {
  MemoryStream out;
  auto display = MakeProgressDisplay(out.Stream(), {"COM1"}, ProgressStyle::kPhaseLines);
  constexpr int kBlocks = 494;
  for (int block = 0; block <= kBlocks; ++block)
    display->Show(0, At(PortPhase::kProgramming, 57600, block, kBlocks));

  const std::string text = out.Text();
  const std::regex percent(R"(block (\d+)/494 +(\d+)%)");
  std::vector<int> percents;
  for (auto match = std::sregex_iterator(text.begin(), text.end(), percent);
       match != std::sregex_iterator(); ++match)
    percents.push_back(std::stoi((*match)[2]));
  EXPECT_EQ(percents, (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100})) << text;
}

TEST(ProgressDisplayTest, TerminalRedrawsEveryPortsLineInPlace) {
  MemoryStream out;
  auto display = MakeProgressDisplay(out.Stream(), {"COM1", "COM2"}, ProgressStyle::kRedrawnLines);
  display->Show(0, At(PortPhase::kSearchingSpeed, 9600));
  display->Show(1, At(PortPhase::kErasing));

  EXPECT_EQ(out.Text(),
            "\r\x1b[KCOM1           identifying          at 9600 bit/s\n"
            "\r\x1b[KCOM2           waiting\n"
            "\x1b[2A"
            "\r\x1b[KCOM1           identifying          at 9600 bit/s\n"
            "\r\x1b[KCOM2           erasing              at 57600 bit/s\n");
}

// A note about the run goes below the ports' lines, which start afresh under
// it instead of being drawn over it.
TEST(ProgressDisplayTest, AnAnnouncementOnATerminalMovesTheLinesBelowIt) {
  MemoryStream out;
  auto display = MakeProgressDisplay(out.Stream(), {"COM1"}, ProgressStyle::kRedrawnLines);
  display->Show(0, At(PortPhase::kErasing));
  display->Announce("stopping");
  display->Show(0, At(PortPhase::kProgramming));

  EXPECT_EQ(out.Text(),
            "\r\x1b[KCOM1           erasing              at 57600 bit/s\n"
            "\r\x1b[Kstopping\n"
            "\r\x1b[KCOM1           erasing              at 57600 bit/s\n"
            "\x1b[1A"
            "\r\x1b[KCOM1           programming          block 0/3   0%\n");
}

TEST(ProgressDisplayTest, LogLinesCarryTheTimeAndThePort) {
  MemoryStream out;
  auto display = MakeProgressDisplay(out.Stream(), {"COM1"}, ProgressStyle::kTimedPhaseLines);
  display->Note(0, "outcome: Completed. after 0:01");
  EXPECT_TRUE(std::regex_match(
      out.Text(),
      std::regex(
          R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} COM1: outcome: Completed\. after 0:01\n)")))
      << out.Text();
  EXPECT_EQ(display->WriteError(), std::nullopt);
}

TEST(ProgressDisplayTest, ALogThatCannotBeWrittenSaysWhy) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  auto display = MakeProgressDisplay(full, {"COM1"}, ProgressStyle::kTimedPhaseLines);
  display->Note(0, "==== update - vk-n52");
  EXPECT_EQ(display->WriteError(), "No space left on device");
  std::fclose(full);
}

}  // namespace
}  // namespace vk::cli
