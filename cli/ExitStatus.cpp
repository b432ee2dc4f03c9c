/*
 * Builds the exit status table that `vk-n52 update --help` prints, from a fixed list pairing each
 * status with a one-line meaning. Each printed line is the numeric code, padded to a fixed column,
 * followed by its meaning.
 */
#include "cli/ExitStatus.h"

#include <array>
#include <utility>

namespace vk::cli {
namespace {

// Sixteen rows, one for each ExitStatus value from 0 to 15, listed in numeric order so the printed
// table reads from 0 upwards; adding a status needs a new row here and a larger count in the type.
constexpr std::array<std::pair<ExitStatus, const char*>, 16> kMeanings = {{
    {ExitStatus::kSuccess, "every port completed"},
    {ExitStatus::kReportNotWritten,
     "the --json or --log file did not open, or the report was not written"},
    {ExitStatus::kUsage, "usage: unknown option, missing --port, bad port name or value"},
    {ExitStatus::kBadFile, "the image file did not load"},
    {ExitStatus::kPortNotOpened, "a port could not be opened"},
    {ExitStatus::kNoAnswer, "Error-01: no answer at any speed, no flash loader either"},
    {ExitStatus::kRegionError, "Region error: a receiver of another region variant"},
    {ExitStatus::kFailedAfterIdentified, "Error-00: identified, then a step failed"},
    {ExitStatus::kUnexpectedAnswer, "Error-02: an identification answer not of a VK-N52"},
    {ExitStatus::kLoaderRunFailed, "--loader-only: erase, program or finish failed"},
    {ExitStatus::kNotConfirmed, "the carried test image was not confirmed for a real port"},
    {ExitStatus::kMixedFailures, "several ports failed, not all in the same way"},
    {ExitStatus::kInternalError, "internal fault"},
    {ExitStatus::kStopped, "stopped by Ctrl-C or SIGTERM; see what each receiver was left in"},
    {ExitStatus::kLogNotWritten, "every port completed, but a log could not be written"},
    {ExitStatus::kPartialImage, "the image would leave blocks empty; --allow-partial writes it"},
}};

}  // namespace

std::string ExitStatusTable() {
  std::string table = "Exit status:\n";
  for (const auto& [status, meaning] : kMeanings) {
    const std::string code = std::to_string(ToExitCode(status));
    // The codes here have one or two digits, so the padding is three or two spaces and every
    // meaning starts in the same column, e.g. "  5   Error-01: ..." and "  13  stopped by ...".
    table += "  " + code + std::string(4 - code.size(), ' ') + meaning + "\n";
  }
  return table;
}

}  // namespace vk::cli
