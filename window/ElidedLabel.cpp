#include "window/ElidedLabel.h"

#include <QFontMetrics>

namespace vk {

ElidedLabel::ElidedLabel(const QString& name, QWidget* parent) : QLabel(parent) {
  setObjectName(name);
  setMinimumWidth(1);
}

void ElidedLabel::SetFullText(const QString& text) {
  full_text_ = text;
  setToolTip(text);
  Elide();
  updateGeometry();
}

QSize ElidedLabel::sizeHint() const {
  QSize hint = QLabel::sizeHint();
  hint.setWidth(fontMetrics().horizontalAdvance(full_text_) + width() - contentsRect().width());
  return hint;
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Elide();
}

void ElidedLabel::Elide() {
  setText(fontMetrics().elidedText(full_text_, Qt::ElideRight, contentsRect().width()));
}

}  // namespace vk
