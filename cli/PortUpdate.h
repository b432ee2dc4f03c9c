// One port's run of the window's engine, for the command line: the Start
// sequence, or with `loader_only` the loader-only run of the "R" button, on
// the real serial port, timer and event loop, in the calling thread.
#pragma once

#include <string>

#include "cli/ConcurrentRunner.h"
#include "cli/PortStatus.h"
#include "image/MemoryImage.h"
#include "link/LinkSettings.h"

namespace vk::cli {

struct PortSettings {
  std::string port;          // "COM3", resolved as the window does, or a device path
  std::string service_code;  // what the service panel's field would hold
  bool loader_only = false;
  LineSpeed loader_speed = LinkSettings{}.speed;  // the window's start-up speed
};

// Nothing is sent to a port that does not open: it ends as "port not opened"
// with the cause in the window's words.
PortReport UpdatePort(const PortSettings& settings, const MemoryImage& image, StatusSink& sink);

}  // namespace vk::cli
