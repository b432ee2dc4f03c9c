#include "cli/PortUpdate.h"

#include <charconv>

#include "app/UpdateRun.h"
#include "cli/WatchedPort.h"
#include "flash/FlashProgrammer.h"
#include "app/MessageBox.h"
#include "link/RadioLink.h"
#include "link/platform/PortNames.h"
#include "link/platform/QtEventPump.h"
#include "link/platform/QtReplyTimer.h"

namespace vk::cli {
namespace {

// Lines below the top block 0xFF000..0xFFFFF, which only the service code
// opens to erasing and programming.
constexpr int kLastLineBelowTopBlock = 0xFEFF;

// The window's selections and displays on plain fields: the speed option the
// run selects, the port, the service code; progress goes to the watched port.
class PlainWindow : public WindowView, public PanelView {
 public:
  PlainWindow(int port_number, std::string service_code)
      : port_number_(port_number), service_code_(std::move(service_code)) {}

  int SelectedSpeedOption() const override { return speed_option_; }
  int CheckedPort() const override { return port_number_; }
  std::string PinText() const override { return service_code_; }
  int SelectedPinOption() const override { return 0; }
  void SetStatusText(const std::string&) override {}
  void SetProgress(int) override {}

  void SetButtonEnabled(std::string_view, bool) override {}
  void SetBusyPointer(bool) override {}
  void ShowProgressFromMinimum() override {}
  void HideProgress() override {}
  void SelectSpeedOption(int index) override { speed_option_ = index; }
  void SetPortReplyText(const std::string&) override {}

 private:
  int port_number_;
  std::string service_code_;
  int speed_option_ = static_cast<int>(kLineSpeeds.size()) - 1;
};

class BoxRecorder : public MessageBox {
 public:
  void Show(const Message& message) override { texts.push_back(message.text); }
  bool Ask(const Message&) override { return false; }  // the run asks nothing
  std::vector<std::string> texts;
};

int SpeedOption(int bits_per_second) {
  for (std::size_t option = 0; option < kLineSpeeds.size(); ++option) {
    if (kLineSpeeds[option].bits_per_second == bits_per_second) return static_cast<int>(option);
  }
  return static_cast<int>(kLineSpeeds.size()) - 1;
}

// The run's ending, read from the last box the window would show.
PortOutcome OutcomeOfBoxes(const std::vector<std::string>& boxes, bool loader_only) {
  static const std::vector<PortOutcome> kBoxOutcomes = {
      PortOutcome::kCompleted, PortOutcome::kFailedAfterIdentified, PortOutcome::kRegionError,
      PortOutcome::kNoAnswer, PortOutcome::kUnexpectedAnswer};
  if (boxes.empty()) return loader_only ? PortOutcome::kLoaderRunFailed : PortOutcome::kInternalError;
  for (const PortOutcome outcome : kBoxOutcomes) {
    if (TextOf(outcome).box == boxes.back()) return outcome;
  }
  return PortOutcome::kInternalError;
}

PortReport PortNotOpened(PortReport report, const std::string& cause) {
  report.outcome = PortOutcome::kPortNotOpened;
  report.cause = cause;
  return report;
}

}  // namespace

int PortNumberOf(const std::string& port) {
  constexpr std::string_view kPrefix = "COM";
  if (port.size() <= kPrefix.size() || port.compare(0, kPrefix.size(), kPrefix) != 0) return 0;
  int number = 0;
  const char* digits = port.data() + kPrefix.size();
  const auto [end, error] = std::from_chars(digits, port.data() + port.size(), number);
  if (error != std::errc{} || end != port.data() + port.size()) return 0;
  return number >= kFirstPortNumber && number <= kLastPortNumber ? number : 0;
}

int BlocksToProgram(const MemoryImage& image, bool service_code_entered) {
  const int last_line = service_code_entered ? MemoryImage::kLastLine : kLastLineBelowTopBlock;
  int blocks = 0;
  for (int first = MemoryImage::kFirstLine; first <= last_line; first += kProgramBlockLines) {
    for (int line = first; line < first + kProgramBlockLines; ++line) {
      if (image.LineUsed(line)) {
        ++blocks;
        break;
      }
    }
  }
  return blocks;
}

PortReport UpdatePort(const PortSettings& settings, const MemoryImage& image, StatusSink& sink) {
  PortReport report;
  report.port = settings.port;
  const int number = PortNumberOf(settings.port);
  if (number == 0) return PortNotOpened(report, settings.port + " is not one of COM1..COM16.");

  WatchedPort port(sink, BlocksToProgram(image, settings.service_code == kServiceCode));
  port.SetPortNumber(number);
  // Nothing is sent to a port that does not open.
  if (!port.Open()) {
    report.device = port.Device();
    const std::optional<PortFault> fault = port.LastFault();
    return PortNotOpened(report, fault ? PortFaultCause(*fault)
                                       : "Cannot open " + settings.port + ".");
  }
  port.Close();
  report.device = port.Device();

  QtReplyTimer timer;
  QtEventPump events;
  PlainWindow window(number, settings.service_code);
  BoxRecorder boxes;
  RadioLink link(port, timer, events, window);
  FlashProgrammer flash(link, image);
  UpdateRun run(link, flash, window, window, boxes);
  if (settings.loader_only) {
    window.SelectSpeedOption(SpeedOption(settings.loader_speed));
    run.RunUpdate(3);
  } else {
    run.StartSequence();
  }

  const PortStatus& status = port.Status();
  report.outcome = OutcomeOfBoxes(boxes.texts, settings.loader_only);
  report.boxes = boxes.texts;
  if (report.outcome != PortOutcome::kCompleted) report.cause = port.FaultCause();
  report.speed = port.AnsweredSpeed();
  report.region_answer = port.RegionAnswer();
  report.blocks_programmed = port.BlocksAccepted();
  report.blocks = status.blocks;
  report.refused_blocks = port.RefusedBlocks();
  report.duration = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - status.started);
  report.bytes_sent = status.bytes_sent;
  report.bytes_received = status.bytes_received;
  return report;
}

}  // namespace vk::cli
