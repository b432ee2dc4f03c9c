#include "port/SystemPort.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>

#include "link/LinkSettings.h"
#include "port/PortDiagnosis.h"

namespace vk {
namespace {

constexpr char kHungUp[] = "the device hung up";

}  // namespace

SystemPort::~SystemPort() { Close(); }

void SystemPort::SetPortName(const std::string& name) {
  if (name != name_) run_device_.reset();
  name_ = name;
}

void SystemPort::SetLineSpeed(LineSpeed speed) {
  speed_ = speed;
  // Every transfer applies its speed again; only a real change goes to the
  // line, after the bytes queued for the old one have left.
  if (!IsOpen() || line_speed_ == speed) return;
  line_->Drain();
  drain_.AwaitLineFree();
  if (!line_->SetSpeed(speed)) return FailWhileOpen(line_->LastError().text);
  line_speed_ = speed;
  wake_plan_.Reset();
}

bool SystemPort::Open() {
  if (IsOpen()) return true;
  last_fault_.reset();
  target_ = TargetOfPortName(name_);
  device_ = target_.device.value_or("");
  return run_device_ ? ReopenRunsDevice() : OpenFirstDevice();
}

bool SystemPort::OpenFirstDevice() {
  if (!target_.device) {
    last_fault_ = DiagnoseOpenFailure(MenuName(), target_, {});
    return false;
  }
  const std::optional<DeviceIdentity> identity = IdentifyDevice(*target_.device);
  if (!OpenLine(*target_.device)) return false;
  if (identity) run_device_ = RunDevice{*identity, target_};
  return true;
}

// Later in a run the name must still lead to the device the run began on:
// another device behind it (a link pointed elsewhere, adapters numbered anew)
// is never opened, and its absence is the run's device gone.
bool SystemPort::ReopenRunsDevice() {
  const std::optional<DeviceIdentity> found =
      target_.device ? IdentifyDevice(*target_.device) : std::nullopt;
  if (!found || !SameDevice(*found, run_device_->identity)) {
    last_fault_ =
        DiagnoseRunFailure(MenuName(), run_device_->target, found ? "" : std::strerror(ENOENT));
    return false;
  }
  return OpenLine(*target_.device);
}

bool SystemPort::OpenLine(const std::string& device) {
  OpenedLine opened = OpenSerialLine(device, speed_);
  if (!opened.line) {
    last_fault_ = DiagnoseOpenFailure(MenuName(), target_, opened.error);
    return false;
  }
  line_ = std::move(opened.line);
  line_speed_ = speed_;
  received_.clear();
  wake_plan_.Reset();
  return true;
}

void SystemPort::Close() {
  if (!IsOpen()) return;
  // The bytes still queued leave before the next open may set another speed.
  drain_.Heard(static_cast<std::size_t>(BytesWaiting()));
  line_->Drain();
  drain_.AwaitLineFree();
  line_.reset();
  received_.clear();
}

bool SystemPort::Write(std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return false;
  if (!line_->Write(bytes)) {
    FailWhileOpen(line_->LastError().text);
    return false;
  }
  drain_.Handed(bytes.size(), line_speed_);
  return true;
}

int SystemPort::BytesWaiting() const {
  if (!IsOpen()) return 0;
  return static_cast<int>(received_.size()) + line_->InputWaiting().value_or(0);
}

Bytes SystemPort::ReadAll() {
  if (!IsOpen()) return {};
  if (!TakeArrived(std::numeric_limits<std::size_t>::max())) {
    FailWhileOpen(line_->LastError().text);
    return {};
  }
  drain_.Heard(received_.size());
  return std::exchange(received_, {});
}

WaitEnd SystemPort::WaitForBytes(int count, LinkTime deadline) {
  const WaitEnd end = AwaitCount(count, deadline);
  wake_plan_.EndWait();
  return end;
}

WaitEnd SystemPort::AwaitCount(int count, LinkTime deadline) {
  for (;;) {
    if (!IsOpen()) return WaitEnd::kPortFailed;
    const int waiting = BytesWaiting();
    if (waiting >= count) return WaitEnd::kReached;
    const LinkTime left = deadline - clock_.Now();
    if (left <= LinkTime::zero()) return WaitEnd::kTimedOut;
    SleepOnLine(count, waiting, left);
  }
}

// One sleep of a wait: timed while many bytes are missing, else until a byte
// comes, which is then taken so that the next sleep waits for a new one. A
// full buffer leaves the bytes to the driver, so that sleep is timed too.
void SystemPort::SleepOnLine(int count, int waiting, LinkTime left) {
  const std::optional<std::chrono::microseconds> planned =
      wake_plan_.NextSleep(count, waiting, line_speed_, WakePlan::Clock::now());
  const bool wake_on_bytes = !planned && received_.size() < kReadBufferBytes;
  const LineEvent event = line_->Await(planned ? std::min(*planned, left) : left, wake_on_bytes);
  if (event == LineEvent::kHungUp) return FailAfterHangUp();
  wake_plan_.Woke(BytesWaiting(), line_speed_, WakePlan::Clock::now());
  if (event != LineEvent::kReadable) return;
  const std::optional<std::size_t> taken = TakeArrived(kReadBufferBytes);
  // Readable with nothing to read is the end of the file: a device gone.
  if (!taken || *taken == 0) FailAfterHangUp();
}

// Moves what waits in the driver into the port's buffer, up to `bound` bytes
// held; the count moved, or nullopt when a read failed.
std::optional<std::size_t> SystemPort::TakeArrived(std::size_t bound) {
  std::array<std::uint8_t, 1024> chunk;
  std::size_t taken = 0;
  while (received_.size() < bound) {
    const std::size_t room = std::min(chunk.size(), bound - received_.size());
    const std::optional<std::size_t> read = line_->Read({chunk.data(), room});
    if (!read) return std::nullopt;
    if (*read == 0) break;
    received_.insert(received_.end(), chunk.begin(), chunk.begin() + *read);
    taken += *read;
  }
  return taken;
}

// What a last read says of a device that hung up is the system's word for it.
void SystemPort::FailAfterHangUp() {
  const bool read_failed = !TakeArrived(std::numeric_limits<std::size_t>::max());
  FailWhileOpen(read_failed ? line_->LastError().text : kHungUp);
}

// A port whose device failed closes at once, without draining: nothing more
// leaves on it.
void SystemPort::FailWhileOpen(const std::string& system_text) {
  last_fault_ = DiagnoseRunFailure(MenuName(), target_, system_text);
  line_.reset();
  received_.clear();
}

// The port menu's name ("COM3"), or empty for a device opened by its path.
std::string SystemPort::MenuName() const { return MenuPortNumber(name_) ? name_ : std::string(); }

}  // namespace vk
