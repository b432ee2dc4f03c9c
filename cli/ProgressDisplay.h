// Progress of every port on standard error. On a terminal each port keeps one
// line, redrawn in place; elsewhere (a log, CI) a line is written each time a
// port enters a new phase and at every tenth of its blocks, so the record
// reads top to bottom. The --log file gets the same lines with the time of
// day, and every exchange.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/PortStatus.h"

namespace vk::cli {

class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  virtual void Show(std::size_t port_index, const PortStatus& status) = 0;
  // A line of detail (an exchange, the run's header and end); only the log
  // file keeps these.
  virtual void Note(std::size_t port_index, const std::string& line) {
    (void)port_index;
    (void)line;
  }
  // A line about the whole run ("stopping ..."), shown between the ports'.
  virtual void Announce(const std::string& line) = 0;
  // Why a line could not be written, once one could not; lines after it are
  // dropped.
  virtual std::optional<std::string> WriteError() const { return std::nullopt; }
};

enum class ProgressStyle {
  kRedrawnLines,     // a terminal
  kPhaseLines,       // a pipe or a file
  kTimedPhaseLines,  // the --log file: each phase line and each note after the time of day
};

// `ports` names the ports in the order of their indexes.
std::unique_ptr<ProgressDisplay> MakeProgressDisplay(std::FILE* stream,
                                                     std::vector<std::string> ports,
                                                     ProgressStyle style);

}  // namespace vk::cli
