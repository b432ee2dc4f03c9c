// A message box that records what would have been shown. `on_show` runs
// while the "box" is open, like code that waits for the user to close it.
// Questions are recorded apart and answered with `answer`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/MessageBox.h"

namespace vk::test {

class MessageRecorder : public MessageBox {
 public:
  std::vector<Message> shown;
  std::function<void(const Message&)> on_show;
  std::vector<Message> asked;
  bool answer = false;
  // Runs once a question has been recorded, before it is answered.
  std::function<void()> on_ask;

  void Show(const Message& message) override {
    shown.push_back(message);
    if (on_show) on_show(message);
  }

  bool Ask(const Message& question) override {
    asked.push_back(question);
    if (on_ask) on_ask();
    return answer;
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Message& message : shown) texts.push_back(message.text);
    return texts;
  }
};

}  // namespace vk::test
