// What the update engine reports on one port, turned into the command line's
// status and report: the phase, block k of n and bytes each way for the
// progress; the identification answer, the speed that was answered, the
// blocks accepted and every block sent more than once for the report; how far
// the run got with its receiver, for a stop; and a line per exchange for the
// log.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "cli/ConcurrentRunner.h"
#include "cli/PortStatus.h"
#include "cli/StoppedRun.h"
#include "engine/UpdateEvents.h"

namespace vk::cli {

class EngineWatcher : public UpdateEvents {
 public:
  explicit EngineWatcher(StatusSink& sink);

  void SearchingSpeed(LineSpeed speed) override;
  void Identified(ReplyCode answer) override;
  void TryingLoaderAt(LineSpeed speed) override;
  void SwitchingToLoader() override;
  void StepStarted(FlashStep step) override;
  void BlockVisited(const BlockReached& block) override;
  void ExchangeDone(const ExchangeRecord& exchange) override;

  // What the run came to, for its report.
  void FillReport(PortReport& report) const;
  const RunProgress& Progress() const { return progress_; }

 private:
  void Enter(PortPhase phase);
  void FollowReceiver(const ExchangeRecord& exchange);

  StatusSink& sink_;
  PortStatus status_;
  RunProgress progress_;
  std::optional<std::string> region_answer_;
  std::optional<int> answered_speed_;
  int current_block_line_ = 0;
  std::map<int, int> block_attempts_;  // first line -> attempts
};

}  // namespace vk::cli
