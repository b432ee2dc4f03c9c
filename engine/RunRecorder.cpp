/*
 * Chains the recorder's parts: boxes pass through timed_, which reports how long each was open to
 * the watcher, then through explained_ to the window's box. Events pass through the watcher to the
 * widgets. Members are built in declaration order, so each one exists before the next refers to
 * it.
 */
#include "engine/RunRecorder.h"

namespace vk {

RunRecorder::RunRecorder(UpdateEvents& widgets, MessageBox& messages, const LinkClock& clock,
                         const std::filesystem::path& log_folder,
                         RunWatcher::StatusShown show_status)
    : log_file_(log_folder),
      run_log_(log_file_),
      watcher_(widgets, run_log_, clock, std::move(show_status)),
      explained_(messages),
      timed_(explained_, clock,
             [this](std::chrono::microseconds open) { watcher_.BoxOpenFor(open); }) {}

void RunRecorder::Begin(const RunHeader& header,
                        std::function<std::optional<PortFault>()> port_fault) {
  explained_.BeginRun([this, port_fault = std::move(port_fault)] {
    RunFacts facts = watcher_.Facts();
    // The fault is read when the cause is asked for, not at Begin, so a fault that happens later
    // in the run still counts.
    facts.fault = port_fault();
    return FailureCause(facts);
  });
  watcher_.Begin(header);
}

void RunRecorder::End() {
  watcher_.End(explained_.Shown(), explained_.Cause());
  explained_.EndRun();
}

}  // namespace vk
