// Every port's job runs at the same time as the others, statuses reach the
// calling thread in the order each job published them, and a job that throws
// ends as an internal error without taking the others along.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>

#include "cli/ConcurrentRunner.h"

namespace vk::cli {
namespace {

// Long enough for any machine to start a thread; never reached when the jobs
// really run at once.
constexpr int kNeverMs = 10000;

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "vk_cli_parts_tests";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) new QCoreApplication(argc, argv);
}

PortReport Reported(const char* port) {
  PortReport report;
  report.port = port;
  report.outcome = PortOutcome::kCompleted;
  return report;
}

TEST(ConcurrentRunnerTest, AJobWaitingForAnotherDoesNotHoldItUp) {
  EnsureApplication();
  // The first job can end only once the second has run: run one after the
  // other, the first would wait in vain.
  QSemaphore second_ran;
  const std::vector<PortJob> jobs = {
      [&](StatusSink&) {
        PortReport report = Reported("COM1");
        if (!second_ran.tryAcquire(1, kNeverMs)) report.outcome = PortOutcome::kNoAnswer;
        return report;
      },
      [&](StatusSink&) {
        second_ran.release();
        return Reported("COM2");
      },
  };
  const std::vector<PortReport> reports = RunAtOnce(jobs, [](std::size_t, const PortStatus&) {});
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].port, "COM1");
  EXPECT_EQ(reports[0].outcome, PortOutcome::kCompleted);
  EXPECT_EQ(reports[1].port, "COM2");
}

TEST(ConcurrentRunnerTest, StatusesAndLogLinesArriveInTheCallingThreadInOrder) {
  EnsureApplication();
  constexpr int kBlocks = 200;
  auto job = [](StatusSink& sink) {
    PortStatus status;
    status.phase = PortPhase::kProgramming;
    for (int block = 1; block <= kBlocks; ++block) {
      status.block = block;
      sink.Publish(status);
      sink.Log(std::to_string(block));
    }
    return PortReport{};
  };
  std::vector<std::vector<int>> seen(3);
  std::vector<std::vector<int>> logged(3);
  bool all_in_calling_thread = true;
  auto in_calling_thread = [] {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
  };
  RunAtOnce(
      {job, job, job},
      [&](std::size_t index, const PortStatus& status) {
        all_in_calling_thread &= in_calling_thread();
        seen[index].push_back(status.block);
      },
      [&](std::size_t index, const std::string& line) {
        all_in_calling_thread &= in_calling_thread();
        logged[index].push_back(std::stoi(line));
      });
  EXPECT_TRUE(all_in_calling_thread);
  for (std::size_t index = 0; index < seen.size(); ++index) {
    ASSERT_EQ(seen[index].size(), std::size_t{kBlocks});
    EXPECT_TRUE(std::is_sorted(seen[index].begin(), seen[index].end()));
    EXPECT_EQ(logged[index], seen[index]);
  }
}

TEST(ConcurrentRunnerTest, AJobThatThrowsEndsAloneAsAnInternalError) {
  EnsureApplication();
  const std::vector<PortJob> jobs = {
      [](StatusSink&) -> PortReport { throw std::runtime_error("port object lost"); },
      [](StatusSink&) { return Reported("COM2"); },
  };
  const std::vector<PortReport> reports = RunAtOnce(jobs, [](std::size_t, const PortStatus&) {});
  EXPECT_EQ(reports[0].outcome, PortOutcome::kInternalError);
  EXPECT_EQ(reports[0].cause, "port object lost");
  EXPECT_EQ(reports[1].outcome, PortOutcome::kCompleted);
}

TEST(ConcurrentRunnerTest, NoJobsReturnAtOnce) {
  EXPECT_TRUE(RunAtOnce({}, [](std::size_t, const PortStatus&) {}).empty());
}

}  // namespace
}  // namespace vk::cli
