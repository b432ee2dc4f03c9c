/*
 * Writes each run into the day's LogFile: Begin prunes old days and writes the header, Write adds
 * lines, and End adds the outcome, cause and time taken. A failed Append loses its line, and
 * trouble_ keeps only the first error until the next Begin clears it.
 */
#include "engine/RunLog.h"

#include "engine/RunStatus.h"

namespace vk {

void RunLog::Begin(const RunHeader& header) {
  trouble_.reset();
  file_.Prune();
  Write("==== " + header.what + " - " + header.tool);
  Write("image: " + header.image);
  std::string port = "port: " + header.port + " -> " +
                     (header.device.empty() ? std::string("no device") : header.device);
  if (!header.device_details.empty()) port += " (" + header.device_details + ")";
  Write(port);
}

void RunLog::Write(const std::string& line) {
  // Later lines are still tried after a failure, but the first reason is the one reported.
  if (!file_.Append(line) && !trouble_) trouble_ = file_.LastError();
}

void RunLog::End(const RunEnding& ending) {
  Write("outcome: " + ending.outcome + " after " + DurationText(ending.taken));
  if (!ending.cause.empty()) Write("cause: " + ending.cause);
  if (!ending.receiver.empty()) Write("receiver: " + ending.receiver);
}

LineText LogTroubleLine(const std::optional<std::string>& trouble) {
  if (!trouble) return {};
  // The full line, then shorter forms for a narrow status bar.
  return {"Run log not written: " + *trouble, {"Run log not written", "No run log"}};
}

}  // namespace vk
