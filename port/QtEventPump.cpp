#include "port/QtEventPump.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace vk {

QtEventPump::QtEventPump() {
  wake_up_.setSingleShot(true);
  wake_up_.setInterval(kLongestSleep);
}

void QtEventPump::ProcessPendingEvents() {
  // Started only when it has run out, not at every pass: a wait woken by
  // every arriving byte would otherwise re-arm a timer per byte.
  if (!wake_up_.isActive()) wake_up_.start();
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace vk
