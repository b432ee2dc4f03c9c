// What the update engine reports on one port, turned into the command line's
// status and report: the phase, block k of n and bytes each way for the
// progress; the identification answer, the speed that was answered, the
// blocks accepted and every block sent more than once for the report; and a
// line per exchange for the log.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/UpdateEvents.h"
#include "cli/ConcurrentRunner.h"
#include "cli/PortStatus.h"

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

 private:
  void Enter(PortPhase phase);

  StatusSink& sink_;
  PortStatus status_;
  std::optional<std::string> region_answer_;
  std::optional<int> answered_speed_;
  int current_block_line_ = 0;
  int blocks_accepted_ = 0;
  std::map<int, int> block_attempts_;  // first line -> attempts
};

}  // namespace vk::cli
