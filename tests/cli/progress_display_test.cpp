// Progress on standard error: outside a terminal one line per phase and port
// (not per block), on a terminal every port's line redrawn in place.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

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
  std::string Text() {
    std::fflush(stream_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

PortStatus At(PortPhase phase, int speed = 57600, int block = 0) {
  PortStatus status;
  status.phase = phase;
  status.speed = speed;
  status.block = block;
  status.blocks = 3;
  return status;
}

TEST(ProgressDisplayTest, PhaseLinesOnePerPhaseAndSpeedNotPerBlock) {
  MemoryStream out;
  auto display = MakeProgressDisplay(out.Stream(), {"COM1", "COM2"}, ProgressStyle::kPhaseLines);
  display->Show(0, At(PortPhase::kSearchingSpeed, 9600));
  display->Show(1, At(PortPhase::kSearchingSpeed, 9600));
  display->Show(0, At(PortPhase::kSearchingSpeed, 38400));
  display->Show(0, At(PortPhase::kProgramming, 38400, 0));
  display->Show(0, At(PortPhase::kProgramming, 38400, 1));
  display->Show(0, At(PortPhase::kProgramming, 38400, 2));
  PortStatus ended = At(PortPhase::kEnded);
  ended.outcome = PortOutcome::kCompleted;
  display->Show(0, ended);

  EXPECT_EQ(out.Text(),
            "COM1           identifying          at 9600 bit/s\n"
            "COM2           identifying          at 9600 bit/s\n"
            "COM1           identifying          at 38400 bit/s\n"
            "COM1           programming          block 0/3   0%\n"
            "COM1           ended                Completed.\n");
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

}  // namespace
}  // namespace vk::cli
