// One whole update engine for one port on the real platform: the system's
// serial port and steady clock behind the link, the flash procedures over a
// given image, and the Start run. A front end builds one per port and run;
// build, use and destroy it in the thread that runs it. Its port resolves its
// device at the first opening and keeps it for the engine's life.
#pragma once

#include <string>

#include "engine/UpdateEvents.h"
#include "engine/UpdateRun.h"
#include "flash/FlashProgrammer.h"
#include "image/MemoryImage.h"
#include "link/LinkSettings.h"
#include "link/RadioLink.h"
#include "port/PlatformPort.h"

namespace vk {

struct EngineInputs {
  LinkSettings link;
  std::string service_code;  // extends erase and program to the top block when it is kServiceCode
};

class PlatformEngine {
 public:
  // `image` and `events` must outlive the engine.
  PlatformEngine(const EngineInputs& inputs, const MemoryImage& image, UpdateEvents& events);
  PlatformEngine(const PlatformEngine&) = delete;
  PlatformEngine& operator=(const PlatformEngine&) = delete;

  UpdateRun& Run() { return run_; }
  RadioLink& Link() { return link_; }
  FlashProgrammer& Flash() { return flash_; }
  // The device the last opening of the port went to.
  const std::string& Device() const { return port_.Device(); }
  // The clock the waits and the exchange records count on.
  const LinkClock& Clock() const { return port_.Clock(); }

 private:
  PlatformPort port_;
  ReplyTimer timer_{port_.Clock()};
  RadioLink link_;
  FlashProgrammer flash_;
  UpdateRun run_;
};

}  // namespace vk
