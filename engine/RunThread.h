// One update at a time on a thread of its own. The front end starts a
// procedure (the Start run, a service step) and goes on drawing; when the
// procedure has returned, `done` runs on the UI thread. The thread is joined
// there, so the next run starts on a fresh one.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "engine/UiThread.h"

namespace vk {

class RunThread {
 public:
  explicit RunThread(PostToUi post) : post_(std::move(post)) {}
  // Waits for a procedure still running: the front end lets it end first.
  ~RunThread();
  RunThread(const RunThread&) = delete;
  RunThread& operator=(const RunThread&) = delete;

  // From Start() until `done` has run.
  bool Busy() const { return busy_; }
  // Does nothing while a procedure runs.
  void Start(std::function<void()> procedure, UiTask done);

 private:
  PostToUi post_;
  std::thread thread_;
  std::atomic<bool> busy_ = false;
};

}  // namespace vk
