// The log of each run in the day's log file: a header naming the run, the
// tool, the image and the port with its device, then one line per exchange
// and retry as the engine reports them, then the outcome with its cause and
// the time taken. Writing never disturbs the run: a log that cannot be
// written loses its lines, nothing else.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "engine/LogFile.h"

namespace vk {

struct RunHeader {
  std::string what;            // "Start", "Erase (Command8)", ...
  std::string tool;            // "vk-n52-update 2.60, Qt 6.4.2"
  std::string image;           // which image is written, with its sum
  std::string port;            // "COM1"
  std::string device;          // the device the port leads to; empty for none
  std::string device_details;  // description, USB ids and serial number, when known
};

// The header's lines and the end's lines, for a log kept elsewhere in the
// same words (a command line's own log file).
std::vector<std::string> HeaderLines(const RunHeader& header);
std::vector<std::string> EndLines(const std::string& outcome, const std::string& cause,
                                  std::chrono::microseconds taken);

class RunLog {
 public:
  explicit RunLog(LogFile& file) : file_(file) {}

  // Prunes old days first, so a long-lived window keeps the folder small.
  void Begin(const RunHeader& header);
  void Write(const std::string& line);
  void End(const std::string& outcome, const std::string& cause, std::chrono::microseconds taken);

 private:
  LogFile& file_;
};

}  // namespace vk
