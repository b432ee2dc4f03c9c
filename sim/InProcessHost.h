// The receiver model behind a simulated serial port and reply timer, both on
// one virtual clock. Nothing happens in real time: when a wait finds nothing
// due, the clock jumps to the next byte arrival or to the wait's deadline, so
// a 10000 ms time-out costs nothing and waits can be asserted to the
// microsecond.
//
// A byte takes 10 bits / line speed on the wire in each direction; the
// receiver hears a byte when it has fully arrived and its echo and answer
// queue behind whatever it is still sending.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "link/Intervals.h"
#include "link/LinkClock.h"
#include "link/ReplyTimer.h"
#include "link/SerialPort.h"
#include "sim/Receiver.h"

namespace vk::sim {

using Clock = std::chrono::microseconds;  // virtual time since the host started

// One Write() of the tool as it went onto the line.
struct WireWrite {
  Clock at;
  int line_speed = 0;
  Bytes bytes;
};

// One ReadAll() of the tool.
struct PortRead {
  Clock at;
  int count = 0;
};

class InProcessHost;

class SimulatedPort : public vk::SerialPort {
 public:
  explicit SimulatedPort(InProcessHost& host) : host_(host) {}
  void SetPortName(const std::string& name) override { name_ = name; }
  std::string PortName() const override { return name_; }
  void SetLineSpeed(vk::LineSpeed speed) override { speed_ = speed; }
  vk::LineSpeed Speed() const override { return speed_; }
  bool IsOpen() const override { return open_; }
  bool Open() override;
  void Close() override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  int BytesWaiting() const override { return static_cast<int>(received_.size()); }
  vk::Bytes ReadAll() override;
  vk::WaitEnd WaitForBytes(int count, vk::LinkTime deadline) override;

 private:
  friend class InProcessHost;
  InProcessHost& host_;
  std::string name_ = "COM1";
  vk::LineSpeed speed_ = vk::kStartUpSpeed;
  bool open_ = false;
  vk::Bytes received_;
};

class VirtualClock : public vk::LinkClock {
 public:
  explicit VirtualClock(const InProcessHost& host) : host_(host) {}
  vk::LinkTime Now() const override;

 private:
  const InProcessHost& host_;
};

class InProcessHost {
 public:
  // The receiver sits on port `port_number`; every other number has no port.
  explicit InProcessHost(ReceiverOptions options = {}, int port_number = 1);
  InProcessHost(const InProcessHost&) = delete;
  InProcessHost& operator=(const InProcessHost&) = delete;

  vk::SerialPort& Port() { return port_; }
  const vk::LinkClock& VirtualTime() const { return clock_; }
  vk::ReplyTimer& Timer() { return timer_; }
  Receiver& Model() { return receiver_; }

  // Called at every step of a wait, before what is due is delivered: a test
  // acts there in the middle of an exchange.
  void SetPassHook(std::function<void()> hook) { pass_hook_ = std::move(hook); }
  // Lets `duration` of virtual time pass with nobody waiting: what is on the
  // line arrives meanwhile.
  void Idle(Clock duration);

  Clock Now() const { return now_; }
  const std::vector<WireWrite>& Writes() const { return writes_; }
  const std::vector<PortRead>& Reads() const { return reads_; }
  // Every byte the tool wrote, in order.
  vk::Bytes WrittenBytes() const;
  // Waits that ran into their deadline.
  int Ticks() const { return timer_.TimeOuts(); }
  int Opens() const { return opens_; }
  // True once the port failed under the tool (receiver unplugged).
  bool PortGone() const { return port_gone_; }

  // Time one byte takes on the wire at `line_speed`, rounded up to whole µs.
  static Clock ByteTime(int line_speed);

 private:
  friend class SimulatedPort;

  struct InFlight {
    bool to_receiver = false;
    int line_speed = 0;
    std::uint8_t byte = 0;
  };

  bool OpenPort(const std::string& name);
  bool WritePort(std::span<const std::uint8_t> bytes);
  void RecordRead(int count) { reads_.push_back({now_, count}); }
  vk::WaitEnd WaitForBytes(int count, Clock deadline);
  void DeliverDue();
  void Deliver(const InFlight& event);
  void DeliverToReceiver(const InFlight& event);
  void FailPort();

  std::string receiver_port_;
  Receiver receiver_;
  SimulatedPort port_;
  VirtualClock clock_;
  vk::ReplyTimer timer_;
  std::function<void()> pass_hook_;

  Clock now_{0};
  Clock to_receiver_free_{0};    // when the tool's line is free again
  Clock from_receiver_free_{0};  // when the receiver's line is free again
  std::optional<Clock> last_heard_;
  std::multimap<Clock, InFlight> in_flight_;  // equal times keep their order
  std::vector<WireWrite> writes_;
  std::vector<PortRead> reads_;
  int opens_ = 0;
  bool port_gone_ = false;
};

}  // namespace vk::sim
