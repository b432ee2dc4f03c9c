// The radio link: the serial port, the reply timer and the reply buffer, and
// the steps every conversation with the receiver repeats: apply the speed,
// open the port, wait for the reply, read it, close the port. One object per
// port; not re-entrant. The caller says which port and speed through
// LinkSettings; nothing here reads a window.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "link/LinkEvents.h"
#include "link/LinkSettings.h"
#include "link/ReplyTimer.h"
#include "link/SerialPort.h"

namespace vk {

class RadioLink {
 public:
  RadioLink(SerialPort& port, ReplyTimer& timer);

  const LinkSettings& Settings() const { return settings_; }
  void SetSettings(const LinkSettings& settings) { settings_ = settings; }
  void SetPort(const std::string& port) { settings_.port = port; }
  void SetSpeed(LineSpeed speed) { settings_.speed = speed; }

  // Exchanges and progress go here; nowhere until set.
  void Watch(LinkEvents& events) { events_ = &events; }
  LinkEvents& Events() { return *events_; }

  // Applies the settings' speed when the set allows it; otherwise the port
  // keeps the speed it has.
  void ApplyLinkSpeed(SpeedSet speeds);
  bool EnsurePortOpen();  // false: port failure (port closed)
  void ClosePortIfOpen();

  // The one wait: blocks until `count` bytes wait at the port, the armed
  // timer's deadline has passed (the timer then expires), or the port failed.
  // Neither arms nor disarms the timer; with the timer off it times out at once.
  WaitEnd WaitForBytes(int count);
  // Arms the timer, waits for `threshold` bytes, disarms it.
  WaitEnd AwaitReply(int threshold);
  // Received count taken before the read; ReplyBuffer() gets every byte.
  int ReadReply();
  // Every byte waiting at the port, noting when bytes last came.
  Bytes TakeWaiting();
  // On the open port: drops every byte that arrives until none has come for
  // the line time of the longest reply plus a margin, at the port's speed,
  // counted from the last byte this link received, so that what is still on
  // its way from an earlier exchange cannot land in front of the next reply.
  // A link that has received nothing yet has nothing on its way. The reply
  // timer is left alone. False on a port failure (port closed afterwards).
  bool Resynchronise();
  // Received count, or nullopt on a port failure (port closed afterwards).
  // LastExchangeSent() then tells what left: nothing when the port did not
  // open or refused the command.
  std::optional<int> TimedExchange(const std::string& command, int expected_count, SpeedSet speeds,
                                   std::optional<std::chrono::milliseconds> interval = {});

  int LastExchangeSent() const { return last_sent_; }
  bool LastExchangeOpened() const { return last_opened_; }

  const Bytes& ReplyBuffer() const { return reply_buffer_; }
  void SetReplyBuffer(Bytes bytes) { reply_buffer_ = std::move(bytes); }

  SerialPort& Port() { return port_; }
  ReplyTimer& Timer() { return timer_; }

 private:
  SerialPort& port_;
  ReplyTimer& timer_;
  LinkSettings settings_;
  int last_sent_ = 0;
  bool last_opened_ = false;
  LinkEvents unwatched_;
  LinkEvents* events_ = &unwatched_;
  Bytes reply_buffer_;
  std::optional<LinkTime> last_received_;
};

}  // namespace vk
