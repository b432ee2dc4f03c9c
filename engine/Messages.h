// The two kinds of box the update control shows, a failure ("NG",
// exclamation icon) and a success ("OK", no icon), and the boxes that end a
// run.
#pragma once

#include <string>
#include <string_view>

#include "engine/MessageBox.h"
#include "engine/Outcome.h"
#include "engine/PanelView.h"

namespace vk {

inline Message FailureMessage(std::string_view text) {
  return {std::string(text), "NG", kExclamationMessage};
}

inline Message SuccessMessage(std::string_view text) {
  return {std::string(text), "OK", kPlainMessage};
}

// Shows the outcome's boxes in order; after a completed update the status
// box reads "Completed." once its box has been closed.
inline void ReportOutcome(Outcome outcome, MessageBox& messages, PanelView& panel) {
  for (std::string_view text : MessagesOf(outcome))
    messages.Show(IsSuccess(outcome) ? SuccessMessage(text) : FailureMessage(text));
  if (outcome == Outcome::kCompleted) panel.SetStatusText(std::string(kCompletedStatusText));
}

}  // namespace vk
