/*
 * Builds the question asked when the window closes during a flash write; its last two texts label
 * the buttons, Stop and Keep going.
 */
#include "engine/CloseQuestion.h"

namespace vk {

Message StopWritingQuestion() {
  return {"The receiver's flash is being written. Stop and close?",
          "Update in progress",
          kExclamationMessage,
          "If you stop now, the receiver stays in its loader with part of its flash written and "
          "does not work until you press Start again and the update completes. Keep going to "
          "let this update finish.",
          "Stop",
          "Keep going"};
}

}  // namespace vk
