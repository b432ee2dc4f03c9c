// One pass of a wait loop on the Qt event loop: sleeps until something
// arrives (a byte, the deadline's timer, a click), handles what is
// pending and returns. A wait thus costs no CPU and still sees its reply in
// the pass after the last byte came.
#pragma once

#include <QTimer>
#include <chrono>

namespace vk {

class QtEventPump {
 public:
  // The longest one pass sleeps when nothing at all happens, so a wait whose
  // timer was never armed still returns to its loop. It runs across passes
  // and is restarted only once it has fired.
  static constexpr std::chrono::milliseconds kLongestSleep{100};

  QtEventPump();
  void ProcessPendingEvents();

 private:
  QTimer wake_up_;
};

}  // namespace vk
