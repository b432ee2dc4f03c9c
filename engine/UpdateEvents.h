// The one observer of an update engine. The engine calls it; a front end
// implements what it shows (every method does nothing unless overridden):
// the window selects its speed option and moves its status box and bar, a
// log file or a command line records phases and exchanges. Besides what the
// link and flash procedures report (every exchange, the flash step that
// starts, the block or line reached), the Start run reports its own phases.
#pragma once

#include "engine/Outcome.h"
#include "link/LineSpeeds.h"
#include "link/LinkEvents.h"
#include "link/ReplyCodes.h"

namespace vk {

class UpdateEvents : public LinkEvents {
 public:
  // The speed search tries identification at this speed next.
  virtual void SearchingSpeed(LineSpeed speed) { (void)speed; }
  // Identification ended the search with this answer (kNoCompleteReply when
  // no speed got one).
  virtual void Identified(ReplyCode answer) { (void)answer; }
  // The loader-only route is tried at this speed next.
  virtual void TryingLoaderAt(LineSpeed speed) { (void)speed; }
  // "QZ~FLASH" goes out next.
  virtual void SwitchingToLoader() {}
  // The run has ended; its boxes follow.
  virtual void Finished(Outcome outcome) { (void)outcome; }
};

}  // namespace vk
