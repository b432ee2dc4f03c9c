// The seams a run on its own thread sees in place of the front end's: every
// event and every change of a control goes to the UI thread as a posted task,
// in order, without holding the run up; a box or a question, and reading an
// input, wait for the UI thread's answer, as the modal box does.
#pragma once

#include "engine/MessageBox.h"
#include "engine/PanelView.h"
#include "engine/UiThread.h"
#include "engine/UpdateEvents.h"

namespace vk {

class PostedEvents final : public UpdateEvents {
 public:
  PostedEvents(UpdateEvents& target, PostToUi post) : target_(target), post_(std::move(post)) {}

  void ExchangeDone(const ExchangeRecord& exchange) override;
  void StepStarted(FlashStep step) override;
  void BlockVisited(const BlockReached& block) override;
  void LineVisited(int line) override;
  void SearchingSpeed(LineSpeed speed) override;
  void Identified(ReplyCode answer) override;
  void TryingLoaderAt(LineSpeed speed) override;
  void SwitchingToLoader() override;
  void Finished(Outcome outcome) override;

 private:
  UpdateEvents& target_;
  PostToUi post_;
};

class PostedMessageBox final : public MessageBox {
 public:
  PostedMessageBox(MessageBox& target, PostToUi post) : target_(target), post_(std::move(post)) {}

  void Show(const Message& message) override;
  bool Ask(const Message& question) override;

 private:
  MessageBox& target_;
  PostToUi post_;
};

class PostedPanelView final : public PanelView {
 public:
  PostedPanelView(PanelView& target, PostToUi post) : target_(target), post_(std::move(post)) {}

  void SetButtonEnabled(Button button, bool enabled) override;
  void SetRunning(bool running) override;
  void SetBusyPointer(bool busy) override;
  void ShowProgressFromMinimum() override;
  void HideProgress() override;
  void SetStatusText(const std::string& text) override;
  void SetPortReplyText(const std::string& text) override;
  std::string PinText() const override;
  PinRequest SelectedPinRequest() const override;
  LineSpeed SelectedSpeed() const override;

 private:
  PanelView& target_;
  PostToUi post_;
};

}  // namespace vk
