/*
 * Forwards the engine's events, boxes and panel changes to their targets through post_. Events and
 * panel changes are posted with their arguments copied into the closure, and they return at once.
 * Boxes and the panel's inputs go through CallOnUi, which hands back the target's result. Each
 * closure reaches its target through this, so the wrapper and its target must outlive anything
 * still posted.
 */
#include "engine/PostedSeams.h"

namespace vk {

// Events carry their facts by value: the run goes on while they wait.
void PostedEvents::ExchangeDone(const ExchangeRecord& exchange) {
  post_([this, exchange] { target_.ExchangeDone(exchange); });
}
void PostedEvents::StepStarted(FlashStep step) {
  post_([this, step] { target_.StepStarted(step); });
}
void PostedEvents::BlockVisited(const BlockReached& block) {
  post_([this, block] { target_.BlockVisited(block); });
}
void PostedEvents::LineVisited(int line) {
  post_([this, line] { target_.LineVisited(line); });
}
void PostedEvents::SearchingSpeed(LineSpeed speed) {
  post_([this, speed] { target_.SearchingSpeed(speed); });
}
void PostedEvents::Identified(ReplyCode answer) {
  post_([this, answer] { target_.Identified(answer); });
}
void PostedEvents::TryingLoaderAt(LineSpeed speed) {
  post_([this, speed] { target_.TryingLoaderAt(speed); });
}
void PostedEvents::SwitchingToLoader() {
  post_([this] { target_.SwitchingToLoader(); });
}
void PostedEvents::Finished(Outcome outcome) {
  post_([this, outcome] { target_.Finished(outcome); });
}

void PostedMessageBox::Show(const Message& message) {
  // The lambda captures message by reference, so it relies on CallOnUi running it before Show
  // returns.
  CallOnUi(post_, [&] { target_.Show(message); });
}
bool PostedMessageBox::Ask(const Message& question) {
  return CallOnUi(post_, [&] { return target_.Ask(question); });
}

void PostedPanelView::SetButtonEnabled(Button button, bool enabled) {
  post_([this, button, enabled] { target_.SetButtonEnabled(button, enabled); });
}
void PostedPanelView::SetRunning(bool running) {
  post_([this, running] { target_.SetRunning(running); });
}
void PostedPanelView::SetBusyPointer(bool busy) {
  post_([this, busy] { target_.SetBusyPointer(busy); });
}
void PostedPanelView::ShowProgressFromMinimum() {
  post_([this] { target_.ShowProgressFromMinimum(); });
}
void PostedPanelView::HideProgress() {
  post_([this] { target_.HideProgress(); });
}
void PostedPanelView::SetStatusText(const std::string& text) {
  // text is copied into the closure, because the caller's string may be gone by the time the
  // posted call runs.
  post_([this, text] { target_.SetStatusText(text); });
}
void PostedPanelView::SetPortReplyText(const std::string& text) {
  post_([this, text] { target_.SetPortReplyText(text); });
}
// The input is read on the target's side and returned, so a run gets the value the window holds at
// the moment it asks.
std::string PostedPanelView::PinText() const {
  return CallOnUi(post_, [&] { return target_.PinText(); });
}
PinRequest PostedPanelView::SelectedPinRequest() const {
  return CallOnUi(post_, [&] { return target_.SelectedPinRequest(); });
}
LineSpeed PostedPanelView::SelectedSpeed() const {
  return CallOnUi(post_, [&] { return target_.SelectedSpeed(); });
}

}  // namespace vk
