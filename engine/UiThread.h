// How an update on a thread of its own reaches the front end's thread. The
// front end hands in a function that runs a task on its UI thread later, in
// the order given (the Qt window queues a call, the Windows window posts a
// message). The run's thread never touches a widget itself.
#pragma once

#include <functional>
#include <future>
#include <type_traits>
#include <utility>

namespace vk {

using UiTask = std::function<void()>;
using PostToUi = std::function<void(UiTask)>;

// Runs `task` on the UI thread and waits for its result. Only for the run's
// thread: called on the UI thread itself it would wait forever.
template <typename Task>
auto CallOnUi(const PostToUi& post, Task task) -> decltype(task()) {
  using Result = decltype(task());
  std::promise<Result> result;
  post([&] {
    if constexpr (std::is_void_v<Result>) {
      task();
      result.set_value();
    } else {
      result.set_value(task());
    }
  });
  return result.get_future().get();
}

}  // namespace vk
