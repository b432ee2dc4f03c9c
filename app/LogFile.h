// The run log on disk: one file per day in the log folder, named after its
// date ("vk-n52-2026-12-12.log"), each line stamped with the time it was
// written. Files of days more than kKeepDays before today are removed when a
// run starts, so the folder never grows without bound. A folder that cannot
// be written costs the log, never the run: Append then returns false and
// LastError() says why. Without a folder nothing is logged.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <functional>

namespace vk {

class LogFile {
 public:
  static constexpr int kKeepDays = 30;
  using Clock = std::function<QDateTime()>;

  explicit LogFile(QString folder, Clock now = &QDateTime::currentDateTime);

  const QString& Folder() const { return folder_; }
  // The file that a line written now goes to.
  QString CurrentPath() const;
  // Writes "HH:mm:ss.zzz text" to today's file and flushes it, so the log
  // survives the program being killed.
  bool Append(const QString& text);
  // Removes this program's log files of days before today minus kKeepDays;
  // other files in the folder are left alone.
  void Prune();
  const QString& LastError() const { return last_error_; }

  // The day a file name stands for; invalid for names not made by this class.
  static QDate DayOfFileName(const QString& name);

 private:
  bool OpenFor(QDate day);

  QString folder_;
  Clock now_;
  QFile file_;
  QDate file_day_;
  QString last_error_;
};

// The platform's place for this program's data plus "/logs"
// (~/.local/share/vk-n52/logs on Linux once the application is named "vk-n52").
QString DefaultLogFolder();

}  // namespace vk
