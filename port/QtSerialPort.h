// The serial port over QSerialPort. Bytes move only while the Qt event loop
// runs (the wait loops pump it), so Write queues and pushes what the driver
// takes at once, and the received count grows as the loop delivers bytes.
#pragma once

#include <QSerialPort>
#include <optional>
#include <string>

#include "link/PortFault.h"
#include "link/LinkClock.h"
#include "link/SerialPort.h"
#include "port/OutputDrain.h"
#include "port/PortNames.h"
#include "port/QtEventPump.h"
#include "port/ReceiveWakeUps.h"

namespace vk {

class QtSerialPort : public SerialPort {
 public:
  // Received bytes held at most; beyond it the driver keeps them (and a flood
  // is throttled there) until a read makes room. The largest reply awaited in
  // one piece is a loader packet's echo and answer, 1036 bytes.
  static constexpr qint64 kReadBufferBytes = 4096;

  QtSerialPort();
  ~QtSerialPort() override;
  QtSerialPort(const QtSerialPort&) = delete;
  QtSerialPort& operator=(const QtSerialPort&) = delete;

  void SetPortName(const std::string& name) override { name_ = name; }
  std::string PortName() const override { return name_; }

  void SetLineSpeed(LineSpeed speed) override;
  LineSpeed Speed() const override { return speed_; }

  bool IsOpen() const override;
  bool Open() override;
  void Close() override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  int BytesWaiting() const override;
  Bytes ReadAll() override;
  WaitEnd WaitForBytes(int count, LinkTime deadline) override;
  // The clock the deadlines of WaitForBytes count on.
  const LinkClock& Clock() const { return clock_; }

  // The device of the last Open() attempt, for the window's status texts.
  const std::string& Device() const { return device_; }
  // Why the last Open() failed or the open port closed itself; kept after the
  // close, until the next Open().
  std::optional<PortFault> LastFault() const override { return last_fault_; }

 private:
  bool OpenDevice(const std::string& device);
  void OnError(QSerialPort::SerialPortError error);
  void CloseAfterFailure();
  std::string MenuName() const;

  SteadyClock clock_;
  QtEventPump pump_;
  QSerialPort port_;
  std::string name_ = "COM1";
  LineSpeed speed_ = kStartUpSpeed;
  ReceiveWakeUps wake_ups_{port_};
  std::string device_;
  PortTarget target_;
  OutputDrain drain_;
  std::optional<PortFault> last_fault_;
  // Set when the device failed under an open port; the port counts as closed
  // from then on, and really closes in the next pass of the event loop.
  bool failed_ = false;
};

}  // namespace vk
