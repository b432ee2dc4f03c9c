// The log of each run in the day's log file: a header naming the run, the
// tool, the image and the port with its device, then one line per exchange
// and retry as the engine reports them, then the outcome with its cause and
// the time taken. Writing never disturbs the run: a log that cannot be
// written loses its lines, and the run only keeps why, for the front end to
// say.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/LineText.h"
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

// How a run ended, as its last lines say it.
struct RunEnding {
  std::string outcome;   // the boxes' first paragraphs, or how the user stopped it
  std::string cause;     // the failure box's second paragraph; empty for none
  std::string receiver;  // the state the receiver was left in, when not plain
  std::chrono::microseconds taken{0};
};

class RunLog {
 public:
  explicit RunLog(LogFile& file) : file_(file) {}

  // Prunes old days first, so a long-lived window keeps the folder small.
  void Begin(const RunHeader& header);
  void Write(const std::string& line);
  void End(const RunEnding& ending);
  // Why a line of this run could not be written; nullopt while all went in.
  const std::optional<std::string>& Trouble() const { return trouble_; }

 private:
  LogFile& file_;
  std::optional<std::string> trouble_;
};

// The status bar's line on a log that lost lines ("Run log not written:
// cannot write ..."); an empty line when nothing was lost.
LineText LogTroubleLine(const std::optional<std::string>& trouble);

}  // namespace vk
