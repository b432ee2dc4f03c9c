#include "engine/ExplainedMessages.h"

namespace vk {

void ExplainedMessages::BeginRun(std::function<std::string()> cause) {
  cause_ = std::move(cause);
  explained_ = false;
  cause_text_.clear();
  shown_.clear();
}

// Failure boxes are the ones with the exclamation icon; a box that already
// explains itself keeps its own paragraph.
void ExplainedMessages::Show(const Message& message) {
  shown_.push_back(message.text);
  if (explained_ || message.style != kExclamationMessage || !message.detail.empty() || !cause_) {
    messages_.Show(message);
    return;
  }
  explained_ = true;
  cause_text_ = cause_();
  Message explained = message;
  explained.detail = cause_text_;
  messages_.Show(explained);
}

}  // namespace vk
