// The update engine: the Start run (speed search, identification, region
// check, the loader route and its loader-only fall-back) and the update
// driver RunUpdate behind the Start button, the hidden macro buttons and the
// service panel's "R". Standard C++ only; no widget, no box.
//
// How a front end drives it:
//  - Inputs are explicit: the link's LinkSettings (port as "COMn" or a device
//    path, line speed), the service code on the FlashProgrammer, and the
//    image the FlashProgrammer was built on (read only).
//  - Results are typed: every run returns an Outcome; MessagesOf(outcome)
//    gives the texts of the boxes the window shows for it, in order. The
//    front end shows them; the engine never does.
//  - Everything the engine does is reported to one UpdateEvents: phases,
//    every exchange with its duration on the reply timer's clock, the block
//    or line reached.
//  - Nothing is global: one engine per port, each with its own port and
//    reply timer, runs on a thread of its own and waits plainly against
//    deadlines (port/PlatformEngine.h builds one from the real platform
//    parts; engine/UpdateSession.h is the window's).
#pragma once

#include <cstdint>

#include "engine/Outcome.h"
#include "engine/UpdateEvents.h"
#include "flash/FlashProgrammer.h"
#include "link/LinkMode.h"
#include "link/RadioLink.h"

namespace vk {

class UpdateRun {
 public:
  // Makes `events` the watcher of the link too.
  UpdateRun(RadioLink& link, FlashProgrammer& flash, UpdateEvents& events);

  // One press of Start: from the speed search to the outcome. The speed the
  // run ends at stays in the link's settings.
  Outcome StartSequence();
  // The route of `mode`; kCompleted only when a loader route ran to the
  // acknowledged finish. Any other mode sends nothing: kNotRun.
  Outcome RunUpdate(LinkMode mode);

 private:
  ReplyCode SearchSpeed();
  Outcome ActOnIdentification(ReplyCode identified);
  Outcome LoaderOnlyFallBack();
  Outcome TextRoute(LinkMode mode);
  Outcome LoaderRoute();

  RadioLink& link_;
  FlashProgrammer& flash_;
  UpdateEvents& events_;
};

// RunUpdate's 16-bit result as the macro buttons and "R" see it: 0 completed,
// 1 not.
inline constexpr std::int16_t kRunCompleted = 0;
inline constexpr std::int16_t kRunNotCompleted = 1;
constexpr std::int16_t RunResult(Outcome outcome) {
  return outcome == Outcome::kCompleted ? kRunCompleted : kRunNotCompleted;
}

}  // namespace vk
