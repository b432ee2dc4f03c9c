// Stops an update run between two exchanges when the user asks. The engine
// has no stop of its own: every event it reports comes between two exchanges,
// so this watcher passes each event on and then, when a stop is asked,
// unwinds the run with RunStopped. Nothing more goes out to the receiver, and
// the one who started the run closes the port.
#pragma once

#include "cli/StopRequest.h"
#include "engine/UpdateEvents.h"

namespace vk::cli {

// Thrown out of the engine's run. Not a std::exception on purpose: the
// flash procedures turn those into a failed step and go on with the next.
struct RunStopped {};

class StoppableEvents final : public UpdateEvents {
 public:
  explicit StoppableEvents(const StopRequest& stop) : stop_(stop) {}

  // Where the events go; until set, nowhere.
  void PassTo(UpdateEvents& next) { next_ = &next; }

  void SearchingSpeed(LineSpeed speed) override;
  void Identified(ReplyCode answer) override;
  void TryingLoaderAt(LineSpeed speed) override;
  void SwitchingToLoader() override;
  void Finished(Outcome outcome) override;
  void ExchangeDone(const ExchangeRecord& exchange) override;
  void StepStarted(FlashStep step) override;
  void BlockVisited(const BlockReached& block) override;
  void LineVisited(int line) override;

 private:
  void StopIfAsked() const;

  const StopRequest& stop_;
  UpdateEvents nowhere_;
  UpdateEvents* next_ = &nowhere_;
};

}  // namespace vk::cli
