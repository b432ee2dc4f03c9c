// The radio link: the serial port, the reply timer and the reply buffer, the
// timed exchange every text command repeats, and the receiver's text commands.
// One object for the whole program, owned by the window; not re-entrant.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "link/ReplyTimer.h"
#include "link/SerialPort.h"
#include "link/WindowView.h"

namespace vk {

// The speeds a procedure may apply to the port.
enum class SpeedSet { kTwoSpeeds, kThreeSpeeds };  // 9600/38400, 9600/38400/57600

// The identification command sets this interval; it stays for later waits.
inline constexpr std::chrono::milliseconds kIdentifyInterval{500};

class RadioLink {
 public:
  RadioLink(SerialPort& port, ReplyTimer& timer, EventPump& events, WindowView& view);

  // --- serial port and timed exchange ---
  int GetCOM() const;
  // Sets the line settings from the selected speed option when the set
  // allows that speed; otherwise the port keeps the settings it has.
  void ApplyLinkSpeed(SpeedSet speeds);
  bool EnsurePortOpen();  // false: port failure (port closed)
  void ClosePortIfOpen();
  // Arms the timer and waits until `threshold` bytes wait or the tick came.
  // False when the port failed (closed itself) during the wait; the timer is
  // off afterwards either way.
  bool AwaitReply(int threshold);
  // Received count taken before the read; ReplyBuffer() gets every byte.
  int ReadReply();
  // Received count, or nullopt on a port failure (port closed afterwards).
  std::optional<int> TimedExchange(const std::string& command, int expected_count, SpeedSet speeds,
                                   std::optional<std::chrono::milliseconds> interval = {});

  // --- text commands; results are ReplyCode values (link/ReplyCodes.h) ---
  std::int16_t IdentifyRadio();                   // 0, 13, 14 or 8
  std::int16_t OpenLink(std::int16_t link_mode);  // 0, 3 or 8
  std::int16_t SendPortControl();                 // the framed status code, or 8

  const Bytes& ReplyBuffer() const { return reply_buffer_; }
  void SetReplyBuffer(Bytes bytes) { reply_buffer_ = std::move(bytes); }

  SerialPort& Port() { return port_; }
  ReplyTimer& Timer() { return timer_; }
  EventPump& Events() { return events_; }
  WindowView& View() { return view_; }

 private:
  SerialPort& port_;
  ReplyTimer& timer_;
  EventPump& events_;
  WindowView& view_;
  Bytes reply_buffer_;
};

// Reply classifiers: read the status at `offset` of the reply. A reply too
// short to hold the status at that offset is unrecognised (8).
std::int16_t ClassifyReply(const Bytes& reply, int offset);
std::int16_t ClassifyFramedReply(const Bytes& reply, int offset);

}  // namespace vk
