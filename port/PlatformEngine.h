// One whole update engine for one port on the real platform: QSerialPort,
// QTimer and the Qt event loop behind the link, the flash procedures over a
// given image, and the Start run. A front end builds one per port; build,
// use and destroy it in the thread that runs it, and run each engine in a
// QThread of its own (or the main thread) so that its timer and port have an
// event loop.
#pragma once

#include <string>

#include "engine/UpdateEvents.h"
#include "engine/UpdateRun.h"
#include "flash/FlashProgrammer.h"
#include "image/MemoryImage.h"
#include "link/LinkSettings.h"
#include "link/RadioLink.h"
#include "port/QtSerialPort.h"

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

 private:
  QtSerialPort port_;
  ReplyTimer timer_{port_.Clock()};
  RadioLink link_;
  FlashProgrammer flash_;
  UpdateRun run_;
};

}  // namespace vk
