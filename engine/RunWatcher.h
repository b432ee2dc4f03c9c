// The window's watcher of a run: every event of the engine goes on to the
// widgets as before (speed option, status box, bar), and also moves the
// status line, writes the run log and gathers what the failure boxes'
// cause paragraph needs.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ExchangeText.h"
#include "engine/RunCause.h"
#include "engine/RunLog.h"
#include "engine/RunStatus.h"
#include "engine/UpdateEvents.h"
#include "link/LinkClock.h"

namespace vk {

class RunWatcher final : public UpdateEvents {
 public:
  using StatusShown = std::function<void(const LineText&)>;

  // `widgets` gets every event first; times are read from `clock`; every
  // change of the status line goes to `show_status`.
  RunWatcher(UpdateEvents& widgets, RunLog& log, const LinkClock& clock, StatusShown show_status);

  // A run on `header.port` starts: the status line, the log's header and
  // the facts start afresh.
  void Begin(const RunHeader& header);
  // The run has shown these boxes (their first paragraphs, in order), the
  // first failure with this cause paragraph; the status line keeps the last.
  // The run took until its outcome, less the time its boxes were open.
  void End(const std::vector<std::string>& boxes, const std::string& cause);
  // From the UI thread: the user stops the run, which the log says instead
  // of the port failure the stop brings about.
  void StopRequested() { stop_requested_ = true; }
  // A box of the run was open this long.
  void BoxOpenFor(std::chrono::microseconds open);

  const RunStatus& Status() const { return status_; }
  // Whether the flash is being written now; safe from any thread.
  bool WritesFlash() const { return writes_flash_; }
  bool Running() const { return running_; }
  RunFacts& Facts() { return facts_; }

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
  void ShowStatus();
  void EndStopped(std::chrono::microseconds end);
  PortEnd PortEndNow() const;

  UpdateEvents& widgets_;
  RunLog& log_;
  const LinkClock& clock_;
  StatusShown show_status_;
  RunStatus status_;
  std::string shown_;  // the status line's text
  RunFacts facts_;
  std::chrono::microseconds started_{0};
  bool running_ = false;
  std::atomic<bool> writes_flash_ = false;
  bool programmed_ = false;  // the loader's program step ran in this run
  std::optional<std::chrono::microseconds> finished_at_;  // when the engine ended
  std::chrono::microseconds box_time_{0};                 // boxes open before the run ended
  std::atomic<bool> stop_requested_ = false;
  std::string writing_;                       // the block or line being written: "block 0x9E800"
  RunPhase working_phase_ = RunPhase::kIdle;  // the last before the outcome
  LineSpeed speed_ = kStartUpSpeed;           // of the last exchange
};

}  // namespace vk
