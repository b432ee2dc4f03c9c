/*
 * A QLabel that keeps its line's full form and shorter forms. On every new line or resize, it
 * shows the first form that fits its contents width, or else the last form elided.
 */
#include "window/ElidedLabel.h"

#include <QFontMetrics>

namespace vk {

ElidedLabel::ElidedLabel(const QString& name, QWidget* parent) : QLabel(parent) {
  setObjectName(name);
  // A minimum width of 1 lets the layout shrink the label below its text, so it never forces the
  // window wider.
  setMinimumWidth(1);
}

void ElidedLabel::SetLine(const LineText& line) {
  forms_ = {QString::fromStdString(line.full)};
  for (const std::string& form : line.shorter) forms_ << QString::fromStdString(form);
  setToolTip(forms_.front());
  Fit();
  updateGeometry();
}

QSize ElidedLabel::sizeHint() const {
  QSize hint = QLabel::sizeHint();
  // The width asked for is the full form's advance plus the frame and margins (width minus
  // contents width).
  hint.setWidth(fontMetrics().horizontalAdvance(forms_.front()) + width() - contentsRect().width());
  return hint;
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Fit();
}

void ElidedLabel::Fit() {
  const int room = contentsRect().width();
  for (const QString& form : forms_) {
    if (fontMetrics().horizontalAdvance(form) <= room) {
      setText(form);
      return;
    }
  }
  // If no form fits, the last and shortest form is cut at the right edge with an ellipsis.
  setText(fontMetrics().elidedText(forms_.back(), Qt::ElideRight, room));
}

}  // namespace vk
