/*
 * Writes time-stamped lines to one log file per day in a folder, and deletes files of old days.
 * Append reads the clock once. OpenFor reopens the file only when that day differs from file_day_,
 * and each line is flushed at once. Failures are kept in last_error_ rather than thrown.
 * FileNameOf builds the names, DayOfFileName reads them back, and Prune deletes by that day.
 */
#include "app/LogFile.h"

#include <QDir>
#include <QStandardPaths>

namespace vk {
namespace {

constexpr char kFilePrefix[] = "vk-n52-";
constexpr char kFileSuffix[] = ".log";
constexpr char kDayFormat[] = "yyyy-MM-dd";
constexpr char kTimeFormat[] = "HH:mm:ss.zzz";

QString FileNameOf(QDate day) {
  return QString::fromLatin1(kFilePrefix) + day.toString(QString::fromLatin1(kDayFormat)) +
         QString::fromLatin1(kFileSuffix);
}

}  // namespace

LogFile::LogFile(QString folder, Clock now) : folder_(std::move(folder)), now_(std::move(now)) {}

QString LogFile::CurrentPath() const { return QDir(folder_).filePath(FileNameOf(now_().date())); }

QDate LogFile::DayOfFileName(const QString& name) {
  const QString prefix = QString::fromLatin1(kFilePrefix);
  const QString suffix = QString::fromLatin1(kFileSuffix);
  if (!name.startsWith(prefix) || !name.endsWith(suffix)) return {};
  // The prefix is 7 characters and the suffix 4, so a 21-character name gives mid(7, 10), the
  // 10-character date.
  const QString day = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
  // A middle part that is not a date in this format gives an invalid QDate.
  return QDate::fromString(day, QString::fromLatin1(kDayFormat));
}

bool LogFile::OpenFor(QDate day) {
  // The same day keeps the open file, so most Append calls skip the folder and open work.
  if (file_.isOpen() && file_day_ == day) return true;
  if (folder_.isEmpty()) {
    last_error_ = QStringLiteral("no log folder given");
    return false;
  }
  // The previous day's file is closed before today's is opened; a failure below leaves file_
  // closed.
  file_.close();
  if (!QDir().mkpath(folder_)) {
    last_error_ = QStringLiteral("cannot create the log folder %1").arg(folder_);
    return false;
  }
  file_.setFileName(QDir(folder_).filePath(FileNameOf(day)));
  // Append mode keeps lines that earlier runs wrote on the same day.
  if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
    last_error_ = QStringLiteral("cannot write %1: %2").arg(file_.fileName(), file_.errorString());
    return false;
  }
  file_day_ = day;
  return true;
}

bool LogFile::Append(const QString& text) {
  // One clock reading picks both the file and the stamp, so a line written across midnight goes to
  // the file of its own date.
  const QDateTime now = now_();
  if (!OpenFor(now.date())) return false;
  const QByteArray line =
      (now.time().toString(QString::fromLatin1(kTimeFormat)) + u' ' + text + u'\n').toUtf8();
  // A short write counts as a failure just as a failed flush does.
  if (file_.write(line) != line.size() || !file_.flush()) {
    last_error_ = QStringLiteral("cannot write %1: %2").arg(file_.fileName(), file_.errorString());
    return false;
  }
  return true;
}

void LogFile::Prune() {
  if (folder_.isEmpty()) return;
  // With kKeepDays 30, a file dated exactly 30 days ago is kept, because the test below is
  // strictly earlier.
  const QDate oldest_kept = now_().date().addDays(-kKeepDays);
  const QDir folder(folder_);
  for (const QString& name : folder.entryList(QDir::Files)) {
    const QDate day = DayOfFileName(name);
    // Names this class did not make give an invalid day and are skipped.
    if (day.isValid() && day < oldest_kept) QFile::remove(folder.filePath(name));
  }
}

QString DefaultLogFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
         QStringLiteral("/logs");
}

}  // namespace vk
