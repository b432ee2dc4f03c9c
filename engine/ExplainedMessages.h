// The boxes of a run, with the why: the first failure box of a run gets the
// run's cause as its second paragraph (its own text, title and icon stay as
// they are), and the first paragraphs of every box shown are kept for the
// status line and the log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/MessageBox.h"

namespace vk {

class ExplainedMessages final : public MessageBox {
 public:
  explicit ExplainedMessages(MessageBox& messages) : messages_(messages) {}

  // From here on, the first failure box asks `cause` for its paragraph
  // (empty: nothing to add) when it is shown.
  void BeginRun(std::function<std::string()> cause);
  // Boxes outside a run pass unchanged.
  void EndRun() { cause_ = nullptr; }
  // The run's boxes, first paragraphs in order, and the cause given.
  const std::vector<std::string>& Shown() const { return shown_; }
  const std::string& Cause() const { return cause_text_; }

  void Show(const Message& message) override;
  bool Ask(const Message& question) override { return messages_.Ask(question); }
  void AskWithoutWaiting(const Message& question, std::function<void(bool)> answered) override {
    messages_.AskWithoutWaiting(question, std::move(answered));
  }

 private:
  MessageBox& messages_;
  std::function<std::string()> cause_;
  bool explained_ = false;
  std::string cause_text_;
  std::vector<std::string> shown_;
};

}  // namespace vk
