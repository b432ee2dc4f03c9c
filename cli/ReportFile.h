// The --json file. It is opened before anything is sent, so that a path that
// cannot be written ends the run at once, and written whole when the run
// ends. Until then an old report stays as it was; a file made for a run that
// never got to write it is removed again.
#pragma once

#include <memory>
#include <string>
#include <variant>

namespace vk::cli {

class ReportFile {
 public:
  // The opened file, or the system's reason why it cannot be.
  static std::variant<std::unique_ptr<ReportFile>, std::string> Open(const std::string& path);
  ~ReportFile();
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Replaces what the file holds with `text`; the system's reason when it
  // could not, else empty.
  std::string Write(const std::string& text);

 private:
  ReportFile(std::string path, int descriptor, bool made);

  std::string path_;
  int descriptor_;
  bool made_;  // this run made the file
  bool written_ = false;
};

}  // namespace vk::cli
