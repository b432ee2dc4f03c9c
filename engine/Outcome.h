// How a Start run or an update-driver run ends, one value per set of boxes
// the user is shown, and the texts of those boxes. Both front ends take the
// texts from here: the window shows each as a box, the command line prints it.
#pragma once

#include <span>
#include <string_view>

namespace vk {

enum class Outcome {
  // The update driver (RunUpdate), by route.
  kCompleted,           // "Completed."; the only outcome that counts as done
  kTextRouteCompleted,  // "FLASH Memory writing completed."
  kConnectFailed,       // "Connect failed."
  kEraseFailed,         // "Erase failed."
  kWriteFailed,         // "Write failed."
  kDisconnectFailed,    // "Disconnect failed."
  kLoaderStepFailed,    // a loader step failed: no box of its own
  kNotRun,              // no such route: nothing sent, no box
  // The Start run, after identification.
  kSwitchRefused,     // "Connect failed.", then "Error-00"
  kUpdateFailed,      // "Error-00": identified, but erase, program or finish failed
  kRegionError,       // "Region error"
  kNoLoaderAnswered,  // "Error-01": no answer to identification, nor at 9600 or 57600 in the loader
  kIdentificationFailed,  // "Error-02": an identification answer other than OK, RE or silence
};

// The boxes of an outcome, in the order they are shown (none, one or two).
std::span<const std::string_view> MessagesOf(Outcome outcome);
// True when the boxes report a success ("OK", no icon), false for a failure
// ("NG", exclamation icon).
bool IsSuccess(Outcome outcome);

// The status box shows this after the "Completed." box has been closed.
inline constexpr std::string_view kCompletedStatusText = "Completed.";

}  // namespace vk
