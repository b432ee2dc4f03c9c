// The modal message box, as a seam: the window shows a real one, tests record
// what would have been shown. It lives with the image code because that is the
// lowest layer that reports to the user (the file loader); the window and the
// update run use the same seam.
#pragma once

#include <string>

namespace vk {

// Style values of the message box: the OK button plus an optional icon.
enum MessageStyle : int {
  kPlainMessage = 0,        // OK button only
  kStopMessage = 16,        // OK button and the critical (stop) icon
  kExclamationMessage = 48  // OK button and the exclamation icon
};

struct Message {
  std::string text;   // UTF-8
  std::string title;  // UTF-8
  int style = kPlainMessage;

  friend bool operator==(const Message&, const Message&) = default;
};

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // Returns when the user has closed the box.
  virtual void Show(const Message& message) = 0;
};

}  // namespace vk
