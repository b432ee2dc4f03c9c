// Every port's job runs at the same time as the others, statuses reach the
// calling thread in the order each job published them, a job that throws
// ends as an internal error without taking the others along, and a stop
// asked while they run is told once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <semaphore>
#include <stdexcept>
#include <thread>

#include "cli/ConcurrentRunner.h"

namespace vk::cli {
namespace {

using namespace std::chrono_literals;

// Long enough for any machine to start a thread; never reached when the jobs
// really run at once.
constexpr auto kNever = 10s;

PortReport Reported(const char* port) {
  PortReport report;
  report.port = port;
  report.outcome = PortOutcome::kCompleted;
  return report;
}

RunHandlers IgnoreStatuses() {
  RunHandlers handlers;
  handlers.on_status = [](std::size_t, const PortStatus&) {};
  return handlers;
}

TEST(ConcurrentRunnerTest, AJobWaitingForAnotherDoesNotHoldItUp) {
  // The first job can end only once the second has run: run one after the
  // other, the first would wait in vain.
  std::binary_semaphore second_ran(0);
  const std::vector<PortJob> jobs = {
      [&](StatusSink&) {
        PortReport report = Reported("COM1");
        if (!second_ran.try_acquire_for(kNever)) report.outcome = PortOutcome::kNoAnswer;
        return report;
      },
      [&](StatusSink&) {
        second_ran.release();
        return Reported("COM2");
      },
  };
  const std::vector<PortReport> reports = RunAtOnce(jobs, IgnoreStatuses());
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].port, "COM1");
  EXPECT_EQ(reports[0].outcome, PortOutcome::kCompleted);
  EXPECT_EQ(reports[1].port, "COM2");
}

TEST(ConcurrentRunnerTest, StatusesAndLogLinesArriveInTheCallingThreadInOrder) {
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
  const std::thread::id calling_thread = std::this_thread::get_id();
  bool all_in_calling_thread = true;
  RunHandlers handlers;
  handlers.on_status = [&](std::size_t index, const PortStatus& status) {
    all_in_calling_thread &= std::this_thread::get_id() == calling_thread;
    seen[index].push_back(status.block);
  };
  handlers.on_log = [&](std::size_t index, const std::string& line) {
    all_in_calling_thread &= std::this_thread::get_id() == calling_thread;
    logged[index].push_back(std::stoi(line));
  };
  RunAtOnce({job, job, job}, handlers);
  EXPECT_TRUE(all_in_calling_thread);
  for (std::size_t index = 0; index < seen.size(); ++index) {
    ASSERT_EQ(seen[index].size(), std::size_t{kBlocks});
    EXPECT_TRUE(std::is_sorted(seen[index].begin(), seen[index].end()));
    EXPECT_EQ(logged[index], seen[index]);
  }
}

TEST(ConcurrentRunnerTest, AJobThatThrowsEndsAloneAsAnInternalError) {
  const std::vector<PortJob> jobs = {
      [](StatusSink&) -> PortReport { throw std::runtime_error("port object lost"); },
      [](StatusSink&) { return Reported("COM2"); },
  };
  const std::vector<PortReport> reports = RunAtOnce(jobs, IgnoreStatuses());
  EXPECT_EQ(reports[0].outcome, PortOutcome::kInternalError);
  EXPECT_EQ(reports[0].cause, "port object lost");
  EXPECT_EQ(reports[1].outcome, PortOutcome::kCompleted);
}

// The jobs see the stop themselves; the calling thread only says it once,
// while they still run.
TEST(ConcurrentRunnerTest, AStopAskedWhileJobsRunIsToldOnce) {
  StopRequest stop;
  std::counting_semaphore<2> told(0);
  auto job = [&](StatusSink&) {
    stop.Ask();
    PortReport report = Reported("COM1");
    if (!told.try_acquire_for(kNever)) report.outcome = PortOutcome::kInternalError;
    return report;
  };
  int times_told = 0;
  RunHandlers handlers = IgnoreStatuses();
  handlers.on_stop_asked = [&] {
    ++times_told;
    told.release(2);
  };
  const std::vector<PortReport> reports = RunAtOnce({job, job}, handlers, &stop);
  EXPECT_EQ(times_told, 1);
  EXPECT_EQ(reports[0].outcome, PortOutcome::kCompleted);
  EXPECT_EQ(reports[1].outcome, PortOutcome::kCompleted);
}

TEST(ConcurrentRunnerTest, NoJobsReturnAtOnce) {
  EXPECT_TRUE(RunAtOnce({}, IgnoreStatuses()).empty());
}

}  // namespace
}  // namespace vk::cli
