// Erase, program and finish of the embedded image over a pseudo-terminal,
// the receiver unpaced (the tool's own cost per packet) and paced at
// 57600 bit/s (wall time against the time the bytes need on the wire, and
// the tool's CPU time as a share of the wall time).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <chrono>
#include <stdexcept>

#include "flash/FlashProgrammer.h"
#include "link/platform/QtEventPump.h"
#include "link/platform/QtReplyTimer.h"
#include "link/platform/QtSerialPort.h"
#include "tests/pty/PtyTestSupport.h"
#include "tests/support/PlainWindowView.h"

namespace vk {
namespace {

constexpr int kPort = 11;
constexpr int kLineSpeed = 57600;
constexpr double kBitsPerByte = 10;

// The real port, counting what crosses it.
class CountingPort : public QtSerialPort {
 public:
  long long received = 0;
  long long packets_sent = 0;

  bool Write(std::span<const std::uint8_t> bytes) override {
    if (bytes.size() == 512) ++packets_sent;  // the first half of every packet
    return QtSerialPort::Write(bytes);
  }
  Bytes ReadAll() override {
    Bytes bytes = QtSerialPort::ReadAll();
    received += static_cast<long long>(bytes.size());
    return bytes;
  }
};

double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void FullUpdate(benchmark::State& state, bool paced) {
  test::EnsureQtApplication();
  test::ScopedConfigHome config;
  double wall_seconds = 0;
  double cpu_seconds = 0;
  long long received = 0;
  long long packets = 0;
  for (auto _ : state) {
    test::ReceiverProcess receiver;
    QStringList arguments = {"--port", QString::number(kPort), "--loader"};
    if (!paced) arguments << "--unpaced";
    if (!receiver.Start(arguments))
      throw std::runtime_error("receiver not ready: " + receiver.Output());

    CountingPort port;
    QtReplyTimer timer;
    QtEventPump events;
    test::PlainWindowView view;
    view.port = kPort;
    RadioLink link(port, timer, events, view);
    FlashProgrammer flash(link, test::EmbeddedImage());

    const double cpu_before = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool updated =
        flash.BootErase() == 4 && flash.BootProgram() == 0 && flash.BootFinish() == 2;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    cpu_seconds += ProcessCpuSeconds() - cpu_before;
    if (!updated) state.SkipWithError("the update failed");
    state.SetIterationTime(took.count());
    wall_seconds += took.count();
    received += port.received;
    packets += port.packets_sent;
  }
  const double wire_seconds = received * kBitsPerByte / kLineSpeed;
  state.counters["packets"] =
      benchmark::Counter(static_cast<double>(packets), benchmark::Counter::kAvgIterations);
  state.counters["wall_ms_per_packet"] = wall_seconds * 1000 / packets;
  state.counters["cpu_ms_per_packet"] = cpu_seconds * 1000 / packets;
  state.counters["cpu_share_of_wall"] = cpu_seconds / wall_seconds;
  if (paced) state.counters["wall_to_wire_ratio"] = wall_seconds / wire_seconds;
}

BENCHMARK_CAPTURE(FullUpdate, unpaced, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(FullUpdate, paced_57600, true)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace vk

BENCHMARK_MAIN();
