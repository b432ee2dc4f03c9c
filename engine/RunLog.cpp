#include "engine/RunLog.h"

#include "engine/RunStatus.h"

namespace vk {

std::vector<std::string> HeaderLines(const RunHeader& header) {
  std::string port = "port: " + header.port + " -> " +
                     (header.device.empty() ? std::string("no device") : header.device);
  if (!header.device_details.empty()) port += " (" + header.device_details + ")";
  return {"==== " + header.what + " - " + header.tool, "image: " + header.image, port};
}

std::vector<std::string> EndLines(const std::string& outcome, const std::string& cause,
                                  std::chrono::microseconds taken) {
  std::vector<std::string> lines = {"outcome: " + outcome + " after " + DurationText(taken)};
  if (!cause.empty()) lines.push_back("cause: " + cause);
  return lines;
}

void RunLog::Begin(const RunHeader& header) {
  file_.Prune();
  for (const std::string& line : HeaderLines(header)) Write(line);
}

void RunLog::Write(const std::string& line) { file_.Append(line); }

void RunLog::End(const std::string& outcome, const std::string& cause,
                 std::chrono::microseconds taken) {
  for (const std::string& line : EndLines(outcome, cause, taken)) Write(line);
}

}  // namespace vk
