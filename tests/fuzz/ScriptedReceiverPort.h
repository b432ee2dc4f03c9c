// A serial port whose receiver is a script: the fuzz input says, chunk by
// chunk, what comes back while the tool waits. It runs on its own virtual
// clock, so a 10 s time-out costs nothing, and it keeps every byte written and
// delivered so the fuzz target can judge what the receiver really answered.
//
// The script is a sequence of steps, each an opcode byte and its operands:
//   echo        the receiver echoes everything written and not yet echoed
//   echo N      it echoes the next N+1 written bytes (a partial echo)
//   lose N      the next N+1 written bytes are never echoed (lost on the line)
//   answer K    one of kAnswers (loader statuses, framed identification)
//   noise N ..  N%16+1 bytes taken as they stand from the input
//   silence     nothing comes until the wait's deadline
//   fail        the port fails and closes itself
//   late D      the next chunk comes D*100 ms later than it would
// Each chunk arrives a little after the previous one; a chunk due after the
// wait's deadline stays on its way for a later wait. When the script is used
// up, the receiver is silent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "link/LinkClock.h"
#include "link/SerialPort.h"

namespace vk::fuzz {

// Reads the fuzz input front to back; past its end every read gives 0.
class ScriptReader {
 public:
  explicit ScriptReader(std::span<const std::uint8_t> data) : data_(data) {}
  bool AtEnd() const { return next_ >= data_.size(); }
  std::uint8_t Byte() { return AtEnd() ? 0 : data_[next_++]; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t next_ = 0;
};

enum class ScriptOp : std::uint8_t {
  kEchoAll,
  kEchoSome,
  kLose,
  kAnswer,
  kNoise,
  kSilence,
  kFail,
  kLate,
  kCount,
};

class ScriptedReceiverPort final : public SerialPort, public LinkClock {
 public:
  explicit ScriptedReceiverPort(ScriptReader& script) : script_(script) {}

  void SetPortName(const std::string& name) override { name_ = name; }
  std::string PortName() const override { return name_; }
  void SetLineSpeed(LineSpeed speed) override { speed_ = speed; }
  LineSpeed Speed() const override { return speed_; }
  bool IsOpen() const override { return open_; }
  bool Open() override;
  void Close() override;
  bool Write(std::span<const std::uint8_t> bytes) override;
  int BytesWaiting() const override { return static_cast<int>(waiting_.size()); }
  Bytes ReadAll() override;
  WaitEnd WaitForBytes(int count, LinkTime deadline) override;

  LinkTime Now() const override { return now_; }

  // Every byte the tool wrote, and every byte the receiver sent (also those
  // a close discarded), each in order.
  const Bytes& Written() const { return written_; }
  const Bytes& Delivered() const { return delivered_; }

 private:
  struct Chunk {
    ScriptOp op = ScriptOp::kSilence;
    std::uint8_t operand = 0;
    Bytes noise;
    LinkTime arrival{0};
  };

  std::optional<Chunk> NextChunk();
  void Deliver(const Chunk& chunk);
  void Receive(std::span<const std::uint8_t> bytes);
  void Echo(std::size_t count);
  void CountCall();

  ScriptReader& script_;
  std::string name_ = "COM1";
  LineSpeed speed_ = kStartUpSpeed;
  bool open_ = false;
  LinkTime now_{0};
  LinkTime extra_delay_{0};
  std::optional<Chunk> on_its_way_;
  Bytes waiting_;
  Bytes written_;
  Bytes delivered_;
  std::size_t echoed_ = 0;  // written bytes the receiver has echoed or lost
  long calls_ = 0;
};

}  // namespace vk::fuzz
