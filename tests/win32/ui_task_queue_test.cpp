// The queue that carries a run's tasks to the window's thread: order, the
// thread they run on, a box's own message loop running the tasks behind it,
// and more tasks than a message queue holds posted messages.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "win32/UiTaskQueue.h"

namespace vk::win32 {
namespace {

LRESULT CALLBACK RunTasks(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == UiTaskQueue::kRunTaskMessage) {
    reinterpret_cast<UiTaskQueue*>(GetWindowLongPtrW(window, GWLP_USERDATA))->RunNext();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

class UiTaskQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = RunTasks;
    window_class.lpszClassName = L"UiTaskQueueTest";
    RegisterClassW(&window_class);
    window_ = CreateWindowExW(0, L"UiTaskQueueTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              nullptr, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&queue_));
    queue_.Attach(window_);
  }
  void TearDown() override { DestroyWindow(window_); }

  // The window's message loop, until `done` holds or nothing has come for
  // a while.
  template <typename Done>
  void PumpUntil(Done done) {
    constexpr DWORD kQuietMilliseconds = 2000;
    MSG message{};
    while (!done()) {
      if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, kQuietMilliseconds, QS_ALLINPUT) ==
            WAIT_TIMEOUT)
          break;
        continue;
      }
      DispatchMessageW(&message);
    }
  }

  HWND window_ = nullptr;
  UiTaskQueue queue_;
};

// Far more than the 10000 posted messages a thread's queue holds on Windows
// (wine sets no such limit).
TEST_F(UiTaskQueueTest, EveryTaskRunsOnTheWindowsThreadInOrder) {
  constexpr int kTasks = 20000;
  const DWORD window_thread = GetCurrentThreadId();
  std::vector<int> ran;
  bool all_on_window_thread = true;
  std::thread run([&] {
    for (int index = 0; index < kTasks; ++index) {
      queue_.Post([&, index] {
        ran.push_back(index);
        all_on_window_thread = all_on_window_thread && GetCurrentThreadId() == window_thread;
      });
    }
  });
  PumpUntil([&] { return ran.size() == kTasks; });
  run.join();
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kTasks));
  for (int index = 0; index < kTasks; ++index) ASSERT_EQ(ran[index], index);
  EXPECT_TRUE(all_on_window_thread);
}

// A box opened by a task runs a loop of its own; the tasks queued behind it
// go on running there, in order, before the box closes.
TEST_F(UiTaskQueueTest, ATaskThatOpensABoxLetsTheTasksBehindItRun) {
  std::vector<std::string> ran;
  queue_.Post([&] {
    ran.push_back("box opens");
    PumpUntil([&] { return ran.size() == 3; });
    ran.push_back("box closes");
  });
  queue_.Post([&] { ran.push_back("event 1"); });
  queue_.Post([&] { ran.push_back("event 2"); });
  PumpUntil([&] { return ran.size() == 4; });
  EXPECT_EQ(ran, (std::vector<std::string>{"box opens", "event 1", "event 2", "box closes"}));
}

}  // namespace
}  // namespace vk::win32
