// The boxes of a run, timed on the run's clock: a run's duration leaves out
// the time the user took to read its boxes.
#pragma once

#include <chrono>
#include <functional>

#include "engine/MessageBox.h"
#include "link/LinkClock.h"

namespace vk {

class TimedBoxes final : public MessageBox {
 public:
  using OpenFor = std::function<void(std::chrono::microseconds)>;

  // Every box and question goes on to `messages`; `open_for` learns how
  // long each was open.
  TimedBoxes(MessageBox& messages, const LinkClock& clock, OpenFor open_for)
      : messages_(messages), clock_(clock), open_for_(std::move(open_for)) {}

  void Show(const Message& message) override;
  bool Ask(const Message& question) override;
  // The run goes on while this question is open: nothing to leave out.
  void AskWithoutWaiting(const Message& question, std::function<void(bool)> answered) override {
    messages_.AskWithoutWaiting(question, std::move(answered));
  }

 private:
  MessageBox& messages_;
  const LinkClock& clock_;
  OpenFor open_for_;
};

}  // namespace vk
