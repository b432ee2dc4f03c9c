// The real serial port, watching what crosses it to tell the command line's
// progress: which step is on the wire (identification, loader switch, erase,
// program block k, finish), the bytes each way, the identification answer
// and every program block the receiver had to be sent more than once.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "cli/ConcurrentRunner.h"
#include "cli/PortStatus.h"
#include "link/platform/QtSerialPort.h"

namespace vk::cli {

class WatchedPort : public QtSerialPort {
 public:
  WatchedPort(StatusSink& sink, int blocks);

  bool Write(std::span<const std::uint8_t> bytes) override;
  Bytes ReadAll() override;

  const PortStatus& Status() const { return status_; }
  std::optional<std::string> RegionAnswer() const { return region_answer_; }
  std::optional<int> AnsweredSpeed() const { return answered_speed_; }
  int BlocksAccepted() const { return blocks_accepted_; }
  std::vector<RefusedBlock> RefusedBlocks() const;
  // Why the port last failed to open or failed under the run, in the
  // window's words; empty when it never failed.
  std::string FaultCause() const;

 private:
  void Sent(std::span<const std::uint8_t> bytes);
  void EnterPhase(PortPhase phase);
  void ReadAnswer();

  StatusSink& sink_;
  PortStatus status_;
  Bytes reply_;  // what came since the last command or packet began
  bool identifying_ = false;
  std::optional<std::string> region_answer_;
  std::optional<int> answered_speed_;
  std::map<std::uint32_t, int> program_attempts_;
  int blocks_accepted_ = 0;
};

}  // namespace vk::cli
