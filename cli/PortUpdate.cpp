#include "cli/PortUpdate.h"

#include <array>
#include <optional>
#include <utility>

#include "cli/EngineWatcher.h"
#include "cli/StoppableEvents.h"
#include "engine/RunCause.h"
#include "engine/RunLog.h"
#include "engine/RunWatcher.h"
#include "engine/Version.h"
#include "port/PlatformEngine.h"
#include "port/PortInventory.h"

namespace vk::cli {
namespace {

// The causes send a command-line user to commands, not to the window.
constexpr FrontEndWords kCommandLineWords{"run vk-n52 update", "vk-n52 ports"};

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

// The engine's outcome, or nullopt when the run was stopped; the port is
// closed either way.
std::optional<Outcome> RunEngine(PlatformEngine& engine, bool loader_only) {
  try {
    return loader_only ? engine.Run().RunUpdate(LinkMode::kLoaderOnly)
                       : engine.Run().StartSequence();
  } catch (const RunStopped&) {
    engine.Link().ClosePortIfOpen();
    return std::nullopt;
  }
}

RunHeader HeaderOf(const PortSettings& settings, const RunContext& context,
                   const std::string& device) {
  return {.what = settings.loader_only ? "update --loader-only" : "update",
          .tool = std::string("vk-n52 ") + kToolVersion,
          .image = context.image_text,
          .port = settings.port.name,
          .device = device,
          .device_details = device.empty() ? std::string() : DeviceDetailsNow(device)};
}

// The window's second paragraph for a failure; this program's own words
// where that has nothing to add, or for a stop.
std::string CauseOf(const PortReport& report, const PortSettings& settings,
                    const RunProgress& progress, RunFacts facts) {
  switch (report.outcome) {
    case PortOutcome::kCompleted:
      return {};
    case PortOutcome::kStopped:
      return StoppedCause(progress, NextCommand(report.port, settings.options, progress));
    default:
      break;
  }
  const std::string cause = FailureCause(facts, kCommandLineWords);
  return cause.empty() ? std::string(TextOf(report.outcome).cause) : cause;
}

// The boxes, or this program's words where the window shows none.
std::vector<std::string> OutcomeLines(const PortReport& report) {
  if (!report.boxes.empty()) return report.boxes;
  return {std::string(TextOf(report.outcome).box)};
}

// The outcome and boxes of a run whose port opened.
void RunOnOpenPort(PlatformEngine& engine, bool loader_only, PortReport& report) {
  engine.Link().ClosePortIfOpen();
  const std::optional<Outcome> outcome = RunEngine(engine, loader_only);
  if (!outcome) {
    report.outcome = PortOutcome::kStopped;
    return;
  }
  report.outcome = PortOutcomeOf(*outcome);
  for (const std::string_view box : MessagesOf(*outcome)) report.boxes.emplace_back(box);
}

// The outcome with its cause, to the day's log and to the --log lines.
void LogEnd(RunWatcher& recorder, const PortReport& report, StatusSink& sink) {
  const std::vector<std::string> outcome_lines = OutcomeLines(report);
  recorder.End(outcome_lines, report.cause);
  std::string outcome;
  for (const std::string& line : outcome_lines) outcome += (outcome.empty() ? "" : " / ") + line;
  for (const std::string& line : EndLines(
           {.outcome = outcome, .cause = report.cause, .receiver = {}, .taken = report.duration}))
    sink.Log(line);
}

}  // namespace

// The engine reports to `events`, which stops it when asked and passes each
// event on to the day's log (`recorder`), which passes it on to `watcher`.
PortReport UpdatePort(const PortSettings& settings, const RunContext& context, StatusSink& sink) {
  const std::unique_ptr<DayLog::PortRun> day_run = context.day_log.BeginPort();
  RunLog run_log(day_run->File());
  EngineWatcher watcher(sink);
  StoppableEvents events(context.stop);
  const EngineInputs inputs{LinkSettings{settings.port.open_as, settings.loader_speed},
                            settings.options.service_code};
  PlatformEngine engine(inputs, context.image, events);
  RunWatcher recorder(watcher, run_log, engine.Clock(), nullptr);
  events.PassTo(recorder);

  PortReport report;
  report.port = settings.port.name;
  // Nothing is sent to a port that does not open, nor after a stop.
  const bool stopped_before = context.stop.Asked();
  const bool opens = !stopped_before && engine.Link().EnsurePortOpen();
  report.device = engine.Device();
  const RunHeader header = HeaderOf(settings, context, report.device);
  recorder.Begin(header);
  for (const std::string& line : HeaderLines(header)) sink.Log(line);
  if (stopped_before) {
    report.outcome = PortOutcome::kStopped;
  } else if (!opens) {
    report.outcome = PortOutcome::kPortNotOpened;
  } else {
    RunOnOpenPort(engine, settings.loader_only, report);
  }
  watcher.FillReport(report);

  RunFacts facts = recorder.Facts();
  facts.fault = engine.Link().Port().LastFault();
  report.cause = CauseOf(report, settings, watcher.Progress(), facts);
  LogEnd(recorder, report, sink);
  return report;
}

}  // namespace vk::cli
