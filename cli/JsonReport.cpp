/*
 * Serializes the port reports into the --json document with nlohmann::json: a root holding the
 * overall exit code and an array of port objects in the order given. Each port object takes its
 * outcome key, box text, fallback cause and exit code from TextOf. Values never learnt are written
 * as null.
 */
#include "cli/JsonReport.h"

#include <cstdio>
#include <nlohmann/json.hpp>

namespace vk::cli {
namespace {

using nlohmann::json;

constexpr int kIndent = 4;

std::string HexAddress(std::uint32_t address) {
  char text[16];
  // Upper-case hex with a 0x prefix, e.g. address 126976 becomes "0x1F000"; a 32-bit value needs
  // at most ten characters plus the terminator, which fits in 16.
  std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(address));
  return text;
}

// What was never learnt is null, not a made-up value.
template <typename T>
json OrNull(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

json RefusedBlocks(const std::vector<RefusedBlock>& blocks) {
  json array = json::array();
  for (const RefusedBlock& block : blocks)
    array.push_back({{"address", HexAddress(block.address)}, {"attempts", block.attempts}});
  return array;
}

json PortObject(const PortReport& report) {
  const OutcomeText& outcome = TextOf(report.outcome);
  // An empty device and an empty cause both mean unknown, but they are written differently: the
  // device becomes null, while the cause falls back to the outcome's general paragraph.
  return {
      {"port", report.port},
      {"device", report.device.empty() ? json(nullptr) : json(report.device)},
      {"outcome", outcome.key},
      {"message", outcome.box},
      {"boxes", report.boxes},
      {"cause", report.cause.empty() ? std::string(outcome.cause) : report.cause},
      {"exit_status", ToExitCode(outcome.status)},
      {"speed", OrNull(report.speed)},
      {"region_answer", OrNull(report.region_answer)},
      {"blocks_programmed", report.blocks_programmed},
      {"blocks", report.blocks},
      {"refused_blocks", RefusedBlocks(report.refused_blocks)},
      {"duration_ms", report.duration.count()},
      {"bytes_sent", report.bytes_sent},
      {"bytes_received", report.bytes_received},
  };
}

}  // namespace

std::string JsonReport(const std::vector<PortReport>& reports, ExitStatus overall) {
  json ports = json::array();
  for (const PortReport& report : reports) ports.push_back(PortObject(report));
  const json root = {{"exit_status", ToExitCode(overall)}, {"ports", ports}};
  return root.dump(kIndent) + "\n";
}

}  // namespace vk::cli
