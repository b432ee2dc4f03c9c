// Runs the receiver model on a pseudo-terminal: reads what the tool writes,
// feeds it to the model at the line speed the tool set, sends the echo and
// the answers paced at that speed, logs both, and pulls the line when the
// model is unplugged.
#pragma once

#include <chrono>
#include <ostream>

#include "sim/Receiver.h"
#include "sim/pty/CommandLine.h"
#include "sim/pty/LinePacer.h"
#include "sim/pty/PseudoTerminal.h"

namespace vk::sim {

class PtyReceiverHost {
 public:
  // After this long without a byte from the tool, a partly heard command or
  // packet is given up. Shorter than the tool's shortest reply time-out, and
  // far longer than it pauses between the halves of a packet even on a busy
  // machine: at 100 ms a slow turn of the tool's event loop cut packets.
  static constexpr std::chrono::milliseconds kLineIdle{400};
  // How long an unplugged receiver waits for the tool to take its last answer.
  static constexpr std::chrono::milliseconds kLastAnswerGrace{2000};
  // Bytes written to the line reach the tool's side a little later; until
  // then the count of bytes it has not read says nothing.
  static constexpr std::chrono::milliseconds kLineSettle{50};

  PtyReceiverHost(const ProgramOptions& options, PseudoTerminal& line, std::ostream& log);

  // Serves the line until `stop_descriptor` turns readable or the receiver is
  // unplugged. Returns false when the line failed.
  bool Run(int stop_descriptor);

  const Receiver& Model() const { return receiver_; }

 private:
  void HearAll(const Bytes& bytes, LineTime now);
  void SendDue(LineTime now);
  void NoticeIdleLine(LineTime now);
  bool ReadyToUnplug(LineTime now);
  // How long to sleep at most before the next thing to do.
  std::chrono::nanoseconds TimeToNextDuty(LineTime now) const;
  void FlushModelLog();

  Receiver receiver_;
  PseudoTerminal& line_;
  std::ostream& log_;
  LinePacer pacer_;
  bool line_blocked_ = false;
  LineTime last_sent_{};
  bool idle_noticed_ = true;
  std::optional<LineTime> unplug_deadline_;
};

// Writes the model's flash 0x80000..0xFFFFF, lowest address first.
bool WriteFlash(const Receiver& receiver, const std::filesystem::path& file);

}  // namespace vk::sim
