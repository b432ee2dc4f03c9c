#include "port/QtSerialPort.h"

#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <optional>

#include "link/LinkSettings.h"
#include "port/ControlLines.h"
#include "port/PortDiagnosis.h"
#include "port/PortNames.h"

namespace vk {

namespace {

// "COMn" of the port menu opens the device the port naming gives it; any
// other name is a device of its own ("/dev/ttyUSB0", "COM20").
PortTarget TargetOfName(const std::string& name) {
  if (const std::optional<int> number = MenuPortNumber(name)) return ResolvePort(*number);
  if (name.empty()) return {};
  return PortTarget{.device = name, .link = {}};
}

}  // namespace

QtSerialPort::QtSerialPort() {
  QObject::connect(&port_, &QSerialPort::errorOccurred, &port_,
                   [this](QSerialPort::SerialPortError error) { OnError(error); });
}

QtSerialPort::~QtSerialPort() { Close(); }

void QtSerialPort::SetLineSpeed(LineSpeed speed) {
  speed_ = speed;
  // Every transfer applies its speed again; QSerialPort would rewrite the
  // terminal settings each time (through a custom speed and back), so only a
  // real change goes to the port, after the bytes queued for the old one.
  if (!port_.isOpen() || port_.baudRate() == BitsPerSecond(speed_)) return;
  port_.flush();
  drain_.Wait(port_.handle());
  port_.setBaudRate(BitsPerSecond(speed_));
  wake_ups_.Reset();
}

bool QtSerialPort::IsOpen() const { return port_.isOpen() && !failed_; }

bool QtSerialPort::Open() {
  if (IsOpen()) return true;
  Close();
  target_ = TargetOfName(name_);
  device_ = target_.device.value_or("");
  last_fault_.reset();
  if (!target_.device) {
    last_fault_ = DiagnoseOpenFailure(MenuName(), target_, QSerialPort::DeviceNotFoundError, {}, 0);
    return false;
  }
  return OpenDevice(*target_.device);
}

bool QtSerialPort::OpenDevice(const std::string& device) {
  const int open_errno = KeepControlLinesOnClose(device);
  port_.setPortName(QString::fromStdString(device));
  port_.setBaudRate(BitsPerSecond(speed_));
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  port_.setReadBufferSize(kReadBufferBytes);
  if (!port_.open(QIODevice::ReadWrite)) {
    last_fault_ =
        DiagnoseOpenFailure(MenuName(), target_, port_.error(), port_.errorString(), open_errno);
    return false;
  }
  // Whatever the line held before this open (the previous close put the
  // terminal back to its old settings) is not part of any reply.
  port_.clear();
  wake_ups_.Reset();
  return true;
}

void QtSerialPort::Close() {
  if (port_.isOpen()) {
    if (!failed_) {
      // Hand the driver what is still queued (QSerialPort drops it at close)
      // and let it leave before the old settings come back.
      port_.flush();
      drain_.Heard(static_cast<std::size_t>(port_.bytesAvailable()));
      drain_.Wait(port_.handle());
      port_.clear(QSerialPort::Input);
    }
    port_.close();
  }
  // Errors that closing raised belong to the connection just ended.
  failed_ = false;
}

bool QtSerialPort::Write(std::span<const std::uint8_t> bytes) {
  if (!IsOpen()) return false;
  const auto size = static_cast<qint64>(bytes.size());
  if (port_.write(reinterpret_cast<const char*>(bytes.data()), size) != size) return false;
  drain_.Handed(bytes.size(), BitsPerSecond(speed_));
  // QSerialPort writes only from the event loop; pushing now saves a pass.
  port_.flush();
  return !failed_;
}

int QtSerialPort::BytesWaiting() const {
  return IsOpen() ? static_cast<int>(port_.bytesAvailable()) : 0;
}

Bytes QtSerialPort::ReadAll() {
  if (!IsOpen()) return {};
  const QByteArray data = port_.readAll();
  drain_.Heard(static_cast<std::size_t>(data.size()));
  return Bytes(data.begin(), data.end());
}

// Bytes move only while the Qt event loop runs, so the wait pumps it until
// the count is there, the port failed, or a single-shot timer marks the
// deadline. Until the count is there, bytes arriving one by one need not
// wake it.
WaitEnd QtSerialPort::WaitForBytes(int count, LinkTime deadline) {
  QTimer deadline_passed;
  deadline_passed.setSingleShot(true);
  deadline_passed.setTimerType(Qt::PreciseTimer);
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock_.Now());
  deadline_passed.start(std::max(left, std::chrono::milliseconds{0}));
  WaitEnd end = WaitEnd::kTimedOut;
  for (;;) {
    if (!IsOpen()) {
      end = WaitEnd::kPortFailed;
      break;
    }
    if (BytesWaiting() >= count) {
      end = WaitEnd::kReached;
      break;
    }
    if (!deadline_passed.isActive()) break;
    wake_ups_.Await(count, speed_);
    pump_.ProcessPendingEvents();
  }
  if (IsOpen()) wake_ups_.End();
  return end;
}

// The port menu's name ("COM3"), or empty for a device opened by its path.
std::string QtSerialPort::MenuName() const { return MenuPortNumber(name_) ? name_ : std::string(); }

void QtSerialPort::OnError(QSerialPort::SerialPortError error) {
  // A vanished device leaves QSerialPort open, reporting the error again at
  // every event loop pass; only closing it ends that. The close waits for the
  // next pass because the error comes from inside QSerialPort's own handler.
  const bool device_failed = error == QSerialPort::ReadError ||
                             error == QSerialPort::ResourceError ||
                             error == QSerialPort::WriteError;
  if (!device_failed || !port_.isOpen() || failed_) return;
  failed_ = true;
  last_fault_ = DiagnoseRunFailure(MenuName(), target_, port_.errorString());
  QMetaObject::invokeMethod(
      &port_, [this] { CloseAfterFailure(); }, Qt::QueuedConnection);
}

void QtSerialPort::CloseAfterFailure() {
  if (failed_) Close();  // otherwise closed or reopened meanwhile
}

}  // namespace vk
