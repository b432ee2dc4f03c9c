// How vk-n52 ends: one exit status per way a command can end, so that a
// script can tell a region mismatch from a missing cable without reading text.
// The README lists the same table.
#pragma once

#include <string>

namespace vk::cli {

enum class ExitStatus : int {
  kSuccess = 0,           // every port completed; the file loaded; the ports were listed
  kReportNotWritten = 1,  // the --json or --log file did not open, or the report was not written
  kUsage = 2,             // unknown option, missing port, bad value
  kBadFile = 3,           // the image file did not load
  kPortNotOpened = 4,     // the port could not be opened
  kNoAnswer = 5,          // "Error-01": no answer at any speed, no loader either
  kRegionError = 6,       // "Region error"
  kFailedAfterIdentified = 7,  // "Error-00": identified, then the link switch or a step failed
  kUnexpectedAnswer = 8,       // "Error-02": identification got an answer it does not know
  kLoaderRunFailed = 9,        // --loader-only: erase, program or finish failed
  kNotConfirmed = 10,          // the carried test image was not confirmed for a real port
  kMixedFailures = 11,         // several ports failed, not all in the same way
  kInternalError = 12,         // a port's run ended with an unexpected internal fault
  kStopped = 13,               // Ctrl-C or SIGTERM stopped the run before every port ended
  kLogNotWritten = 14,         // every port completed, but a log could not be written
  kPartialImage = 15,  // the image leaves empty a block the firmware fills; no --allow-partial
};

constexpr int ToExitCode(ExitStatus status) { return static_cast<int>(status); }

// The table for `vk-n52 update --help`: one line per status with its meaning.
std::string ExitStatusTable();

}  // namespace vk::cli
