// Runs the receiver model on a pseudo-terminal: reads what the tool writes,
// feeds it to the model at the line speed the tool set, sends the echo and
// the answers paced at that speed, logs both, and pulls the line when the
// model is unplugged.
#pragma once

#include <chrono>
#include <ostream>

#include "sim/Receiver.h"
#include "sim/pty/CommandLine.h"
#include "sim/pty/GapLog.h"
#include "sim/pty/LinePacer.h"
#include "sim/pty/PseudoTerminal.h"

namespace vk::sim {

class PtyReceiverHost {
 public:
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
  const GapLog& Gaps() const { return gaps_; }

 private:
  void HearAll(const Bytes& bytes, LineTime now);
  void SendDue(LineTime now);
  void NoticeIdleLine(LineTime now);
  bool ReadyToUnplug(LineTime now);
  // How long to sleep at most before the next thing to do.
  std::chrono::nanoseconds TimeToNextDuty(LineTime now) const;
  void FlushModelLog();
  void NoteGapEnd(LineTime now);

  Receiver receiver_;
  PseudoTerminal& line_;
  std::ostream& log_;
  LinePacer pacer_;
  bool line_blocked_ = false;
  LineTime last_sent_{};
  bool idle_noticed_ = true;
  std::optional<LineTime> unplug_deadline_;
  // Since when the receiver has had nothing left to send, if it has not heard
  // a byte since.
  std::optional<LineTime> quiet_since_;
  GapLog gaps_;
};

// Writes the model's flash 0x80000..0xFFFFF, lowest address first.
bool WriteFlash(const Receiver& receiver, const std::filesystem::path& file);

}  // namespace vk::sim
