#include "cli/ProgressDisplay.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>

#include "cli/ProgressLine.h"
#include "engine/LogFile.h"

namespace vk::cli {
namespace {

// Cursor up n lines; clear to the end of the line.
constexpr char kCursorUp[] = "\x1b[%zuA";
constexpr char kClearLine[] = "\r\x1b[K";

// A block takes a fraction of a second; redrawing every port's line more
// often than this shows nothing new.
constexpr auto kRedrawInterval = std::chrono::milliseconds{100};

// Without a terminal, programming writes a line each time another tenth of
// the blocks is done.
constexpr int kProgressSteps = 10;

// Columns of the terminal, so that no line wraps and moves the redraw off
// its place; 0 when unknown.
#ifdef _WIN32
std::size_t TerminalColumns(std::FILE* stream) {
  const auto console = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) return 0;
  return static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1);
}
#else
std::size_t TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}
#endif

class RedrawnLines : public ProgressDisplay {
 public:
  RedrawnLines(std::FILE* stream, std::vector<std::string> ports)
      : stream_(stream), ports_(std::move(ports)), statuses_(ports_.size()) {}

  // A new phase is drawn at once, so the last state of every port shows.
  void Show(std::size_t port_index, const PortStatus& status) override {
    const bool new_phase = status.phase != statuses_[port_index].phase;
    statuses_[port_index] = status;
    const Clock::time_point now = Clock::now();
    if (drawn_ && !new_phase && now - last_drawn_ < kRedrawInterval) return;
    Draw(now);
  }

  // Below the ports' lines, which are then drawn afresh under it.
  void Announce(const std::string& line) override {
    std::fprintf(stream_, "%s%s\n", kClearLine, line.c_str());
    drawn_ = false;
    Draw(Clock::now());
  }

 private:
  void Draw(Clock::time_point now) {
    if (drawn_) std::fprintf(stream_, kCursorUp, ports_.size());
    const std::size_t columns = TerminalColumns(stream_);
    for (std::size_t index = 0; index < ports_.size(); ++index) {
      std::string line = ProgressLine(ports_[index], statuses_[index], now);
      if (columns > 1 && line.size() >= columns) line.resize(columns - 1);
      std::fprintf(stream_, "%s%s\n", kClearLine, line.c_str());
    }
    std::fflush(stream_);
    drawn_ = true;
    last_drawn_ = now;
  }

  std::FILE* stream_;
  std::vector<std::string> ports_;
  std::vector<PortStatus> statuses_;
  bool drawn_ = false;
  Clock::time_point last_drawn_{};
};

// "2026-12-13T14:03:27.512 ".
std::string TimeOfDay() {
  const LocalTime now = LocalNow();
  const std::chrono::hh_mm_ss time(now.since_midnight);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d ",
                static_cast<int>(now.day.year()), static_cast<unsigned>(now.day.month()),
                static_cast<unsigned>(now.day.day()), static_cast<int>(time.hours().count()),
                static_cast<int>(time.minutes().count()), static_cast<int>(time.seconds().count()),
                static_cast<int>(time.subseconds().count()));
  return text;
}

// The tenth of the blocks a programming status has reached.
int ProgressStep(const PortStatus& status) {
  return status.blocks > 0 ? status.block * kProgressSteps / status.blocks : 0;
}

class PhaseLog : public ProgressDisplay {
 public:
  PhaseLog(std::FILE* stream, std::vector<std::string> ports, bool timed)
      : stream_(stream), ports_(std::move(ports)), timed_(timed), last_(ports_.size()) {}

  // A new phase, the same phase at another speed (the speed search), or
  // another tenth of the blocks programmed.
  void Show(std::size_t port_index, const PortStatus& status) override {
    PortStatus& last = last_[port_index];
    const bool programming = status.phase == PortPhase::kProgramming;
    const bool news = !logged_any_[port_index] || status.phase != last.phase ||
                      (!programming && status.speed != last.speed) ||
                      (programming && ProgressStep(status) != ProgressStep(last));
    if (!news) return;
    last = status;
    logged_any_[port_index] = true;
    WriteLine(ProgressLine(ports_[port_index], status, Clock::now()));
  }

  void Note(std::size_t port_index, const std::string& line) override {
    if (timed_) WriteLine(ports_[port_index] + ": " + line);
  }

  void Announce(const std::string& line) override { WriteLine(line); }

  std::optional<std::string> WriteError() const override { return write_error_; }

 private:
  // Flushed at once, so that a program stopped or killed leaves whole lines.
  void WriteLine(const std::string& line) {
    if (write_error_) return;
    const std::string text = (timed_ ? TimeOfDay() : std::string()) + line + "\n";
    if (std::fputs(text.c_str(), stream_) < 0 || std::fflush(stream_) != 0)
      write_error_ = std::strerror(errno);
  }

  std::FILE* stream_;
  std::vector<std::string> ports_;
  bool timed_;
  std::vector<PortStatus> last_;  // as last written
  std::vector<bool> logged_any_ = std::vector<bool>(ports_.size());
  std::optional<std::string> write_error_;
};

}  // namespace

std::unique_ptr<ProgressDisplay> MakeProgressDisplay(std::FILE* stream,
                                                     std::vector<std::string> ports,
                                                     ProgressStyle style) {
  if (style == ProgressStyle::kRedrawnLines)
    return std::make_unique<RedrawnLines>(stream, std::move(ports));
  return std::make_unique<PhaseLog>(stream, std::move(ports),
                                    style == ProgressStyle::kTimedPhaseLines);
}

}  // namespace vk::cli
