#include "app/ClosableSeams.h"

namespace vk {

void ClosablePort::Shut() {
  shut_ = true;
  port_.Close();
}

bool ClosablePort::Write(std::span<const std::uint8_t> bytes) {
  return !shut_ && port_.Write(bytes);
}

void ClosableMessages::Show(const Message& message) {
  if (!silenced_) messages_.Show(message);
}

}  // namespace vk
