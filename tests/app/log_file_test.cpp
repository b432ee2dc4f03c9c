// The run log on disk: a file per day, lines stamped with their time, old
// days pruned and nothing else touched, and a folder that cannot be written
// reported instead of failing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/LogFile.h"

namespace vk {
namespace {

class LogFileTest : public ::testing::Test {
 protected:
  QString Folder() const { return temporary_.filePath(QStringLiteral("logs")); }
  LogFile MakeLog() {
    return LogFile(Folder(), [this] { return now_; });
  }
  QString Read(const QString& name) const {
    QFile file(QDir(Folder()).filePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  void Touch(const QString& name) const {
    QDir().mkpath(Folder());
    QFile file(QDir(Folder()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }

  QTemporaryDir temporary_;
  QDateTime now_{QDate(2026, 12, 12), QTime(23, 59, 59, 250)};
};

TEST_F(LogFileTest, LinesGoToTheFileOfTheirDayWithTheirTime) {
  LogFile log = MakeLog();
  EXPECT_TRUE(log.Append(QStringLiteral("start on COM1")));
  EXPECT_EQ(log.CurrentPath(), QDir(Folder()).filePath("vk-n52-2026-12-12.log"));
  now_ = now_.addMSecs(1000);  // past midnight: a new file
  EXPECT_TRUE(log.Append(QStringLiteral("outcome: Completed.")));
  EXPECT_EQ(Read("vk-n52-2026-12-12.log"), "23:59:59.250 start on COM1\n");
  EXPECT_EQ(Read("vk-n52-2026-12-13.log"), "00:00:00.250 outcome: Completed.\n");
  // A later program start appends to the day's file.
  LogFile again = MakeLog();
  EXPECT_TRUE(again.Append(QStringLiteral("second run")));
  EXPECT_EQ(Read("vk-n52-2026-12-13.log"),
            "00:00:00.250 outcome: Completed.\n00:00:00.250 second run\n");
}

TEST_F(LogFileTest, PruneRemovesOnlyThisProgramsFilesOlderThanThirtyDays) {
  const QStringList kept = {"vk-n52-2026-12-12.log", "vk-n52-2026-11-12.log", "notes.txt",
                            "vk-n52-2025-13-01.log", "other-2020-01-01.log"};
  const QStringList removed = {"vk-n52-2026-11-11.log", "vk-n52-2020-01-01.log"};
  for (const QString& name : kept + removed) Touch(name);
  MakeLog().Prune();
  QStringList left = QDir(Folder()).entryList(QDir::Files);
  left.sort();
  QStringList expected = kept;
  expected.sort();
  EXPECT_EQ(left, expected);
}

// Both hold for root too, unlike a folder without write permission.
TEST_F(LogFileTest, AFolderThatCannotBeMadeIsReportedNotFatal) {
  QFile(Folder()).open(QIODevice::WriteOnly);  // a file where the folder belongs
  LogFile log = MakeLog();
  EXPECT_FALSE(log.Append(QStringLiteral("start")));
  EXPECT_EQ(log.LastError(), "cannot create the log folder " + Folder());
}

TEST_F(LogFileTest, WithoutAFolderNothingIsWritten) {
  LogFile log(QString{}, [this] { return now_; });
  EXPECT_FALSE(log.Append(QStringLiteral("start")));
  log.Prune();
  EXPECT_EQ(log.LastError(), "no log folder given");
  EXPECT_TRUE(QDir(QDir::currentPath()).entryList({"vk-n52-*.log"}, QDir::Files).isEmpty());
}

TEST_F(LogFileTest, FolderInPlaceOfAFileIsReportedNotFatal) {
  QDir().mkpath(QDir(Folder()).filePath("vk-n52-2026-12-12.log"));
  LogFile log = MakeLog();
  EXPECT_FALSE(log.Append(QStringLiteral("start")));
  EXPECT_TRUE(log.LastError().startsWith("cannot write")) << log.LastError().toStdString();
}

}  // namespace
}  // namespace vk
