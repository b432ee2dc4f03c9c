// One port's run of the window's engine, for the command line: the Start
// sequence, or with `loader_only` the loader-only run of the "R" button, on
// the real serial port, timer and event loop, in the calling thread.
#pragma once

#include <string>

#include "cli/ConcurrentRunner.h"
#include "cli/PortStatus.h"
#include "image/MemoryImage.h"
#include "link/LineSpeeds.h"

namespace vk::cli {

struct PortSettings {
  std::string port;          // "COM3", resolved as the window does, or a device path
  std::string service_code;  // what the service panel's field would hold
  bool loader_only = false;
  int loader_speed = kLineSpeeds.back().bits_per_second;  // the window's start-up speed
};

// The number n of "COMn", or 0 when `port` is not COM1..COM16.
int PortNumberOf(const std::string& port);

// The 1 KB blocks that programming sends for this image.
int BlocksToProgram(const MemoryImage& image, bool service_code_entered);

PortReport UpdatePort(const PortSettings& settings, const MemoryImage& image, StatusSink& sink);

}  // namespace vk::cli
