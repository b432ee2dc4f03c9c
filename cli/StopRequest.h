// Ctrl-C and SIGTERM during an update: the first of them asks every port to
// stop between two exchanges, so that each receiver is left in a state the
// program can name. The signal handler only sets a flag, which the ports and
// the waiting main thread look at. A second signal ends the program at once,
// as the signal's default does.
#pragma once

#include <atomic>

namespace vk::cli {

class StopRequest {
 public:
  bool Asked() const { return asked_.load(); }
  void Ask() { asked_.store(true); }

 private:
  std::atomic<bool> asked_{false};
};

// From now on SIGINT and SIGTERM ask `request`, once each; `request` must
// outlive the program's run.
void AskOnSignals(StopRequest& request);

}  // namespace vk::cli
