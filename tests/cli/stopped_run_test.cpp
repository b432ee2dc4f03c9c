// A run stopped between two exchanges, against the simulated receiver: once
// the stop is asked nothing more goes to the receiver, and what it was left
// in, with the command that goes on from there, follows from how far the run
// got.
#include <gtest/gtest.h>

#include "cli/EngineWatcher.h"
#include "cli/StoppableEvents.h"
#include "cli/StoppedRun.h"
#include "engine/UpdateRun.h"
#include "flash/LoaderPacket.h"
#include "tests/support/SimulatedRig.h"

namespace vk::cli {
namespace {

// Drops every status and log line, so the test sees only what the watcher and the simulated
// receiver record.
class NoSink : public StatusSink {
 public:
  void Publish(const PortStatus&) override {}
  void Log(const std::string&) override {}
};

// Asks the stop once the `count`-th exchange whose name starts with `name`
// is done, and notes how much had gone to the receiver then.
class StopAfter : public EngineWatcher {
 public:
  StopAfter(StatusSink& sink, StopRequest& stop, std::string name, int count,
            const sim::InProcessHost& host)
      : EngineWatcher(sink), stop_(stop), name_(std::move(name)), count_(count), host_(host) {}

  // Passes the exchange to the base first, whose Progress() the test reads afterwards; then counts
  // only exchanges whose names start with name_, so "program block" with a count of 2 asks the
  // stop right after the second block.
  void ExchangeDone(const ExchangeRecord& exchange) override {
    EngineWatcher::ExchangeDone(exchange);
    // Because of the short-circuit, seen_ grows only on matching names; once it passes count_, the
    // equality fails, so the stop is asked once.
    if (!exchange.name.starts_with(name_) || ++seen_ != count_) return;
    stop_.Ask();
    // A snapshot of the host's writes at the moment of asking; the test compares it with the final
    // count to prove nothing more went out.
    writes_when_asked_ = host_.Writes().size();
  }
  std::size_t WritesWhenAsked() const { return writes_when_asked_; }

 private:
  StopRequest& stop_;
  std::string name_;
  int count_;
  const sim::InProcessHost& host_;
  int seen_ = 0;
  std::size_t writes_when_asked_ = 0;
};

// Three program blocks' worth of data.
void FillThreeBlocks(MemoryImage& image) {
  // One byte, 0x5A, at offset 0 of the first line of each block, block k starting k *
  // kProgramBlockLines lines after the first, gives the run exactly three blocks to program.
  for (int block = 0; block < 3; ++block)
    image.Store(MemoryImage::kFirstLine + block * kProgramBlockLines, 0, 0x5A);
}

struct StopRow {
  const char* name;
  sim::ReceiverOptions receiver;
  const char* stop_after;  // exchange name
  int count;
  bool left_in_loader;
  // Counts the erase as one packet and each written block as one more: a stop after the second
  // block gives 1 + 2 = 3.
  int packets_accepted;  // erase, program blocks
  RunOptions options;
  std::string cause;
};

// gtest prints a parameter through PrintTo; only the row's name is shown.
void PrintTo(const StopRow& row, std::ostream* out) { *out << row.name; }

class StoppedRunTest : public ::testing::TestWithParam<StopRow> {};

TEST_P(StoppedRunTest, NothingMoreIsSentAndTheReceiversStateIsNamed) {
  const StopRow& row = GetParam();
  test::SimulatedRig rig(row.receiver);
  FillThreeBlocks(rig.image);
  NoSink sink;
  StopRequest stop;
  StopAfter watcher(sink, stop, row.stop_after, row.count, rig.host);
  StoppableEvents events(stop);
  events.PassTo(watcher);
  UpdateRun run(rig.link, rig.flash, events);

  // A stop reaches the caller as a RunStopped exception out of StartSequence.
  EXPECT_THROW(run.StartSequence(), RunStopped);

  // Equal counts mean no write reached the receiver after the stop was asked.
  EXPECT_EQ(rig.host.Writes().size(), watcher.WritesWhenAsked());
  EXPECT_EQ(rig.host.Model().InLoader(), row.left_in_loader);
  EXPECT_EQ(rig.host.Model().AcceptedPackets(), row.packets_accepted);
  // The simulated receiver's state and the watcher's progress must agree; StoppedCause and
  // NextCommand both work from that progress alone.
  const RunProgress& progress = watcher.Progress();
  EXPECT_EQ(progress.in_loader, row.left_in_loader);
  EXPECT_EQ(StoppedCause(progress, NextCommand("COM1", row.options, progress)), row.cause);
}

// The shared tail of every sentence for a receiver left in its loader.
constexpr char kWaitsUntilUpdated[] = "and does not work until an update completes.";

// Rows stop ever later in the run; the options row shows that the image path with its space is
// quoted and the service code and --allow-partial carry over into the next command, and the last
// row shows that a speed found by the loader-only tries carries over too.
INSTANTIATE_TEST_SUITE_P(
    Rows, StoppedRunTest,
    ::testing::Values(
        StopRow{"while identifying",
                {},
                "identify",
                1,
                false,
                0,
                {},
                "Stopped while identifying. Nothing was erased or written: the receiver is as "
                "it was. Next: vk-n52 update --port COM1"},
        StopRow{"after the switch to the loader",
                {},
                "switch to loader",
                1,
                true,
                0,
                {.image = "my fw.s19", .service_code = "KESTREL", .allow_partial = true},
                std::string("Stopped while switching to loader. The receiver waits in its flash "
                            "loader, nothing erased yet, ") +
                    kWaitsUntilUpdated +
                    " Next: vk-n52 update --loader-only --port COM1 --image 'my fw.s19' "
                    "--service-code KESTREL --allow-partial"},
        StopRow{"after the erase",
                {},
                "erase packet",
                1,
                true,
                1,
                {},
                std::string("Stopped while erasing. The receiver waits in its flash loader with "
                            "its flash erased, ") +
                    kWaitsUntilUpdated + " Next: vk-n52 update --loader-only --port COM1"},
        StopRow{"after the second block",
                {},
                "program block",
                2,
                true,
                3,
                {},
                std::string("Stopped while programming. The receiver waits in its flash loader "
                            "with its flash erased and 2 of 3 blocks written, ") +
                    kWaitsUntilUpdated + " Next: vk-n52 update --loader-only --port COM1"},
        // Found through the loader-only tries: the next run needs that speed.
        StopRow{"a loader answering at 9600",
                {.line_speed = 9600, .start_in_loader = true},
                "erase packet",
                1,
                true,
                1,
                {},
                std::string("Stopped while erasing. The receiver waits in its flash loader with "
                            "its flash erased, ") +
                    kWaitsUntilUpdated +
                    " Next: vk-n52 update --loader-only --port COM1 --speed 9600"}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so every other character becomes
      // '_': "after the erase" becomes "after_the_erase".
      std::string name = info.param.name;
      // The cast to unsigned char keeps std::isalnum defined for bytes above 127.
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
}  // namespace vk::cli
