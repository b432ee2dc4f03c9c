/*
 * Binds a menu's port actions, kFirstMenuPort through kLastMenuPort, into one exclusive group and
 * reports each pick through `chosen`. On every aboutToShow it rewrites each item's text and tips
 * from the session's device lookup and run state. The items' checked flags are the only record of
 * the checked port, shared by Check and Checked.
 */
#include "window/PortMenu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QRegularExpression>

namespace vk {
namespace {

// The tip gives the device's full name, as in "COM5: no device" or "COM3 opens /dev/ttyUSB0".
QString PortTip(int number, const std::optional<std::string>& device) {
  if (!device) return QStringLiteral("COM%1: no device").arg(number);
  return QStringLiteral("COM%1 opens %2").arg(number).arg(QString::fromStdString(*device));
}

// "COM3" with, in the menu's right-hand column, the device's name or "no
// device", so an item that leads nowhere is seen before Start is pressed.
QString PortItemText(int number, const std::optional<std::string>& device, bool this_run) {
  QString where = device ? QString::fromStdString(*device) : QStringLiteral("no device");
  where.remove(QRegularExpression(QStringLiteral("^/dev/")));
  if (this_run) where += QStringLiteral(", this run");
  return QStringLiteral("COM%1\t%2").arg(number).arg(where);
}

}  // namespace

PortMenu::PortMenu(QMenu& menu, const Items& items, const UpdateSession& session,
                   std::function<void(int)> chosen)
    : QObject(&menu), menu_(menu), items_(items), session_(session) {
  // Radio items: the group draws them as such; Check() keeps the mark.
  auto* group = new QActionGroup(this);
  for (int number = kFirstMenuPort; number <= kLastMenuPort; ++number) {
    // Port numbers map to array slots by subtracting kFirstMenuPort.
    QAction* item = items_[number - kFirstMenuPort];
    group->addAction(item);
    // Each lambda captures its own number by value.
    connect(item, &QAction::triggered, this, [chosen, number] { chosen(number); });
  }
  // QMenu shows its actions' tooltips only when this is set.
  menu_.setToolTipsVisible(true);
  connect(&menu_, &QMenu::aboutToShow, this, &PortMenu::NameDevices);
}

void PortMenu::Check(int number) {
  // Every item is unchecked first. items_.at throws std::out_of_range for a number outside the
  // menu's range.
  for (QAction* item : items_) item->setChecked(false);
  items_.at(number - kFirstMenuPort)->setChecked(true);
}

int PortMenu::Checked() const {
  for (int number = kFirstMenuPort; number <= kLastMenuPort; ++number)
    if (items_[number - kFirstMenuPort]->isChecked()) return number;
  // If no item is checked, the first menu port is returned.
  return kFirstMenuPort;
}

void PortMenu::NameDevices() {
  for (int number = kFirstMenuPort; number <= kLastMenuPort; ++number) {
    const std::optional<std::string> device = session_.DeviceOfPort(number);
    // "This run" marks the port of the run in progress, which may differ from the checked item.
    const bool this_run = session_.Busy() && number == session_.RunPort();
    QAction* item = items_[number - kFirstMenuPort];
    item->setText(PortItemText(number, device, this_run));
    item->setToolTip(PortTip(number, device));
    item->setStatusTip(PortTip(number, device));
  }
}

}  // namespace vk
