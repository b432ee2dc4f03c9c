// One pass of a wait loop on the Qt event loop: sleeps until something
// arrives (a byte, the reply timer's tick, a click), handles what is
// pending and returns. A wait thus costs no CPU and still sees its reply in
// the pass after the last byte came.
#pragma once

#include <QTimer>
#include <chrono>

#include "link/ReplyTimer.h"

namespace vk {

class QtEventPump : public EventPump {
 public:
  // The longest one pass sleeps when nothing at all happens, so a wait whose
  // timer was never armed still returns to its loop. It runs across passes
  // and is restarted only once it has fired.
  static constexpr std::chrono::milliseconds kLongestSleep{100};

  QtEventPump();
  void ProcessPendingEvents() override;

 private:
  QTimer wake_up_;
};

}  // namespace vk
