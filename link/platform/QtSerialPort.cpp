#include "link/platform/QtSerialPort.h"

#include <QMetaObject>
#include <optional>

#include "link/LinkSettings.h"
#include "link/platform/PortNames.h"

namespace vk {

namespace {

// "COMn" of the port menu opens the device the port naming gives it; any
// other name is a device of its own ("/dev/ttyUSB0", "COM20").
std::optional<std::string> DeviceOfName(const std::string& name) {
  if (const std::optional<int> number = MenuPortNumber(name)) return DeviceForPort(*number);
  if (name.empty()) return std::nullopt;
  return name;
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
  // real change goes to the port.
  if (port_.isOpen() && port_.baudRate() != BitsPerSecond(speed_)) {
    port_.setBaudRate(BitsPerSecond(speed_));
    wake_ups_.Reset();
  }
}

bool QtSerialPort::IsOpen() const { return port_.isOpen() && !failed_; }

bool QtSerialPort::Open() {
  if (IsOpen()) return true;
  Close();
  const std::optional<std::string> device = DeviceOfName(name_);
  device_ = device.value_or("");
  if (!device) return false;
  port_.setPortName(QString::fromStdString(*device));
  port_.setBaudRate(BitsPerSecond(speed_));
  port_.setDataBits(QSerialPort::Data8);
  port_.setParity(QSerialPort::NoParity);
  port_.setStopBits(QSerialPort::OneStop);
  port_.setFlowControl(QSerialPort::NoFlowControl);
  if (!port_.open(QIODevice::ReadWrite)) return false;
  // Whatever the line held before this open (the previous close put the
  // terminal back to its old settings) is not part of any reply.
  port_.clear();
  wake_ups_.Reset();
  return true;
}

void QtSerialPort::Close() {
  if (port_.isOpen()) {
    if (!failed_) {
      // Hand the driver what is still queued; QSerialPort drops it at close.
      port_.flush();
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
  return Bytes(data.begin(), data.end());
}

void QtSerialPort::WakeAt(int count) {
  if (!IsOpen()) return;
  if (count > 0) {
    wake_ups_.Await(count, speed_);
  } else {
    wake_ups_.End();
  }
}

void QtSerialPort::OnError(QSerialPort::SerialPortError error) {
  // A vanished device leaves QSerialPort open, reporting the error again at
  // every event loop pass; only closing it ends that. The close waits for the
  // next pass because the error comes from inside QSerialPort's own handler.
  const bool device_failed = error == QSerialPort::ReadError ||
                             error == QSerialPort::ResourceError ||
                             error == QSerialPort::WriteError;
  if (!device_failed || !port_.isOpen() || failed_) return;
  failed_ = true;
  QMetaObject::invokeMethod(
      &port_, [this] { CloseAfterFailure(); }, Qt::QueuedConnection);
}

void QtSerialPort::CloseAfterFailure() {
  if (failed_) Close();  // otherwise closed or reopened meanwhile
}

}  // namespace vk
