#include "win32/UiTaskQueue.h"

namespace vk::win32 {

void UiTaskQueue::Post(UiTask task) {
  std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  if (wake_posted_) return;
  wake_posted_ = PostMessageW(window_, kRunTaskMessage, 0, 0) != FALSE;
}

// The next message is posted before the task runs: a task that opens a box
// has the box's loop run the tasks behind it.
void UiTaskQueue::RunNext() {
  UiTask task;
  {
    std::lock_guard lock(mutex_);
    wake_posted_ = false;
    if (tasks_.empty()) return;
    task = std::move(tasks_.front());
    tasks_.pop_front();
    if (!tasks_.empty()) wake_posted_ = PostMessageW(window_, kRunTaskMessage, 0, 0) != FALSE;
  }
  task();
}

}  // namespace vk::win32
