/*
 * A label that shows its full text cut off at the right to fit its width, keeps the whole text in
 * its tooltip, and asks the layout for room for all of it.
 */
#include "app/ImageSourceLabel.h"

#include <QFontMetrics>

namespace vk {

ImageSourceLabel::ImageSourceLabel(QWidget* parent) : QLabel(parent) {
  setObjectName("imageSource");
  // A minimum of one pixel lets the layout squeeze the label below its text width; eliding fills
  // whatever width is left.
  setMinimumWidth(1);
}

void ImageSourceLabel::SetFullText(const QString& text) {
  full_text_ = text;
  setToolTip(text);
  Elide();
  updateGeometry();
}

QSize ImageSourceLabel::sizeHint() const {
  QSize hint = QLabel::sizeHint();
  // Adds the frame and margins, taken as the widget width less the contents width, to the width of
  // the full text.
  hint.setWidth(fontMetrics().horizontalAdvance(full_text_) + width() - contentsRect().width());
  return hint;
}

void ImageSourceLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  // The usable width has changed, so the text is elided again from full_text_.
  Elide();
}

void ImageSourceLabel::Elide() {
  setText(fontMetrics().elidedText(full_text_, Qt::ElideRight, contentsRect().width()));
}

}  // namespace vk
