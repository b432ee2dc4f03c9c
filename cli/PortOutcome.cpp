/*
 * Maps each PortOutcome to its fixed texts and exit status through a linear search of a constant
 * table.
 */
#include "cli/PortOutcome.h"

#include <array>
#include <utility>

namespace vk::cli {
namespace {

// Nine rows, one for each PortOutcome value. Each row gives the JSON key, the box line, the
// explaining paragraph and the exit status of the same meaning, so a single port's exit code
// follows from its outcome. Row order does not matter for lookup, except that kInternalError must
// stay last, because TextOf falls back to the last row.
constexpr std::array<std::pair<PortOutcome, OutcomeText>, 9> kOutcomeTexts = {{
    {PortOutcome::kCompleted,
     {"completed", "Completed.",
      "The receiver's flash now holds the image; it restarts with the new firmware.",
      ExitStatus::kSuccess}},
    {PortOutcome::kFailedAfterIdentified,
     {"error-00", "Error-00",
      "The receiver was identified, but switching it to its flash loader, erasing, "
      "programming or finishing failed. The receiver may now wait in its loader: run the "
      "update again, which finds it there.",
      ExitStatus::kFailedAfterIdentified}},
    {PortOutcome::kRegionError,
     {"region-error", "Region error",
      "The receiver belongs to another region variant and this firmware is not for it. "
      "Nothing was erased.",
      ExitStatus::kRegionError}},
    {PortOutcome::kNoAnswer,
     {"error-01", "Error-01",
      "The receiver answered at none of 9600, 38400 and 57600 bit/s, and no flash loader "
      "answered at 9600 or 57600 either. Check that it is switched on, that the cable sits "
      "in this port, and that no other program uses the port.",
      ExitStatus::kNoAnswer}},
    {PortOutcome::kUnexpectedAnswer,
     {"error-02", "Error-02",
      "Something answered identification, but not as a VK-N52 does. Check that the "
      "receiver, and not another device, is on this port.",
      ExitStatus::kUnexpectedAnswer}},
    {PortOutcome::kLoaderRunFailed,
     {"loader-run-failed", "Not completed.",
      "The flash loader did not accept erase, program or finish at this speed. Try "
      "another --speed, or the whole update without --loader-only.",
      ExitStatus::kLoaderRunFailed}},
    {PortOutcome::kPortNotOpened,
     {"port-not-opened", "The port could not be opened.",
      "Nothing was sent. `vk-n52 ports` shows which devices exist and whether this "
      "account can open them.",
      ExitStatus::kPortNotOpened}},
    {PortOutcome::kStopped,
     {"stopped", "Stopped by the user.",
      "The run on this port was stopped between two exchanges; what the receiver was left in "
      "follows from how far it got.",
      ExitStatus::kStopped}},
    // Last: what an unknown outcome reads as.
    {PortOutcome::kInternalError,
     {"internal-error", "Internal error.",
      "The run on this port stopped on a fault of this program; please report it with "
      "the log (--log).",
      ExitStatus::kInternalError}},
}};

}  // namespace

// The returned reference points into static storage, so the OutcomeText and its string_views stay
// valid for the whole program; e.g. kStopped yields key "stopped" and exit status 13.
const OutcomeText& TextOf(PortOutcome outcome) {
  for (const auto& [known, text] : kOutcomeTexts) {
    if (known == outcome) return text;
  }
  // A value missing from the table reads as an internal error rather than failing.
  return kOutcomeTexts.back().second;
}

}  // namespace vk::cli
