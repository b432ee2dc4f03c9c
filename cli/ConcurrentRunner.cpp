#include "cli/ConcurrentRunner.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>

namespace vk::cli {
namespace {

// A signal handler can set a flag but not wake a waiting thread, so the
// calling thread looks at the stop request this often.
constexpr std::chrono::milliseconds kStopLookInterval{100};

struct JobEnded {};

// Something a job published, or its end, with the job's index.
struct Event {
  std::size_t index;
  std::variant<PortStatus, std::string, JobEnded> what;
};

// What the job threads hand to the calling thread, in the order they
// handed it.
class EventQueue {
 public:
  void Push(Event event) {
    {
      const std::lock_guard lock(mutex_);
      events_.push_back(std::move(event));
    }
    arrived_.notify_one();
  }

  // Everything waiting, after waiting up to `limit` for the first.
  std::deque<Event> TakeAll(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, limit, [this] { return !events_.empty(); });
    return std::exchange(events_, {});
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<Event> events_;
};

class QueuedSink : public StatusSink {
 public:
  QueuedSink(EventQueue& queue, std::size_t index) : queue_(queue), index_(index) {}

  void Publish(const PortStatus& status) override { queue_.Push({index_, status}); }
  void Log(const std::string& line) override { queue_.Push({index_, line}); }

 private:
  EventQueue& queue_;
  std::size_t index_;
};

PortReport RunGuarded(const PortJob& job, StatusSink& sink) {
  try {
    return job(sink);
  } catch (const std::exception& fault) {
    PortReport report;
    report.outcome = PortOutcome::kInternalError;
    report.cause = fault.what();
    return report;
  }
}

// Hands one event on; true when it was the end of its job.
bool HandOn(const Event& event, const RunHandlers& handlers) {
  if (const auto* status = std::get_if<PortStatus>(&event.what)) {
    handlers.on_status(event.index, *status);
  } else if (const auto* line = std::get_if<std::string>(&event.what)) {
    if (handlers.on_log) handlers.on_log(event.index, *line);
  }
  return std::holds_alternative<JobEnded>(event.what);
}

}  // namespace

std::vector<PortReport> RunAtOnce(const std::vector<PortJob>& jobs, const RunHandlers& handlers,
                                  const StopRequest* stop) {
  std::vector<PortReport> reports(jobs.size());
  EventQueue queue;
  std::vector<std::thread> threads;
  for (std::size_t index = 0; index < jobs.size(); ++index) {
    threads.emplace_back([&, index] {
      QueuedSink sink(queue, index);
      reports[index] = RunGuarded(jobs[index], sink);
      queue.Push({index, JobEnded{}});
    });
  }
  bool stop_told = false;
  for (std::size_t ended = 0; ended < jobs.size();) {
    for (const Event& event : queue.TakeAll(kStopLookInterval))
      if (HandOn(event, handlers)) ++ended;
    if (stop && stop->Asked() && !stop_told) {
      stop_told = true;
      if (handlers.on_stop_asked) handlers.on_stop_asked();
    }
  }
  for (std::thread& thread : threads) thread.join();
  return reports;
}

}  // namespace vk::cli
