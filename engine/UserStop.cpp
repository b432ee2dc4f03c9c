/*
 * Turns the phase a stopped run was in into two texts: where the stop came, and what it left in
 * the receiver's flash. Idle and searching share one wording because neither has touched the flash
 * yet.
 */
#include "engine/UserStop.h"

namespace vk {

std::string StoppedText(RunPhase phase, const std::string& where) {
  const std::string stopped = "stopped by the user";
  switch (phase) {
    case RunPhase::kIdle:
    case RunPhase::kSearching:
      return stopped + " before the flash was changed";
    case RunPhase::kSwitching:
      return stopped + " while switching to the loader";
    case RunPhase::kErasing:
      return stopped + " during the erase";
    case RunPhase::kProgramming:
      // With no block or line reached the text stays general; `where` "block 0x9E800" gives
      // "stopped by the user during block 0x9E800".
      return stopped + (where.empty() ? " while writing" : " during " + where);
    case RunPhase::kFinishing:
      return stopped + " during the finish";
  }
  // Reached only for a value outside the listed phases, which gets the bare text.
  return stopped;
}

std::string ReceiverAfterStop(RunPhase phase) {
  // Only the phases after the loader was entered with the flash touched end with this.
  const std::string does_not_work = ": it does not work until an update completes.";
  switch (phase) {
    case RunPhase::kIdle:
    case RunPhase::kSearching:
      return "The receiver's flash was not changed.";
    case RunPhase::kSwitching:
      return "The receiver may wait in its loader; its flash was not changed.";
    case RunPhase::kErasing:
      return "The receiver waits in its loader and its flash may be erased" + does_not_work;
    case RunPhase::kProgramming:
      return "The receiver waits in its loader with part of its flash written" + does_not_work;
    case RunPhase::kFinishing:
      return "Every block was written, but the receiver may still wait in its loader" +
             does_not_work;
  }
  return {};
}

}  // namespace vk
