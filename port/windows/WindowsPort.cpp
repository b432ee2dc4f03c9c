#include "port/windows/WindowsPort.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "port/windows/ComPorts.h"
#include "port/windows/WindowsError.h"

namespace vk {
namespace {

// The driver's queues; the largest reply awaited in one piece is a loader
// packet's echo and answer, 1036 bytes.
constexpr DWORD kQueueBytes = 4096;

HANDLE Handle(void* handle) { return static_cast<HANDLE>(handle); }

}  // namespace

WindowsPort::~WindowsPort() { Close(); }

void WindowsPort::SetPortName(const std::string& name) {
  if (name != name_) run_device_.reset();
  name_ = name;
}

void WindowsPort::SetLineSpeed(LineSpeed speed) {
  const bool changed = speed != speed_;
  speed_ = speed;
  if (!IsOpen() || !changed) return;
  // The bytes queued for the old speed leave at it.
  FlushFileBuffers(Handle(handle_));
  if (!ApplyLineSettings()) FailWhileOpen(GetLastError());
}

bool WindowsPort::Open() {
  if (IsOpen()) return true;
  last_fault_.reset();
  const std::optional<std::string> device = ComPortDevice(name_);
  device_ = device.value_or("");
  if (run_device_ && device != run_device_) {
    FailOpen(PortFaultKind::Vanished, ERROR_FILE_NOT_FOUND);
    return false;
  }
  if (!OpenHandle()) return false;
  if (!run_device_) run_device_ = device;
  return true;
}

bool WindowsPort::OpenHandle() {
  // Share mode 0: the port is this program's alone while open.
  const HANDLE handle = CreateFileW(ComPortPath(name_).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    FailOpen(OpenFaultKind(code), code);
    return false;
  }
  handle_ = handle;
  read_timeout_ms_.reset();
  received_.clear();
  SetupComm(handle, kQueueBytes, kQueueBytes);
  if (!ApplyLineSettings() ||
      !PurgeComm(handle, PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR)) {
    const DWORD code = GetLastError();
    CloseHandle();
    FailOpen(PortFaultKind::Other, code);
    return false;
  }
  return true;
}

// 8N1 at the port's speed, no flow control, DTR and RTS on and left so.
bool WindowsPort::ApplyLineSettings() {
  DCB settings{};
  settings.DCBlength = sizeof settings;
  if (!GetCommState(Handle(handle_), &settings)) return false;
  settings.BaudRate = static_cast<DWORD>(BitsPerSecond(speed_));
  settings.ByteSize = 8;
  settings.Parity = NOPARITY;
  settings.StopBits = ONESTOPBIT;
  settings.fBinary = TRUE;
  settings.fParity = FALSE;
  settings.fOutxCtsFlow = FALSE;
  settings.fOutxDsrFlow = FALSE;
  settings.fDtrControl = DTR_CONTROL_ENABLE;
  settings.fRtsControl = RTS_CONTROL_ENABLE;
  settings.fDsrSensitivity = FALSE;
  settings.fOutX = FALSE;
  settings.fInX = FALSE;
  settings.fErrorChar = FALSE;
  settings.fNull = FALSE;
  settings.fAbortOnError = FALSE;
  return SetCommState(Handle(handle_), &settings) != 0;
}

void WindowsPort::Close() {
  if (!IsOpen()) return;
  // The bytes still queued leave before the next open may set another speed.
  FlushFileBuffers(Handle(handle_));
  CloseHandle();
}

void WindowsPort::CloseHandle() {
  ::CloseHandle(Handle(handle_));
  handle_ = nullptr;
  received_.clear();
}

bool WindowsPort::Write(std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return false;
  DWORD written = 0;
  if (!WriteFile(Handle(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                 nullptr) ||
      written != bytes.size()) {
    FailWhileOpen(GetLastError());
    return false;
  }
  return true;
}

// What the driver holds; nullopt when the port failed.
std::optional<int> WindowsPort::DriverQueue() const {
  DWORD errors = 0;
  COMSTAT status{};
  if (!ClearCommError(Handle(handle_), &errors, &status)) return std::nullopt;
  return static_cast<int>(status.cbInQue);
}

int WindowsPort::BytesWaiting() const {
  if (!IsOpen()) return 0;
  return static_cast<int>(received_.size()) + DriverQueue().value_or(0);
}

Bytes WindowsPort::ReadAll() {
  if (!IsOpen()) return {};
  const std::optional<int> queued = DriverQueue();
  if (!queued) {
    FailWhileOpen(GetLastError());
    return {};
  }
  // The bytes are there, so the read returns at once whatever its time-out.
  if (*queued > 0 && !ReadFromDriver(*queued)) return {};
  return std::exchange(received_, {});
}

WaitEnd WindowsPort::WaitForBytes(int count, LinkTime deadline) {
  for (;;) {
    if (!IsOpen()) return WaitEnd::kPortFailed;
    const std::optional<int> queued = DriverQueue();
    if (!queued) {
      FailWhileOpen(GetLastError());
      return WaitEnd::kPortFailed;
    }
    const int missing = count - static_cast<int>(received_.size());
    if (missing <= 0 || *queued >= missing) return WaitEnd::kReached;
    const LinkTime left = deadline - clock_.Now();
    if (left <= LinkTime::zero()) return WaitEnd::kTimedOut;
    // One read for the missing bytes ends when they have come or the time
    // is up; what it brought counts either way.
    if (!SetReadTimeout(left) || !ReadFromDriver(missing)) return WaitEnd::kPortFailed;
  }
}

// Reads wait at most `left` (rounded up to the millisecond) for all the
// bytes asked for, and return what has come by then.
bool WindowsPort::SetReadTimeout(LinkTime left) {
  const auto milliseconds =
      static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
  if (read_timeout_ms_ == milliseconds) return true;
  COMMTIMEOUTS timeouts{};
  timeouts.ReadIntervalTimeout = 0;
  timeouts.ReadTotalTimeoutMultiplier = 0;
  timeouts.ReadTotalTimeoutConstant = static_cast<DWORD>(milliseconds);
  timeouts.WriteTotalTimeoutMultiplier = 0;
  timeouts.WriteTotalTimeoutConstant = 0;  // writes never time out
  if (!SetCommTimeouts(Handle(handle_), &timeouts)) {
    FailWhileOpen(GetLastError());
    return false;
  }
  read_timeout_ms_ = milliseconds;
  return true;
}

// Reads up to `count` bytes into the port's buffer under the read time-out
// set; false when the port failed.
bool WindowsPort::ReadFromDriver(int count) {
  const std::size_t held = received_.size();
  received_.resize(held + static_cast<std::size_t>(count));
  DWORD read = 0;
  const bool read_ok = ReadFile(Handle(handle_), received_.data() + held, static_cast<DWORD>(count),
                                &read, nullptr) != 0;
  const DWORD code = GetLastError();
  received_.resize(held + read);
  if (!read_ok) FailWhileOpen(code);
  return read_ok;
}

void WindowsPort::FailOpen(PortFaultKind kind, unsigned long code) {
  std::vector<std::string> present = PresentComPorts();
  last_fault_ = PortFault{.kind = kind,
                          .port = name_,
                          .device = device_,
                          .link = {},
                          .system_error = SystemErrorText(code),
                          .error_number = static_cast<int>(code),
                          .owning_group = {},
                          .joined_group_needs_new_login = false,
                          .holder = std::nullopt,
                          .present_devices = std::move(present)};
}

// A port whose device failed closes at once, without flushing: nothing more
// leaves on it.
void WindowsPort::FailWhileOpen(unsigned long code) {
  CloseHandle();
  FailOpen(MeansDeviceGone(code) ? PortFaultKind::Vanished : PortFaultKind::Other, code);
}

}  // namespace vk
