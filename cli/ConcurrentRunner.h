// Runs the update of every port at the same time, each in a thread of its
// own with its own serial port, reply timer and event loop: a port whose
// receiver is slow, silent or unplugged waits only in its own thread, so it
// never holds up another. The calling thread sleeps in its event loop and
// hands on each status as it arrives.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/PortStatus.h"

namespace vk::cli {

// Where a port's run publishes its status and its log lines; callable from
// the run's thread.
class StatusSink {
 public:
  virtual ~StatusSink() = default;
  virtual void Publish(const PortStatus& status) = 0;
  virtual void Log(const std::string& line) = 0;
};

// One port's whole run. It builds its Qt parts itself, so they belong to the
// thread that runs it.
using PortJob = std::function<PortReport(StatusSink&)>;
using StatusHandler = std::function<void(std::size_t port_index, const PortStatus& status)>;
using LogHandler = std::function<void(std::size_t port_index, const std::string& line)>;

// Starts every job at once and returns their reports in job order when the
// last has ended. `on_status` runs in the calling thread, in the order each
// job published, and so does `on_log` when given; a job that throws ends as an
// internal error with its message as the cause.
std::vector<PortReport> RunAtOnce(const std::vector<PortJob>& jobs, const StatusHandler& on_status,
                                  const LogHandler& on_log = {});

}  // namespace vk::cli
