// A status bar text: which image Start writes, where the run is. The start-up
// window is narrow, so the text is cut with an ellipsis to the room it has
// and shown whole in the tooltip; it never makes the window wider.
#pragma once

#include <QLabel>
#include <QString>

namespace vk {

class ElidedLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit ElidedLabel(const QString& name, QWidget* parent = nullptr);

  void SetFullText(const QString& text);
  QString FullText() const { return full_text_; }
  // The width of the whole text: the label asks for it, takes what it gets.
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Elide();

  QString full_text_;
};

}  // namespace vk
