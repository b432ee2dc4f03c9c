// How a run on its own thread reaches the window's thread: tasks wait in a
// queue, and one WM_APP message at a time stands in the window's message
// queue to run the oldest. A message box's own loop dispatches it too, so
// the run's events go on being drawn while a box is open. Posting never
// waits for the window, and the message queue's limit on posted messages
// cannot drop a task however fast a run reports.
#pragma once

#include "win32/WindowsApi.h"

#include <deque>
#include <mutex>

#include "engine/UiThread.h"

namespace vk::win32 {

class UiTaskQueue {
 public:
  static constexpr UINT kRunTaskMessage = WM_APP;

  // The window whose thread runs the tasks; posting before this is an error.
  void Attach(HWND window) { window_ = window; }
  // From any thread.
  void Post(UiTask task);
  PostToUi Poster() {
    return [this](UiTask task) { Post(std::move(task)); };
  }
  // On the window's thread, for each kRunTaskMessage.
  void RunNext();

 private:
  HWND window_ = nullptr;
  std::mutex mutex_;
  std::deque<UiTask> tasks_;
  bool wake_posted_ = false;  // a kRunTaskMessage waits in the window's queue
};

}  // namespace vk::win32
