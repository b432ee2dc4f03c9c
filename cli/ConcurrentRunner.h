// Runs the update of every port at the same time, each in a thread of its
// own with its own serial port: a port whose receiver is slow, silent or
// unplugged waits only in its own thread, so it never holds up another. The
// calling thread waits for what the ports publish and hands it on in order.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/PortStatus.h"
#include "cli/StopRequest.h"

namespace vk::cli {

// Where a port's run publishes its status and its log lines; callable from
// the run's thread.
class StatusSink {
 public:
  virtual ~StatusSink() = default;
  virtual void Publish(const PortStatus& status) = 0;
  virtual void Log(const std::string& line) = 0;
};

// One port's whole run, in the thread that runs it.
using PortJob = std::function<PortReport(StatusSink&)>;

// What the calling thread hands on, in the order each job published it.
struct RunHandlers {
  std::function<void(std::size_t port_index, const PortStatus& status)> on_status;
  std::function<void(std::size_t port_index, const std::string& line)> on_log;  // may be empty
  std::function<void()> on_stop_asked;  // once, when `stop` is asked; may be empty
};

// Starts every job at once and returns their reports in job order when the
// last has ended. A job that throws ends as an internal error with its
// message as the cause. `stop`, when given, is looked at while the jobs run.
std::vector<PortReport> RunAtOnce(const std::vector<PortJob>& jobs, const RunHandlers& handlers,
                                  const StopRequest* stop = nullptr);

}  // namespace vk::cli
