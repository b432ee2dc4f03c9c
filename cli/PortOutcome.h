// How the run on one port ended, with the text of the window's box for that
// ending, a paragraph that explains it, its key in the JSON report and the
// exit status it gives.
#pragma once

#include <string_view>

#include "cli/ExitStatus.h"

namespace vk::cli {

enum class PortOutcome {
  kCompleted,              // "Completed."
  kFailedAfterIdentified,  // "Error-00"
  kRegionError,            // "Region error"
  kNoAnswer,               // "Error-01"
  kUnexpectedAnswer,       // "Error-02"
  kLoaderRunFailed,        // --loader-only failed; the window's "R" shows no box
  kPortNotOpened,
  kInternalError,
  kStopped,  // Ctrl-C or SIGTERM, between two exchanges
};

struct OutcomeText {
  std::string_view key;  // JSON "outcome": "completed", "region-error", ...
  std::string_view box;  // the window's box text, or this program's own words
  // What it means and what to try next, where the window's cause paragraph
  // has nothing to say.
  std::string_view cause;
  ExitStatus status;
};

const OutcomeText& TextOf(PortOutcome outcome);

}  // namespace vk::cli
