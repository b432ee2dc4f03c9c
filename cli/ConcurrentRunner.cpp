#include "cli/ConcurrentRunner.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <exception>
#include <memory>

namespace vk::cli {
namespace {

// Queues each status and log line to the calling thread's event loop.
class QueuedSink : public StatusSink {
 public:
  QueuedSink(QObject& receiver, const StatusHandler& on_status, const LogHandler& on_log,
             std::size_t index)
      : receiver_(receiver), on_status_(on_status), on_log_(on_log), index_(index) {}

  void Publish(const PortStatus& status) override {
    QMetaObject::invokeMethod(
        &receiver_, [handler = &on_status_, index = index_, status] { (*handler)(index, status); },
        Qt::QueuedConnection);
  }

  void Log(const std::string& line) override {
    if (!on_log_) return;
    QMetaObject::invokeMethod(
        &receiver_, [handler = &on_log_, index = index_, line] { (*handler)(index, line); },
        Qt::QueuedConnection);
  }

 private:
  QObject& receiver_;
  const StatusHandler& on_status_;
  const LogHandler& on_log_;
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

}  // namespace

std::vector<PortReport> RunAtOnce(const std::vector<PortJob>& jobs, const StatusHandler& on_status,
                                  const LogHandler& on_log) {
  std::vector<PortReport> reports(jobs.size());
  if (jobs.empty()) return reports;

  QObject receiver;
  QEventLoop all_ended;
  std::size_t ended = 0;
  std::vector<std::unique_ptr<QueuedSink>> sinks;
  std::vector<std::unique_ptr<QThread>> threads;
  for (std::size_t index = 0; index < jobs.size(); ++index) {
    sinks.push_back(std::make_unique<QueuedSink>(receiver, on_status, on_log, index));
    QueuedSink& sink = *sinks.back();
    threads.emplace_back(QThread::create(
        [&reports, &jobs, &sink, index] { reports[index] = RunGuarded(jobs[index], sink); }));
    // Queued to this thread behind every status the job published.
    QObject::connect(threads.back().get(), &QThread::finished, &receiver, [&] {
      if (++ended == jobs.size()) all_ended.quit();
    });
  }
  for (auto& thread : threads) thread->start();
  all_ended.exec();
  for (auto& thread : threads) thread->wait();
  return reports;
}

}  // namespace vk::cli
