// A status bar line: which image Start writes, where the run is. The
// start-up window is narrow, so the label shows the longest form of its
// line that fits, the whole line in its tooltip; only when even the
// shortest form does not fit is it cut with an ellipsis. It never makes the
// window wider.
#pragma once

#include <QLabel>
#include <QString>

#include "engine/LineText.h"

namespace vk {

class ElidedLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(const QString& name, QWidget* parent = nullptr);

  void SetLine(const LineText& line);
  void SetFullText(const QString& text) { SetLine({text.toStdString()}); }
  QString FullText() const { return forms_.front(); }
  // The width of the whole text: the label asks for it, takes what it gets.
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Fit();

  QStringList forms_{QString()};  // the whole line first, then shorter forms
};

}  // namespace vk
