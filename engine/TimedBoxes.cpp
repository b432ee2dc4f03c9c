/*
 * Passes each box on to the wrapped box and reports how long it stayed open, measured on the run's
 * clock.
 */
#include "engine/TimedBoxes.h"

namespace vk {

void TimedBoxes::Show(const Message& message) {
  const LinkTime opened = clock_.Now();
  messages_.Show(message);
  open_for_(clock_.Now() - opened);
}

bool TimedBoxes::Ask(const Message& question) {
  const LinkTime opened = clock_.Now();
  const bool answer = messages_.Ask(question);
  open_for_(clock_.Now() - opened);
  return answer;
}

}  // namespace vk
