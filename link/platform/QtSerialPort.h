// The serial port over QSerialPort. Bytes move only while the Qt event loop
// runs (the wait loops pump it), so Write queues and pushes what the driver
// takes at once, and the received count grows as the loop delivers bytes.
#pragma once

#include <QSerialPort>
#include <optional>
#include <string>

#include "link/PortFault.h"
#include "link/SerialPort.h"
#include "link/platform/OutputDrain.h"
#include "link/platform/PortNames.h"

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
  // Why the last Open() failed or the open port closed itself; kept after the
  // close, until the next Open().
  std::optional<PortFault> LastFault() const override { return last_fault_; }

 private:
  bool OpenDevice(const std::string& device);
  void OnError(QSerialPort::SerialPortError error);
  void CloseAfterFailure();

  QSerialPort port_;
  int number_ = 1;
  std::string settings_ = "38400,n,8,1";
  qint32 speed_ = 38400;
  std::string device_;
  PortTarget target_;
  OutputDrain drain_;
  std::optional<PortFault> last_fault_;
  // Set when the device failed under an open port; the port counts as closed
  // from then on, and really closes in the next pass of the event loop.
  bool failed_ = false;
};

// The speed of a line settings text "9600,n,8,1"; 0 when the text is not
// "<speed>,n,8,1" with a positive speed.
qint32 SpeedOfSettings(const std::string& settings);

}  // namespace vk
