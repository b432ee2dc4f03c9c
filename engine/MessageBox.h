// The modal message box, as a seam: the window shows a real one, tests record
// what would have been shown.
#pragma once

#include <functional>
#include <string>

namespace vk {

// Style values of the message box: the OK button plus an optional icon.
enum MessageStyle : int {
  kPlainMessage = 0,        // OK button only
  kStopMessage = 16,        // OK button and the critical (stop) icon
  kExclamationMessage = 48  // OK button and the exclamation icon
};

struct Message {
  std::string text;   // UTF-8, the box's first paragraph
  std::string title;  // UTF-8
  int style = kPlainMessage;
  // A second paragraph that explains the first in plain words; often empty.
  std::string detail = {};
  // A question's button captions; empty for plain "Yes" and "No".
  std::string yes_button = {};
  std::string no_button = {};

  friend bool operator==(const Message&, const Message&) = default;
};

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // Returns when the user has closed the box.
  virtual void Show(const Message& message) = 0;
  // A question with Yes and No buttons, No the default: true for Yes.
  virtual bool Ask(const Message& question) = 0;
  // The same question without waiting for it: the caller goes on, and
  // `answered` gets the answer once the user gives it. A run that waits for
  // the receiver keeps its timing while the question is open.
  virtual void AskWithoutWaiting(const Message& question, std::function<void(bool)> answered) {
    answered(Ask(question));
  }
};

}  // namespace vk
