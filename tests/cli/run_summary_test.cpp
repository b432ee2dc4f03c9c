// The end of a run: the overall exit status from the ports' outcomes, the
// summary table and the JSON report.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/JsonReport.h"
#include "cli/RunSummary.h"

namespace vk::cli {
namespace {

PortReport Ended(PortOutcome outcome, std::string port = "COM1") {
  PortReport report;
  report.port = std::move(port);
  report.outcome = outcome;
  return report;
}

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
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<PortReport> reports;
    for (PortOutcome outcome : row.outcomes) reports.push_back(Ended(outcome));
    EXPECT_EQ(OverallStatus(reports), row.status);
  }
}

TEST(RunSummaryTest, EveryOutcomeHasItsOwnStatusAndKey) {
  using enum PortOutcome;
  std::set<ExitStatus> statuses;
  std::set<std::string_view> keys;
  const PortOutcome all[] = {kCompleted,     kFailedAfterIdentified, kRegionError,
                             kNoAnswer,      kUnexpectedAnswer,      kLoaderRunFailed,
                             kPortNotOpened, kInternalError};
  for (PortOutcome outcome : all) {
    statuses.insert(TextOf(outcome).status);
    keys.insert(TextOf(outcome).key);
  }
  EXPECT_EQ(statuses.size(), std::size(all));
  EXPECT_EQ(keys.size(), std::size(all));
  EXPECT_EQ(TextOf(kFailedAfterIdentified).box, "Error-00");
  EXPECT_EQ(TextOf(kNoAnswer).box, "Error-01");
  EXPECT_EQ(TextOf(kUnexpectedAnswer).box, "Error-02");
}

TEST(RunSummaryTest, TableLinesUpOneRowPerPort) {
  PortReport done = Ended(PortOutcome::kCompleted, "COM12");
  done.device = "/dev/ttyUSB0";
  done.speed = 57600;
  done.blocks_programmed = done.blocks = 494;
  done.refused_blocks = {{0x9000, 3}};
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

  const QJsonObject root =
      QJsonDocument::fromJson(
          JsonReport({refused, Ended(PortOutcome::kPortNotOpened)}, ExitStatus::kMixedFailures))
          .object();

  EXPECT_EQ(root["exit_status"].toInt(), 11);
  const QJsonObject port = root["ports"].toArray()[0].toObject();
  EXPECT_EQ(port["port"].toString(), "COM3");
  EXPECT_EQ(port["device"].toString(), "/dev/pts/4");
  EXPECT_EQ(port["outcome"].toString(), "error-00");
  EXPECT_EQ(port["message"].toString(), "Error-00");
  EXPECT_EQ(port["boxes"].toArray(), (QJsonArray{"Connect failed.", "Error-00"}));
  EXPECT_EQ(port["exit_status"].toInt(), 7);
  EXPECT_EQ(port["speed"].toInt(), 38400);
  EXPECT_EQ(port["region_answer"].toString(), "OK");
  EXPECT_EQ(port["blocks_programmed"].toInt(), 12);
  EXPECT_EQ(port["blocks"].toInt(), 494);
  EXPECT_EQ(port["refused_blocks"].toArray()[0].toObject(),
            (QJsonObject{{"address", "0x83000"}, {"attempts", 10}}));
  EXPECT_EQ(port["duration_ms"].toInt(), 4321);
  EXPECT_EQ(port["bytes_sent"].toInt(), 13000);
  EXPECT_EQ(port["bytes_received"].toInt(), 13100);
  // What was never learnt is null, not a made-up value.
  const QJsonObject unopened = root["ports"].toArray()[1].toObject();
  EXPECT_TRUE(unopened["device"].isNull());
  EXPECT_TRUE(unopened["speed"].isNull());
  EXPECT_TRUE(unopened["region_answer"].isNull());
}

}  // namespace
}  // namespace vk::cli
