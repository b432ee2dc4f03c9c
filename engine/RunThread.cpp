/*
 * Runs one procedure at a time on its own thread. When the procedure returns, the thread posts a
 * task to the UI thread, and that task joins the thread, clears busy_ and calls `done`.
 */
#include "engine/RunThread.h"

namespace vk {

RunThread::~RunThread() {
  if (thread_.joinable()) thread_.join();
}

void RunThread::Start(std::function<void()> procedure, UiTask done) {
  if (busy_) return;
  if (thread_.joinable()) thread_.join();  // the last run's thread has ended
  busy_ = true;
  thread_ = std::thread([this, procedure = std::move(procedure), done = std::move(done)] {
    procedure();
    post_([this, done] {
      // The posted task is the thread's last work, so this join waits only for the lambda to
      // return.
      thread_.join();
      busy_ = false;
      done();
    });
  });
}

}  // namespace vk
