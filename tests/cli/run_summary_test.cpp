// The end of a run: the overall exit status from the ports' outcomes, the
// summary table and the JSON report.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "cli/JsonReport.h"
#include "cli/RunSummary.h"

namespace vk::cli {
namespace {

// Fills in only the port and outcome, so every other field keeps PortReport's defaults; the table
// and JSON tests below use such reports to show what is printed for a port that learnt nothing:
// "-" and 0 in the table, null or an empty array in the JSON.
PortReport Ended(PortOutcome outcome, std::string port = "COM1") {
  PortReport report;
  report.port = std::move(port);
  report.outcome = outcome;
  return report;
}

// Each row is one run's ports and the status the whole run must end with: completions alone give
// kSuccess, one kind of failure gives that kind's status however often it occurs, two kinds give
// kMixedFailures, and a kStopped anywhere outranks both completions and failures.
TEST(RunSummaryTest, OverallStatusFromEveryPort) {
  using enum PortOutcome;
  struct Row {
    const char* name;
    std::vector<PortOutcome> outcomes;
    ExitStatus status;
  };
  const Row rows[] = {
      {"all completed", {kCompleted, kCompleted}, ExitStatus::kSuccess},
      {"one region error among completions",
       {kCompleted, kRegionError, kCompleted},
       ExitStatus::kRegionError},
      {"two failures of one kind", {kNoAnswer, kCompleted, kNoAnswer}, ExitStatus::kNoAnswer},
      {"failures of two kinds", {kNoAnswer, kPortNotOpened}, ExitStatus::kMixedFailures},
      {"a port that did not open", {kPortNotOpened}, ExitStatus::kPortNotOpened},
      {"loader-only run failed", {kLoaderRunFailed}, ExitStatus::kLoaderRunFailed},
      // The receivers were left midway: that comes before any failure.
      {"one port stopped among failures",
       {kNoAnswer, kStopped, kPortNotOpened},
       ExitStatus::kStopped},
      {"stopped after another completed", {kCompleted, kStopped}, ExitStatus::kStopped},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<PortReport> reports;
    // Every report is named COM1; OverallStatus is checked here on outcomes alone, so the shared
    // port name has no bearing on the rows.
    for (PortOutcome outcome : row.outcomes) reports.push_back(Ended(outcome));
    EXPECT_EQ(OverallStatus(reports), row.status);
  }
}

// The sets keep only distinct values: if any two of the nine outcomes shared an exit status or a
// JSON key, a set would hold fewer than nine and its size check would fail.
TEST(RunSummaryTest, EveryOutcomeHasItsOwnStatusAndKey) {
  using enum PortOutcome;
  std::set<ExitStatus> statuses;
  std::set<std::string_view> keys;
  const PortOutcome all[] = {kCompleted,     kFailedAfterIdentified, kRegionError,
                             kNoAnswer,      kUnexpectedAnswer,      kLoaderRunFailed,
                             kPortNotOpened, kInternalError,         kStopped};
  for (PortOutcome outcome : all) {
    statuses.insert(TextOf(outcome).status);
    keys.insert(TextOf(outcome).key);
  }
  EXPECT_EQ(statuses.size(), std::size(all));
  EXPECT_EQ(keys.size(), std::size(all));
  // Only the three error outcomes are pinned to their box text, the "Error-0n" words that the
  // table and the first output line show.
  EXPECT_EQ(TextOf(kFailedAfterIdentified).box, "Error-00");
  EXPECT_EQ(TextOf(kNoAnswer).box, "Error-01");
  EXPECT_EQ(TextOf(kUnexpectedAnswer).box, "Error-02");
}

// The expected text pads each column to its widest cell plus two spaces, header included: "COM12"
// makes PORT seven wide, "/dev/ttyUSB0" makes DEVICE fourteen, "494/494" makes BLOCKS nine.
TEST(RunSummaryTest, TableLinesUpOneRowPerPort) {
  PortReport done = Ended(PortOutcome::kCompleted, "COM12");
  done.device = "/dev/ttyUSB0";
  done.speed = 57600;
  done.blocks_programmed = done.blocks = 494;
  // One refused block tried 3 times shows as 1 under REFUSED: the column counts blocks, not
  // attempts.
  done.refused_blocks = {{0x9000, 3}};
  // 91234 ms is printed with one decimal as "91.2 s"; the second row's default duration prints
  // "0.0 s".
  done.duration = std::chrono::milliseconds{91234};
  const std::string table = SummaryTable({done, Ended(PortOutcome::kNoAnswer, "COM2")});
  EXPECT_EQ(table,
            "PORT   DEVICE        OUTCOME     SPEED  BLOCKS   REFUSED  TIME\n"
            "COM12  /dev/ttyUSB0  Completed.  57600  494/494  1        91.2 s\n"
            "COM2   -             Error-01    -      0/0      0        0.0 s\n");
}

TEST(RunSummaryTest, JsonCarriesEveryFieldOfAPort) {
  PortReport refused = Ended(PortOutcome::kFailedAfterIdentified, "COM3");
  refused.device = "/dev/pts/4";
  refused.boxes = {"Connect failed.", "Error-00"};
  refused.speed = 38400;
  refused.region_answer = "OK";
  refused.blocks_programmed = 12;
  refused.blocks = 494;
  refused.refused_blocks = {{0x83000, 10}};
  refused.duration = std::chrono::milliseconds{4321};
  refused.bytes_sent = 13000;
  refused.bytes_received = 13100;

  const nlohmann::json root = nlohmann::json::parse(
      JsonReport({refused, Ended(PortOutcome::kPortNotOpened)}, ExitStatus::kMixedFailures));

  // kMixedFailures goes out as 11, and the port's own kFailedAfterIdentified as 7.
  EXPECT_EQ(root["exit_status"], 11);
  const nlohmann::json& port = root["ports"][0];
  EXPECT_EQ(port["port"], "COM3");
  EXPECT_EQ(port["device"], "/dev/pts/4");
  // The key is the lower-case "error-00", while message keeps the box's own case.
  EXPECT_EQ(port["outcome"], "error-00");
  EXPECT_EQ(port["message"], "Error-00");
  EXPECT_EQ(port["boxes"], nlohmann::json::array({"Connect failed.", "Error-00"}));
  EXPECT_EQ(port["exit_status"], 7);
  EXPECT_EQ(port["speed"], 38400);
  EXPECT_EQ(port["region_answer"], "OK");
  EXPECT_EQ(port["blocks_programmed"], 12);
  EXPECT_EQ(port["blocks"], 494);
  // Addresses go out as hex strings, so 0x83000 is the text "0x83000", not a number.
  EXPECT_EQ(port["refused_blocks"][0], (nlohmann::json{{"address", "0x83000"}, {"attempts", 10}}));
  EXPECT_EQ(port["duration_ms"], 4321);
  EXPECT_EQ(port["bytes_sent"], 13000);
  EXPECT_EQ(port["bytes_received"], 13100);
  // What was never learnt is null, not a made-up value.
  const nlohmann::json& unopened = root["ports"][1];
  // The second port, built by Ended alone, shows the defaults: unknown fields are null, while
  // boxes is an empty array rather than null.
  EXPECT_TRUE(unopened["device"].is_null());
  EXPECT_TRUE(unopened["speed"].is_null());
  EXPECT_TRUE(unopened["region_answer"].is_null());
  EXPECT_EQ(unopened["boxes"], nlohmann::json::array());
  // The cause comes from the outcome's own text even when nothing else about the port is known.
  EXPECT_EQ(unopened["cause"], std::string(TextOf(PortOutcome::kPortNotOpened).cause));
}

}  // namespace
}  // namespace vk::cli
