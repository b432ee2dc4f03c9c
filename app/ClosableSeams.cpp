/*
 * Wraps a port and a message sink so that writes stop once the port is shut, and while silenced_
 * is set boxes are dropped and every question gets No.
 */
#include "app/ClosableSeams.h"

namespace vk {

void ClosablePort::Shut() {
  // The flag is set before closing, so any later Write returns false without touching the closed
  // port.
  shut_ = true;
  port_.Close();
}

bool ClosablePort::Write(std::span<const std::uint8_t> bytes) {
  return !shut_ && port_.Write(bytes);
}

void ClosableMessages::Show(const Message& message) {
  if (!silenced_) messages_.Show(message);
}

// A question while the window closes is answered No.
bool ClosableMessages::Ask(const Message& question) {
  return !silenced_ && messages_.Ask(question);
}

void ClosableMessages::AskWithoutWaiting(const Message& question,
                                         std::function<void(bool)> answered) {
  if (silenced_) {
    // The callback still runs, at once with No, so a caller waiting on the answer is never left
    // hanging.
    answered(false);
    return;
  }
  messages_.AskWithoutWaiting(question, std::move(answered));
}

}  // namespace vk
