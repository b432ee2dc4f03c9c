#include "window/QtMessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace vk {
namespace {

// Room that a title bar takes besides its text: the window icon and the
// minimise, maximise and close buttons of the common window decorations.
constexpr int kTitleBarAllowance = 160;

QMessageBox::Icon IconForStyle(int style) {
  switch (style) {
    case kExclamationMessage:
      return QMessageBox::Warning;
    case kStopMessage:
      return QMessageBox::Critical;
    default:
      return QMessageBox::NoIcon;
  }
}

// A box sizes itself to its text, so a short text ("3" under "CHECK SUM")
// would leave the title cut; a spacer across the bottom row keeps it wide.
void FitTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) return;
  const QFont title_font = QApplication::font("QMdiSubWindowTitleBar");
  const int width =
      QFontMetrics(title_font).horizontalAdvance(box.windowTitle()) + kTitleBarAllowance;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

// The text can be selected and copied: a path, an error code for a report.
void Prepare(QMessageBox& box, const Message& message) {
  if (!message.detail.empty()) box.setInformativeText(QString::fromStdString(message.detail));
  box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  box.setWindowModality(Qt::ApplicationModal);
  FitTitle(box);
}

int Run(QMessageBox& box, const Message& message) {
  Prepare(box, message);
  return box.exec();
}

// Gives a Yes or No button the question's own caption. The style's icon for
// Yes or No would mislabel it ("Stop" is no confirmation, "Keep going" no
// refusal), so a captioned button carries none.
void Caption(QAbstractButton* button, const std::string& caption) {
  if (caption.empty()) return;
  button->setText(QString::fromStdString(caption));
  button->setIcon(QIcon());
}

// Yes and No with the question's captions, No the default and the escape.
void AddAnswers(QMessageBox& box, const Message& question) {
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  Caption(box.button(QMessageBox::Yes), question.yes_button);
  Caption(box.button(QMessageBox::No), question.no_button);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::No);
}

}  // namespace

void QtMessageBox::Show(const Message& message) {
  QMessageBox box(IconForStyle(message.style), QString::fromStdString(message.title),
                  QString::fromStdString(message.text), QMessageBox::Ok, parent_);
  Run(box, message);
}

bool QtMessageBox::Ask(const Message& question) {
  QMessageBox box(IconForStyle(question.style), QString::fromStdString(question.title),
                  QString::fromStdString(question.text), QMessageBox::NoButton, parent_);
  AddAnswers(box, question);
  return Run(box, question) == QMessageBox::Yes;
}

void QtMessageBox::AskWithoutWaiting(const Message& question, std::function<void(bool)> answered) {
  auto* box =
      new QMessageBox(IconForStyle(question.style), QString::fromStdString(question.title),
                      QString::fromStdString(question.text), QMessageBox::NoButton, parent_);
  box->setAttribute(Qt::WA_DeleteOnClose);
  AddAnswers(*box, question);
  Prepare(*box, question);
  QObject::connect(box, &QMessageBox::finished, box, [answered = std::move(answered)](int result) {
    answered(result == QMessageBox::Yes);
  });
  box->open();
}

}  // namespace vk
