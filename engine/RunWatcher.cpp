/*
 * Forwards each engine event to the widgets first, then moves the RunStatus, writes the RunLog and
 * records RunFacts. Begin resets all per-run state, and End works out the duration and writes the
 * outcome. writes_flash_ and stop_requested_ are atomics because the UI thread reads or sets them
 * while the run thread reports events.
 */
#include "engine/RunWatcher.h"

#include <string_view>

#include "engine/ExchangeText.h"
#include "engine/UserStop.h"
#include "image/AddressText.h"

namespace vk {
namespace {

// A run that ends without a box: a loader step of "R" or a macro failed.
constexpr std::string_view kNoBoxOutcome = "Not completed";
constexpr std::string_view kStoppedOutcome = "Stopped";

// Any result except "no complete reply" or a procedure error means the receiver answered
// something.
bool Answered(ReplyCode result) { return result != kNoCompleteReply && result != kProcedureError; }

}  // namespace

RunWatcher::RunWatcher(UpdateEvents& widgets, RunLog& log, const LinkClock& clock,
                       StatusShown show_status)
    : widgets_(widgets), log_(log), clock_(clock), show_status_(std::move(show_status)) {}

// Every block visited reports, data or not; the line changes far less often.
void RunWatcher::ShowStatus() {
  // Copied into an atomic on every update, so other threads read it without touching status_.
  writes_flash_ = status_.WritesFlash();
  // Keeps the last non-idle phase. Finished sets the phase to idle, and a stop still needs to know
  // whether it came while programming.
  if (status_.Phase() != RunPhase::kIdle) working_phase_ = status_.Phase();
  if (status_.Text() == shown_) return;
  shown_ = status_.Text();
  if (show_status_) show_status_(status_.Line());
}

void RunWatcher::Begin(const RunHeader& header) {
  running_ = true;
  started_ = clock_.Now();
  // Only the port and the device carry over; the speeds and all the flags start empty.
  facts_ = RunFacts{.port = header.port, .device = header.device};
  programmed_ = false;
  finished_at_.reset();
  box_time_ = std::chrono::microseconds(0);
  stop_requested_ = false;
  writing_.clear();
  working_phase_ = RunPhase::kIdle;
  status_.Started(started_);
  log_.Begin(header);
  ShowStatus();
}

// A Start run took until its outcome, not until its box was closed; a step
// until its box opened.
void RunWatcher::End(const std::vector<std::string>& boxes, const std::string& cause) {
  running_ = false;
  // The end time is when the engine finished, or now if it never reported, less the time boxes
  // were open. For example, a start at 0 s, finish at 80 s and a 10 s box mid-run give 70 s taken.
  const auto end = finished_at_.value_or(clock_.Now()) - box_time_;
  // A stop the user asked for overrides any boxes the resulting port failure brought.
  if (stop_requested_) {
    EndStopped(end);
    return;
  }
  // The status line keeps the last box, while the log joins all of them: boxes "A" and "B" give "A
  // / B".
  status_.Finished(boxes.empty() ? kNoBoxOutcome : boxes.back(), facts_.port, end);
  std::string outcome;
  for (const std::string& box : boxes) outcome += (outcome.empty() ? "" : " / ") + box;
  log_.End({.outcome = outcome.empty() ? std::string(kNoBoxOutcome) : outcome,
            .cause = cause,
            .receiver = {},
            .taken = end - started_});
  ShowStatus();
}

// The boxes a stop brings about are dropped; the log says what happened.
void RunWatcher::EndStopped(std::chrono::microseconds end) {
  const RunPhase phase = working_phase_;
  status_.Finished(kStoppedOutcome, facts_.port, end);
  // The stop's log line is built from the last working phase and the block or line being written.
  log_.End({.outcome = StoppedText(phase, writing_),
            .cause = {},
            .receiver = ReceiverAfterStop(phase),
            .taken = end - started_});
  ShowStatus();
}

void RunWatcher::BoxOpenFor(std::chrono::microseconds open) {
  // Boxes opened after the engine finished are not subtracted, because the end time already stops
  // at finished_at_.
  if (!finished_at_) box_time_ += open;
}

PortEnd RunWatcher::PortEndNow() const {
  // An exchange that fails after a stop request is logged as stopped by the user, not as a
  // failure.
  return stop_requested_ ? PortEnd::kStoppedByUser : PortEnd::kFailed;
}

void RunWatcher::SearchingSpeed(LineSpeed speed) {
  widgets_.SearchingSpeed(speed);
  // Kept in the order tried, for the cause's list of speeds.
  facts_.identify_speeds.push_back(BitsPerSecond(speed));
  status_.SearchingSpeed(BitsPerSecond(speed));
  ShowStatus();
}

void RunWatcher::Identified(ReplyCode answer) {
  widgets_.Identified(answer);
  log_.Write("identified: result " + std::to_string(answer) + " (" +
             std::string(ReplyCodeName(answer)) + ")");
}

void RunWatcher::TryingLoaderAt(LineSpeed speed) {
  widgets_.TryingLoaderAt(speed);
  facts_.loader_speeds.push_back(BitsPerSecond(speed));
  status_.TryingLoaderAt(BitsPerSecond(speed));
  ShowStatus();
}

void RunWatcher::SwitchingToLoader() {
  widgets_.SwitchingToLoader();
  status_.SwitchingToLoader();
  ShowStatus();
}

// The boxes follow; the status line shows the last of them already.
void RunWatcher::Finished(Outcome outcome) {
  widgets_.Finished(outcome);
  finished_at_ = clock_.Now();
  // When the outcome has box texts, the status line shows the last one at once. Otherwise it waits
  // for End, which falls back to "Not completed".
  const auto texts = MessagesOf(outcome);
  if (!texts.empty()) status_.Finished(texts.back(), facts_.port, *finished_at_);
  ShowStatus();
}

void RunWatcher::ExchangeDone(const ExchangeRecord& exchange) {
  widgets_.ExchangeDone(exchange);
  // Kept for BlockVisited's time-left estimate.
  speed_ = exchange.speed;
  facts_.last_speed = BitsPerSecond(exchange.speed);
  if (Answered(exchange.result)) facts_.receiver_answered = true;
  log_.Write(ExchangeLogLine(exchange, PortEndNow()));
}

void RunWatcher::StepStarted(FlashStep step) {
  widgets_.StepStarted(step);
  switch (step) {
    case FlashStep::kErase:
    case FlashStep::kTextErase:
      status_.Erasing();
      break;
    case FlashStep::kProgram:
      // Marks that the loader's program step ran, so a later kFinish can set every_block_accepted.
      // A finish without a program step leaves it false.
      programmed_ = true;
      status_.Writing();
      break;
    case FlashStep::kTextWrite:
      status_.Writing();
      break;
    case FlashStep::kFinish:
      // The loader finishes only after its program step accepted every block.
      facts_.every_block_accepted = programmed_;
      status_.Finishing();
      break;
    case FlashStep::kTextEnd:
      status_.Finishing();
      break;
  }
  // Logs the new status text, e.g. "step: Erasing".
  log_.Write("step: " + status_.Text());
  ShowStatus();
}

void RunWatcher::BlockVisited(const BlockReached& block) {
  widgets_.BlockVisited(block);
  // Remembered so a stop's log line can name where the writing was.
  writing_ = "block " + LineAddressText(block.first_line);
  status_.Programming(block.sent_blocks, block.data_blocks, BitsPerSecond(speed_));
  ShowStatus();
}

void RunWatcher::LineVisited(int line) {
  widgets_.LineVisited(line);
  writing_ = "the line at " + LineAddressText(line);
}

}  // namespace vk
