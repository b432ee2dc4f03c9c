#include "engine/RunLog.h"

#include "engine/RunStatus.h"

namespace vk {

std::vector<std::string> HeaderLines(const RunHeader& header) {
  std::string port = "port: " + header.port + " -> " +
                     (header.device.empty() ? std::string("no device") : header.device);
  if (!header.device_details.empty()) port += " (" + header.device_details + ")";
  return {"==== " + header.what + " - " + header.tool, "image: " + header.image, port};
}

std::vector<std::string> EndLines(const RunEnding& ending) {
  std::vector<std::string> lines = {"outcome: " + ending.outcome + " after " +
                                    DurationText(ending.taken)};
  if (!ending.cause.empty()) lines.push_back("cause: " + ending.cause);
  if (!ending.receiver.empty()) lines.push_back("receiver: " + ending.receiver);
  return lines;
}

void RunLog::Begin(const RunHeader& header) {
  trouble_.reset();
  file_.Prune();
  for (const std::string& line : HeaderLines(header)) Write(line);
}

void RunLog::Write(const std::string& line) {
  if (!file_.Append(line) && !trouble_) trouble_ = file_.LastError();
}

void RunLog::End(const RunEnding& ending) {
  for (const std::string& line : EndLines(ending)) Write(line);
}

LineText LogTroubleLine(const std::optional<std::string>& trouble) {
  if (!trouble) return {};
  return {"Run log not written: " + *trouble, {"Run log not written", "No run log"}};
}

}  // namespace vk
