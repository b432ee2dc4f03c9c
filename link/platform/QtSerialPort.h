// The serial port over QSerialPort. Bytes move only while the Qt event loop
// runs (the wait loops pump it), so Write queues and pushes what the driver
// takes at once, and the received count grows as the loop delivers bytes.
#pragma once

#include <QSerialPort>
#include <string>

#include "link/SerialPort.h"

namespace vk {

class QtSerialPort : public SerialPort {
 public:
  QtSerialPort();
  ~QtSerialPort() override;
  QtSerialPort(const QtSerialPort&) = delete;
  QtSerialPort& operator=(const QtSerialPort&) = delete;

  void SetPortNumber(int number) override { number_ = number; }
  int PortNumber() const override { return number_; }

  void SetSettings(const std::string& settings) override;
  std::string Settings() const override { return settings_; }

  bool IsOpen() const override;
  bool Open() override;
  void Close() override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  int BytesWaiting() const override;
  Bytes ReadAll() override;

  // The device of the last Open() attempt, for the window's status texts.
  const std::string& Device() const { return device_; }

 private:
  void OnError(QSerialPort::SerialPortError error);
  void CloseAfterFailure();

  QSerialPort port_;
  int number_ = 1;
  std::string settings_ = "38400,n,8,1";
  qint32 speed_ = 38400;
  std::string device_;
  // Set when the device failed under an open port; the port counts as closed
  // from then on, and really closes in the next pass of the event loop.
  bool failed_ = false;
};

// The speed of a line settings text "9600,n,8,1"; 0 when the text is not
// "<speed>,n,8,1" with a positive speed.
qint32 SpeedOfSettings(const std::string& settings);

}  // namespace vk
