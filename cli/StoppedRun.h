// A run stopped by Ctrl-C or SIGTERM: what its receiver was left in and the
// command that goes on from there. A receiver that took the switch to its
// flash loader, or whose loader answered, waits there and needs a loader-only
// run; one stopped before that is as it was and needs the whole update.
#pragma once

#include <optional>
#include <string>

#include "cli/PortStatus.h"
#include "link/LineSpeeds.h"

namespace vk::cli {

// How far a run got with its receiver, from the engine's events.
struct RunProgress {
  PortPhase phase = PortPhase::kWaiting;  // where it was when it stopped
  bool in_loader = false;                 // took the switch, or its loader answered
  std::optional<LineSpeed> loader_speed;  // where the loader last answered
  bool erase_sent = false;
  int blocks_written = 0;  // accepted by the loader
  int blocks = 0;          // blocks the image holds; 0 before the program step
};

// What the user gave that a next run needs besides the port.
struct RunOptions {
  std::optional<std::string> image;
  std::string service_code;
  bool allow_partial = false;  // --allow-partial
};

// "vk-n52 update --loader-only --port COM3 --speed 9600", with the image and
// service code of this run; words a shell takes as they are.
std::string NextCommand(const std::string& port, const RunOptions& options,
                        const RunProgress& progress);

// "Stopped while programming. The receiver waits in its flash loader with
// ... Next: vk-n52 update --loader-only --port COM3".
std::string StoppedCause(const RunProgress& progress, const std::string& next_command);

}  // namespace vk::cli
