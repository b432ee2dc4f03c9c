// The status bar's lines, below the controls of the layout, which keep
// their places: the window grows by the bar's height. The narrow window
// gives each text a line of its own: where the run is (or how the last one
// ended) above the image that Start writes.
#pragma once

#include <QString>

#include "window/ElidedLabel.h"

class QStatusBar;

namespace vk {

class StatusLines {
 public:
  explicit StatusLines(QStatusBar& bar);

  void ShowRunStatus(const QString& text) { run_status_->SetFullText(text); }
  void ShowImageSource(const QString& text) { image_source_->SetFullText(text); }
  QString ImageSource() const { return image_source_->FullText(); }

 private:
  ElidedLabel* run_status_;    // owned by the status bar
  ElidedLabel* image_source_;  // owned by the status bar
};

}  // namespace vk
