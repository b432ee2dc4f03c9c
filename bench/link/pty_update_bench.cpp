// A whole loader update of the embedded image through an engine on the real
// serial port, against vk-n52-receiver on a pseudo-terminal: unpaced (the
// tool's own cost per packet), and at 57600 bit/s with the receiver's bytes
// in 2 ms bursts and one byte at a time (a UART without FIFO). For the paced
// runs: the tool's CPU time as a share of the wall time, the wall time against
// the time the bytes need on the wire, and the receiver's measure of the
// tool's turnaround and of its pause between the two pieces of a packet.
// Goals: CPU share <= 0.02, wall_to_wire <= 1.01, both gaps' median < 500 us
// and 99th percentile < 5000 us. The receiver also reports how late the
// system woke it for its own bytes (receiver-wake-late): the part of the
// gaps that no tool can remove on this machine.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QCoreApplication>
#include <chrono>
#include <map>
#include <regex>
#include <stdexcept>
#include <string>

#include "port/PlatformEngine.h"
#include "tests/port/PtyTestSupport.h"

namespace vk {
namespace {

constexpr int kPort = 11;
constexpr int kLineSpeed = 57600;
constexpr double kBitsPerByte = 10;

// Counts what crosses the line to the tool.
class CountingEvents : public UpdateEvents {
 public:
  long long received = 0;
  long long packets = 0;
  void ExchangeDone(const ExchangeRecord& exchange) override {
    received += exchange.bytes_in;
    ++packets;
  }
};

double ProcessCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// "turnaround count=N median_us=M p99_us=P max_us=X" lines of --report-gaps.
std::map<std::string, double> GapFigures(const std::string& output) {
  std::map<std::string, double> figures;
  const std::regex line(
      R"((turnaround|piece-pause|receiver-wake-late) count=\d+ median_us=(\d+) p99_us=(\d+) max_us=(\d+) over_5ms=(\d+))");
  for (std::sregex_iterator match(output.begin(), output.end(), line), end; match != end; ++match) {
    const std::string kind = (*match)[1];
    figures[kind + "_median_us"] = std::stod((*match)[2]);
    figures[kind + "_p99_us"] = std::stod((*match)[3]);
    figures[kind + "_max_us"] = std::stod((*match)[4]);
    figures[kind + "_over_5ms"] = std::stod((*match)[5]);
  }
  return figures;
}

void FullUpdate(benchmark::State& state, const char* delivery) {
  test::EnsureQtApplication();
  test::ScopedConfigHome config;
  const bool paced = std::string(delivery) != "--unpaced";
  double wall_seconds = 0;
  double cpu_seconds = 0;
  CountingEvents counted;
  std::map<std::string, double> gaps;
  for (auto _ : state) {
    test::ReceiverProcess receiver;
    QStringList arguments = {"--port", QString::number(kPort), "--loader", "--report-gaps"};
    if (*delivery != '\0') arguments << delivery;
    if (!receiver.Start(arguments))
      throw std::runtime_error("receiver not ready: " + receiver.Output());

    PlatformEngine engine(
        {.link = {.port = MenuPortName(kPort), .speed = LineSpeed::k57600}, .service_code = {}},
        test::EmbeddedImage(), counted);
    const double cpu_before = ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool updated = engine.Run().RunUpdate(LinkMode::kLoaderOnly) == Outcome::kCompleted;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    cpu_seconds += ProcessCpuSeconds() - cpu_before;
    if (!updated) state.SkipWithError("the update failed");
    state.SetIterationTime(took.count());
    wall_seconds += took.count();
    receiver.Stop();
    gaps = GapFigures(receiver.Output());
  }
  const double wire_seconds = counted.received * kBitsPerByte / kLineSpeed;
  state.counters["packets"] =
      benchmark::Counter(static_cast<double>(counted.packets), benchmark::Counter::kAvgIterations);
  state.counters["wall_ms_per_packet"] = wall_seconds * 1000 / counted.packets;
  state.counters["cpu_ms_per_packet"] = cpu_seconds * 1000 / counted.packets;
  state.counters["cpu_share_of_wall"] = cpu_seconds / wall_seconds;
  if (!paced) return;
  state.counters["wall_to_wire_ratio"] = wall_seconds / wire_seconds;
  for (const auto& [name, value] : gaps) state.counters[name] = value;
}

BENCHMARK_CAPTURE(FullUpdate, unpaced, "--unpaced")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(FullUpdate, paced_57600_bursts, "")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(FullUpdate, paced_57600_byte_by_byte, "--byte-by-byte")
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace vk

BENCHMARK_MAIN();
