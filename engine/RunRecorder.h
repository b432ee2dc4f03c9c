// What the window keeps of its runs besides the widgets: the engine's events
// go on to the widgets and also feed the status line, the run log and the
// facts behind the cause paragraph, which the first failure box of a run
// gets. The window wraps each run in Begin() and End().
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "engine/ExplainedMessages.h"
#include "engine/LogFile.h"
#include "engine/RunLog.h"
#include "engine/RunWatcher.h"
#include "engine/TimedBoxes.h"
#include "link/PortFault.h"

namespace vk {

class RunRecorder {
 public:
  RunRecorder(UpdateEvents& widgets, MessageBox& messages, const LinkClock& clock,
              const std::filesystem::path& log_folder, RunWatcher::StatusShown show_status);

  // What the engine reports to, and shows its boxes through.
  UpdateEvents& Events() { return watcher_; }
  MessageBox& Messages() { return timed_; }

  // `port_fault` tells the port's first fault of the run when a box asks.
  void Begin(const RunHeader& header, std::function<std::optional<PortFault>()> port_fault);
  void End();
  // From the UI thread: the user stops the run going on.
  void StopRequested() { watcher_.StopRequested(); }
  // Why the log of the last run (or the one going on) lost lines; nullopt
  // when it has every line.
  const std::optional<std::string>& LogTrouble() const { return run_log_.Trouble(); }
  const RunStatus& Status() const { return watcher_.Status(); }
  bool WritesFlash() const { return watcher_.WritesFlash(); }

 private:
  LogFile log_file_;
  RunLog run_log_;
  RunWatcher watcher_;
  ExplainedMessages explained_;
  TimedBoxes timed_;
};

}  // namespace vk
