/*
 * Shows a Message as a modal Qt box with one OK button and an icon picked from the message style.
 */
#include "app/QtMessageBox.h"

#include <QMessageBox>

namespace vk {
namespace {

QMessageBox::Icon IconForStyle(int style) {
  switch (style) {
    case kExclamationMessage:
      return QMessageBox::Warning;
    case kStopMessage:
      return QMessageBox::Critical;
    default:
      // Every other style, including the plain one, gets no icon.
      return QMessageBox::NoIcon;
  }
}

}  // namespace

void QtMessageBox::Show(const Message& message) {
  QMessageBox box(IconForStyle(message.style), QString::fromStdString(message.title),
                  QString::fromStdString(message.text), QMessageBox::Ok, parent_);
  // The box blocks input to all windows, and exec returns only after it is closed.
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

}  // namespace vk
