#include "cli/ProgressDisplay.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <QDateTime>

#include "cli/ProgressLine.h"

namespace vk::cli {
namespace {

// Cursor up n lines; clear to the end of the line.
constexpr char kCursorUp[] = "\x1b[%zuA";
constexpr char kClearLine[] = "\r\x1b[K";

// A block takes a fraction of a second; redrawing every port's line more
// often than this shows nothing new.
constexpr auto kRedrawInterval = std::chrono::milliseconds{100};

// Columns of the terminal, so that no line wraps and moves the redraw off
// its place; 0 when unknown.
std::size_t TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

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

std::string TimeOfDay() {
  return QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toStdString() + " ";
}

class PhaseLog : public ProgressDisplay {
 public:
  PhaseLog(std::FILE* stream, std::vector<std::string> ports, bool timed)
      : stream_(stream), ports_(std::move(ports)), timed_(timed), last_(ports_.size()) {}

  // A new phase, or the same phase at another speed (the speed search).
  void Show(std::size_t port_index, const PortStatus& status) override {
    PortStatus& last = last_[port_index];
    const bool news = !logged_any_[port_index] || status.phase != last.phase ||
                      (status.phase != PortPhase::kProgramming && status.speed != last.speed);
    last = status;
    if (!news) return;
    logged_any_[port_index] = true;
    const std::string time = timed_ ? TimeOfDay() : std::string();
    std::fprintf(stream_, "%s%s\n", time.c_str(),
                 ProgressLine(ports_[port_index], status, Clock::now()).c_str());
    std::fflush(stream_);
  }

  void Note(std::size_t port_index, const std::string& line) override {
    if (!timed_) return;
    std::fprintf(stream_, "%s%s: %s\n", TimeOfDay().c_str(), ports_[port_index].c_str(),
                 line.c_str());
  }

 private:
  std::FILE* stream_;
  std::vector<std::string> ports_;
  bool timed_;
  std::vector<PortStatus> last_;
  std::vector<bool> logged_any_ = std::vector<bool>(ports_.size());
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
