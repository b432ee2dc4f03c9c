/*
 * Builds four eliding labels, stacked with no margins or spacing inside one widget that the status
 * bar holds as a permanent widget. The log-trouble line starts hidden and shows only while its
 * full text is non-empty.
 */
#include "window/StatusLines.h"

#include <QStatusBar>
#include <QVBoxLayout>

namespace vk {

StatusLines::StatusLines(QStatusBar& bar)
    : run_status_(new ElidedLabel(QStringLiteral("runStatus"))),
      next_run_(new ElidedLabel(QStringLiteral("nextRun"))),
      image_source_(new ElidedLabel(QStringLiteral("imageSource"))),
      log_trouble_(new ElidedLabel(QStringLiteral("logTrouble"))) {
  auto* lines = new QWidget;
  auto* layout = new QVBoxLayout(lines);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  run_status_->SetFullText(QStringLiteral("Ready"));
  for (ElidedLabel* line : {run_status_, next_run_, image_source_, log_trouble_})
    layout->addWidget(line);
  log_trouble_->setVisible(false);
  // Stretch 1 lets the stacked lines take the bar's free width.
  bar.addPermanentWidget(lines, 1);
  // The frame resizes the window; the grip's corner is worth more as text.
  bar.setSizeGripEnabled(false);
}

void StatusLines::ShowLogTrouble(const LineText& line) {
  log_trouble_->SetLine(line);
  log_trouble_->setVisible(!line.full.empty());
}

}  // namespace vk
