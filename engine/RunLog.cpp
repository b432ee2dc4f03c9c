#include "engine/RunLog.h"

#include "engine/RunStatus.h"

namespace vk {

void RunLog::Begin(const RunHeader& header) {
  file_.Prune();
  Write("==== " + header.what + " - " + header.tool);
  Write("image: " + header.image);
  std::string port = "port: " + header.port + " -> " +
                     (header.device.empty() ? std::string("no device") : header.device);
  if (!header.device_details.empty()) port += " (" + header.device_details + ")";
  Write(port);
}

void RunLog::Write(const std::string& line) { file_.Append(line); }

void RunLog::End(const std::string& outcome, const std::string& cause,
                 std::chrono::microseconds taken) {
  Write("outcome: " + outcome + " after " + DurationText(taken));
  if (!cause.empty()) Write("cause: " + cause);
}

}  // namespace vk
