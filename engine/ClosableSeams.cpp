#include "engine/ClosableSeams.h"

#include <algorithm>

namespace vk {

bool ClosablePort::CloseIfShut() {
  if (!shut_) return false;
  port_.Close();
  return true;
}

void ClosablePort::BeginRun() {
  opened_in_run_ = false;
  run_fault_.reset();
  port_.BeginRun();
}

// The wrapped port keeps its last fault until its next opening, so a fault
// seen before this run's first opening is a former run's.
void ClosablePort::NoteFault() {
  if (opened_in_run_ && !run_fault_) run_fault_ = port_.LastFault();
}

bool ClosablePort::Open() {
  if (CloseIfShut()) return false;
  NoteFault();
  opened_in_run_ = true;
  const bool opened = port_.Open();
  if (!opened) NoteFault();
  return opened;
}

std::optional<PortFault> ClosablePort::RunFault() {
  NoteFault();
  return run_fault_;
}

// Waits in slices, so that a shut port ends the wait soon.
WaitEnd ClosablePort::WaitForBytes(int count, LinkTime deadline) {
  for (;;) {
    if (CloseIfShut()) return WaitEnd::kPortFailed;
    const LinkTime slice_end = std::min(deadline, clock_.Now() + LinkTime(kShutNoticed));
    const WaitEnd end = port_.WaitForBytes(count, slice_end);
    if (end != WaitEnd::kTimedOut || slice_end >= deadline) return end;
  }
}

bool ClosablePort::Write(std::span<const std::uint8_t> bytes) {
  return !CloseIfShut() && port_.Write(bytes);
}

void ClosableMessages::Show(const Message& message) {
  if (!silenced_) messages_.Show(message);
}

// A question while the window closes is answered No.
bool ClosableMessages::Ask(const Message& question) {
  return !silenced_ && messages_.Ask(question);
}

void ClosableMessages::AskWithoutWaiting(const Message& question,
                                         std::function<void(bool)> answered) {
  if (silenced_) {
    answered(false);
    return;
  }
  messages_.AskWithoutWaiting(question, std::move(answered));
}

}  // namespace vk
