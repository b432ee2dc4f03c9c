// Closing the window while a run waits for the receiver: the port is shut
// from the window's thread and stays shut; the run's own thread sees it
// within a short slice of its wait, closes the port there and fails, and
// every later step fails to open it; the boxes the run would still show are
// dropped. The run thus unwinds quickly and the window closes after it.
//
// The port also keeps the first fault of a run: a device that vanished while
// programming is why the run failed, not the missing device that the next
// opening then meets.
#pragma once

#include <atomic>
#include <chrono>

#include "engine/MessageBox.h"
#include "link/SerialPort.h"

namespace vk {

class ClosablePort final : public SerialPort {
 public:
  // A shut port is noticed within this much of a wait.
  static constexpr std::chrono::milliseconds kShutNoticed{50};

  ClosablePort(SerialPort& port, const LinkClock& clock) : port_(port), clock_(clock) {}

  // From any thread.
  void Shut() { shut_ = true; }
  // A run starts: faults from before it are not its own, and the port
  // resolves its device anew.
  void BeginRun() override;
  // The first fault since BeginRun(), when the port reported one.
  std::optional<PortFault> RunFault();

  void SetPortName(const std::string& name) override { port_.SetPortName(name); }
  std::string PortName() const override { return port_.PortName(); }
  void SetLineSpeed(LineSpeed speed) override { port_.SetLineSpeed(speed); }
  LineSpeed Speed() const override { return port_.Speed(); }
  bool IsOpen() const override { return port_.IsOpen(); }
  bool Open() override;
  void Close() override { port_.Close(); }
  bool Write(std::span<const std::uint8_t> bytes) override;
  int BytesWaiting() const override { return port_.BytesWaiting(); }
  Bytes ReadAll() override { return port_.ReadAll(); }
  WaitEnd WaitForBytes(int count, LinkTime deadline) override;
  std::optional<PortFault> LastFault() const override { return port_.LastFault(); }

 private:
  void NoteFault();
  // True when shut: the port is closed then, on the run's thread.
  bool CloseIfShut();

  SerialPort& port_;
  const LinkClock& clock_;
  std::atomic<bool> shut_ = false;
  bool opened_in_run_ = false;
  std::optional<PortFault> run_fault_;
};

class ClosableMessages final : public MessageBox {
 public:
  explicit ClosableMessages(MessageBox& messages) : messages_(messages) {}

  // From the UI thread, as are the boxes.
  void Silence() { silenced_ = true; }
  void Show(const Message& message) override;
  bool Ask(const Message& question) override;
  void AskWithoutWaiting(const Message& question, std::function<void(bool)> answered) override;

 private:
  MessageBox& messages_;
  bool silenced_ = false;
};

}  // namespace vk
