/*
 * Each event goes first to the receiver set by PassTo, and only then is the stop request checked.
 * The receiver therefore always sees the event just before a stop, and a stop that was asked
 * becomes a thrown RunStopped that unwinds the engine's run. Finished is the one event that
 * forwards without checking.
 */
#include "cli/StoppableEvents.h"

namespace vk::cli {

void StoppableEvents::StopIfAsked() const {
  if (stop_.Asked()) throw RunStopped{};
}

void StoppableEvents::SearchingSpeed(LineSpeed speed) {
  next_->SearchingSpeed(speed);
  StopIfAsked();
}

void StoppableEvents::Identified(ReplyCode answer) {
  next_->Identified(answer);
  StopIfAsked();
}

void StoppableEvents::TryingLoaderAt(LineSpeed speed) {
  next_->TryingLoaderAt(speed);
  StopIfAsked();
}

void StoppableEvents::SwitchingToLoader() {
  next_->SwitchingToLoader();
  StopIfAsked();
}

// The run has ended by itself: there is nothing left to stop.
void StoppableEvents::Finished(Outcome outcome) { next_->Finished(outcome); }

void StoppableEvents::ExchangeDone(const ExchangeRecord& exchange) {
  next_->ExchangeDone(exchange);
  StopIfAsked();
}

void StoppableEvents::StepStarted(FlashStep step) {
  next_->StepStarted(step);
  StopIfAsked();
}

void StoppableEvents::BlockVisited(const BlockReached& block) {
  next_->BlockVisited(block);
  StopIfAsked();
}

void StoppableEvents::LineVisited(int line) {
  next_->LineVisited(line);
  StopIfAsked();
}

}  // namespace vk::cli
