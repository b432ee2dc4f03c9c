// One port's run of the update engine, for the command line: the Start
// sequence, or with `loader_only` the loader-only run of the "R" button, on
// the real serial port, in the calling thread. The run goes to the day's log
// in the window's words, and its failure is explained as the window's box
// explains it.
#pragma once

#include <memory>
#include <string>

#include "cli/ConcurrentRunner.h"
#include "cli/DayLog.h"
#include "cli/PortArgument.h"
#include "cli/PortStatus.h"
#include "cli/StopRequest.h"
#include "cli/StoppedRun.h"
#include "image/MemoryImage.h"
#include "link/LinkSettings.h"

namespace vk::cli {

struct PortSettings {
  PortChoice port;
  bool loader_only = false;
  LineSpeed loader_speed = LinkSettings{}.speed;  // the window's start-up speed
  RunOptions options;                             // the image file and the service code
};

// What the runs of all ports share.
struct RunContext {
  const MemoryImage& image;
  std::string image_text;  // which image, for the log's header
  const StopRequest& stop;
  DayLog& day_log;
};

// Nothing is sent to a port that does not open: it ends as "port not opened"
// with the cause in the window's words. A stop asked before the port opens
// sends nothing either; one asked later ends the run between two exchanges.
// The log lines (header, exchanges, outcome and cause) go to `sink`.
PortReport UpdatePort(const PortSettings& settings, const RunContext& context, StatusSink& sink);

}  // namespace vk::cli
