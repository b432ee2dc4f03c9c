/*
 * Runs one pass of the Qt event loop, blocking until an event arrives; the single-shot timer caps
 * that block at kLongestSleep.
 */
#include "link/platform/QtEventPump.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace vk {

QtEventPump::QtEventPump() {
  wake_up_.setSingleShot(true);
  wake_up_.setInterval(kLongestSleep);
}

void QtEventPump::ProcessPendingEvents() {
  wake_up_.start();
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  wake_up_.stop();
}

}  // namespace vk
