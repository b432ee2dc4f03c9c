/*
 * Follows the update engine's callbacks for one port and keeps a PortStatus and a progress record.
 * It publishes the status to the sink whenever the phase changes or a new block has been sent.
 * Each exchange adds to the byte counts and goes to the sink's log as text. FillReport copies the
 * totals into the port's report once the run is over.
 */
#include "cli/EngineWatcher.h"

#include "engine/ExchangeText.h"
#include "image/MemoryImage.h"

namespace vk::cli {
namespace {

bool WritesFlash(PortPhase phase) {
  return phase == PortPhase::kErasing || phase == PortPhase::kProgramming ||
         phase == PortPhase::kFinishing;
}

// A reply the receiver's loader (or its firmware) really sent.
bool Answered(ReplyCode result) {
  return result != kNoCompleteReply && result != kProcedureError && result != kReplyUnrecognised;
}

}  // namespace

EngineWatcher::EngineWatcher(StatusSink& sink) : sink_(sink) { status_.started = Clock::now(); }

void EngineWatcher::SearchingSpeed(LineSpeed speed) {
  status_.speed = BitsPerSecond(speed);
  Enter(PortPhase::kSearchingSpeed);
}

void EngineWatcher::Identified(ReplyCode answer) {
  if (answer == kReplyOk) region_answer_ = "OK";
  // Other answers leave region_answer_ as it was.
  if (answer == kReplyRegionError) region_answer_ = "RE";
}

// Changes the shown speed without publishing; the next phase change or block publishes it.
void EngineWatcher::TryingLoaderAt(LineSpeed speed) { status_.speed = BitsPerSecond(speed); }

void EngineWatcher::SwitchingToLoader() { Enter(PortPhase::kSwitchingToLoader); }

void EngineWatcher::StepStarted(FlashStep step) {
  switch (step) {
    case FlashStep::kErase:
      Enter(PortPhase::kErasing);
      break;
    case FlashStep::kProgram:
      // Programming resets its block counts and notes the bytes sent so far, so bytes sent while
      // programming can be told apart from those sent before.
      status_.programming_started = Clock::now();
      status_.bytes_sent_before_programming = status_.bytes_sent;
      status_.block = 0;
      progress_.blocks_written = 0;
      Enter(PortPhase::kProgramming);
      break;
    case FlashStep::kFinish:
      Enter(PortPhase::kFinishing);
      break;
    default:
      break;  // the text route: the command line runs the loader route only
  }
}

void EngineWatcher::BlockVisited(const BlockReached& block) {
  current_block_line_ = block.first_line;
  status_.blocks = progress_.blocks = block.data_blocks;
  // A visit that sends no new block only updates the totals, so the sink sees each sent block
  // once.
  if (block.sent_blocks == status_.block) return;
  status_.block = block.sent_blocks;
  sink_.Publish(status_);
}

void EngineWatcher::ExchangeDone(const ExchangeRecord& exchange) {
  status_.bytes_sent += exchange.bytes_out;
  status_.bytes_received += exchange.bytes_in;
  status_.speed = BitsPerSecond(exchange.speed);
  // Only a speed at which bytes came back is reported as the port's speed.
  if (exchange.bytes_in > 0) answered_speed_ = BitsPerSecond(exchange.speed);
  if (status_.phase == PortPhase::kProgramming) {
    // Keyed by the block's first line, so a retried block keeps its latest attempt number.
    block_attempts_[current_block_line_] = exchange.attempt;
    if (exchange.result == kReplyPg) ++progress_.blocks_written;
  }
  FollowReceiver(exchange);
  sink_.Log(ExchangeLogLine(exchange));
}

// The receiver is in its loader once it took the switch or its loader
// answered; an erase packet that went out may have erased even unanswered.
void EngineWatcher::FollowReceiver(const ExchangeRecord& exchange) {
  const bool switched =
      status_.phase == PortPhase::kSwitchingToLoader && exchange.result == kReplyCt;
  const bool loader_answered = WritesFlash(status_.phase) && Answered(exchange.result);
  if (switched || loader_answered) {
    progress_.in_loader = true;
    progress_.loader_speed = exchange.speed;
  }
  if (status_.phase == PortPhase::kErasing && exchange.bytes_out > 0) progress_.erase_sent = true;
}

void EngineWatcher::Enter(PortPhase phase) {
  status_.phase = progress_.phase = phase;
  sink_.Publish(status_);
}

void EngineWatcher::FillReport(PortReport& report) const {
  report.speed = answered_speed_;
  report.region_answer = region_answer_;
  report.blocks_programmed = progress_.blocks_written;
  report.blocks = status_.blocks;
  for (const auto& [first_line, attempts] : block_attempts_) {
    // A block that needed more than one attempt is reported with its address, which is its first
    // line times the line size, and its attempt count.
    if (attempts > 1)
      report.refused_blocks.push_back(
          {static_cast<std::uint32_t>(first_line * MemoryImage::kLineSize), attempts});
  }
  report.duration =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - status_.started);
  report.bytes_sent = status_.bytes_sent;
  report.bytes_received = status_.bytes_received;
}

}  // namespace vk::cli
