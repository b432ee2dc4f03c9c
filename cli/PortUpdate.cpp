#include "cli/PortUpdate.h"

#include <array>
#include <utility>

#include "port/PlatformEngine.h"
#include "cli/EngineWatcher.h"

namespace vk::cli {
namespace {

constexpr std::array<std::pair<Outcome, PortOutcome>, 6> kOutcomes = {{
    {Outcome::kCompleted, PortOutcome::kCompleted},
    {Outcome::kSwitchRefused, PortOutcome::kFailedAfterIdentified},
    {Outcome::kUpdateFailed, PortOutcome::kFailedAfterIdentified},
    {Outcome::kRegionError, PortOutcome::kRegionError},
    {Outcome::kNoLoaderAnswered, PortOutcome::kNoAnswer},
    {Outcome::kIdentificationFailed, PortOutcome::kUnexpectedAnswer},
}};

// The loader-only run fails without a box of its own, as "R" does; the text
// routes are not run from here.
PortOutcome PortOutcomeOf(Outcome outcome) {
  for (const auto& [engine, port] : kOutcomes) {
    if (engine == outcome) return port;
  }
  return outcome == Outcome::kLoaderStepFailed ? PortOutcome::kLoaderRunFailed
                                               : PortOutcome::kInternalError;
}

std::string FaultCause(const SerialPort& port) {
  const std::optional<PortFault> fault = port.LastFault();
  return fault ? PortFaultCause(*fault) : std::string();
}

}  // namespace

PortReport UpdatePort(const PortSettings& settings, const MemoryImage& image, StatusSink& sink) {
  PortReport report;
  report.port = settings.port;
  EngineWatcher watcher(sink);
  const EngineInputs inputs{LinkSettings{settings.port, settings.loader_speed},
                            settings.service_code};
  PlatformEngine engine(inputs, image, watcher);
  RadioLink& link = engine.Link();
  // Nothing is sent to a port that does not open.
  const bool opens = link.EnsurePortOpen();
  report.device = engine.Device();
  if (!opens) {
    report.outcome = PortOutcome::kPortNotOpened;
    report.cause = FaultCause(link.Port());
    return report;
  }
  link.ClosePortIfOpen();

  const Outcome outcome = settings.loader_only ? engine.Run().RunUpdate(LinkMode::kLoaderOnly)
                                               : engine.Run().StartSequence();
  report.outcome = PortOutcomeOf(outcome);
  for (const std::string_view box : MessagesOf(outcome)) report.boxes.emplace_back(box);
  if (report.outcome != PortOutcome::kCompleted) report.cause = FaultCause(link.Port());
  watcher.FillReport(report);
  return report;
}

}  // namespace vk::cli
