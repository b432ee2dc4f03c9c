// The run log on disk: a file per day, lines stamped with their time, old
// days pruned and nothing else touched, and a folder that cannot be written
// reported instead of failing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "engine/LogFile.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace std::chrono_literals;

// Each test gets a fresh folder, and a clock whose time the test moves by hand.
class LogFileTest : public ::testing::Test {
 protected:
  // The root is named by the process id, so test processes running at the same time do not share a
  // folder.
  LogFileTest() : root_(fs::temp_directory_path() / ("vk-log-test-" + std::to_string(::getpid()))) {
    // Clears what an earlier process with the same id may have left, so every test starts empty.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  ~LogFileTest() override { fs::remove_all(root_); }

  // The fixture never creates this folder itself, so each test sees how LogFile copes with it.
  fs::path Folder() const { return root_ / "logs"; }
  LogFile MakeLog() {
    // The clock reads now_ on each call, so AddMilliseconds changes the time that later appends
    // see.
    return LogFile(Folder(), [this] { return now_; });
  }
  std::string Read(const std::string& name) const {
    std::ifstream file(Folder() / name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  void Touch(const std::string& name) const {
    fs::create_directories(Folder());
    std::ofstream(Folder() / name).put('x');
  }
  void AddMilliseconds(milliseconds step) {
    const milliseconds total = now_.since_midnight + step;
    // Example: 23:59:59.250 plus 1000 ms gives 86,400,250 ms; floor<days> is one day, so the day
    // becomes 2026-12-13 and since_midnight becomes 250 ms.
    now_.day = year_month_day(sys_days(now_.day) + floor<days>(total));
    now_.since_midnight = total - floor<days>(total);
  }

  fs::path root_;
  // This is 750 ms before midnight, so a one-second step crosses into the next day's file.
  LocalTime now_{2026y / December / 12, 23h + 59min + 59s + 250ms};
};

TEST_F(LogFileTest, LinesGoToTheFileOfTheirDayWithTheirTime) {
  LogFile log = MakeLog();
  EXPECT_TRUE(log.Append("start on COM1"));
  EXPECT_EQ(log.CurrentPath(), Folder() / "vk-n52-2026-12-12.log");
  AddMilliseconds(1000ms);  // past midnight: a new file
  EXPECT_TRUE(log.Append("outcome: Completed."));
  EXPECT_EQ(Read("vk-n52-2026-12-12.log"), "23:59:59.250 start on COM1\n");
  EXPECT_EQ(Read("vk-n52-2026-12-13.log"), "00:00:00.250 outcome: Completed.\n");
  // A later program start appends to the day's file.
  LogFile again = MakeLog();
  EXPECT_TRUE(again.Append("second run"));
  EXPECT_EQ(Read("vk-n52-2026-12-13.log"),
            "00:00:00.250 outcome: Completed.\n00:00:00.250 second run\n");
}

TEST_F(LogFileTest, PruneRemovesOnlyThisProgramsFilesOlderThanThirtyDays) {
  // These stay: today's file; the file dated exactly thirty days back; names without the program's
  // prefix or with a suffix; and a month 13 that is no date.
  std::vector<std::string> kept = {
      "vk-n52-2026-12-12.log", "vk-n52-2026-11-12.log", "notes.txt",
      "vk-n52-2025-13-01.log", "other-2020-01-01.log",  "vk-n52-2020-01-01.log.old"};
  // The 11-11 file is thirty-one days before 12-12, one day past the limit.
  const std::vector<std::string> removed = {"vk-n52-2026-11-11.log", "vk-n52-2020-01-01.log"};
  for (const auto& name : kept) Touch(name);
  for (const auto& name : removed) Touch(name);
  MakeLog().Prune();
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(Folder()))
    left.push_back(entry.path().filename().string());
  // Directory order is unspecified, so both lists are sorted before they are compared.
  std::ranges::sort(left);
  std::ranges::sort(kept);
  EXPECT_EQ(left, kept);
}

// Both hold for root too, unlike a folder without write permission.
TEST_F(LogFileTest, AFolderThatCannotBeMadeIsReportedNotFatal) {
  std::ofstream(Folder()).put('x');  // a file where the folder belongs
  LogFile log = MakeLog();
  EXPECT_FALSE(log.Append("start"));
  EXPECT_EQ(log.LastError(), "cannot create the log folder " + Folder().string());
}

TEST_F(LogFileTest, WithoutAFolderNothingIsWritten) {
  // With an empty path, nothing must fall back to the working directory, as the last check shows.
  LogFile log(fs::path{}, [this] { return now_; });
  EXPECT_FALSE(log.Append("start"));
  // Prune runs without a folder too, and the error it leaves is the same one.
  log.Prune();
  EXPECT_EQ(log.LastError(), "no log folder given");
  EXPECT_FALSE(fs::exists(fs::current_path() / "vk-n52-2026-12-12.log"));
}

TEST_F(LogFileTest, FolderInPlaceOfAFileIsReportedNotFatal) {
  // The folder exists, but today's file name is taken by a directory, so opening the file fails.
  fs::create_directories(Folder() / "vk-n52-2026-12-12.log");
  LogFile log = MakeLog();
  EXPECT_FALSE(log.Append("start"));
  EXPECT_TRUE(log.LastError().starts_with("cannot write")) << log.LastError();
}

}  // namespace
}  // namespace vk
