// The status bar's lines, below the controls of the layout, which keep
// their places: the window grows by the bar's height. The narrow window
// gives each text a line of its own: where the run is (or how the last one
// ended), the port and speed the next run uses, the image that Start
// writes, and, only while it is so, that the run log could not be written.
#pragma once

#include <QString>

#include "engine/LineText.h"
#include "window/ElidedLabel.h"

class QStatusBar;

namespace vk {

class StatusLines {
 public:
  explicit StatusLines(QStatusBar& bar);

  void ShowRunStatus(const LineText& line) { run_status_->SetLine(line); }
  void ShowNextRun(const LineText& line) { next_run_->SetLine(line); }
  void ShowImageSource(const LineText& line) { image_source_->SetLine(line); }
  // An empty line hides it.
  void ShowLogTrouble(const LineText& line);
  QString ImageSource() const { return image_source_->FullText(); }

 private:
  // Owned by the status bar.
  ElidedLabel* run_status_;
  ElidedLabel* next_run_;
  ElidedLabel* image_source_;
  ElidedLabel* log_trouble_;
};

}  // namespace vk
