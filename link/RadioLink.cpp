// The serial-port steps every conversation repeats and the timed exchange.
#include "link/RadioLink.h"

#include "link/LineSpeeds.h"

namespace vk {

RadioLink::RadioLink(SerialPort& port, ReplyTimer& timer, EventPump& events, WindowView& view)
    : port_(port), timer_(timer), events_(events), view_(view) {}

int RadioLink::GetCOM() const { return view_.CheckedPort(); }

void RadioLink::ApplyLinkSpeed(SpeedSet speeds) {
  const int option = view_.SelectedSpeedOption();
  const int allowed = speeds == SpeedSet::kThreeSpeeds ? 3 : 2;
  if (option < 0 || option >= allowed) return;
  port_.SetSettings(std::string(kLineSpeeds[option].settings));
}

bool RadioLink::EnsurePortOpen() {
  if (port_.IsOpen()) return true;
  port_.SetPortNumber(GetCOM());
  return port_.Open();
}

void RadioLink::ClosePortIfOpen() {
  if (port_.IsOpen()) port_.Close();
}

bool RadioLink::AwaitReply(int threshold) {
  timer_.Arm();
  while (timer_.IsArmed()) {
    events_.ProcessPendingEvents();
    // A port that failed closed itself; waiting on would never see a byte.
    if (!port_.IsOpen()) {
      timer_.Disarm();
      return false;
    }
    if (port_.BytesWaiting() >= threshold) timer_.Disarm();
  }
  return true;
}

int RadioLink::ReadReply() {
  const int count = port_.BytesWaiting();
  reply_buffer_ = port_.ReadAll();
  return count;
}

std::optional<int> RadioLink::TimedExchange(const std::string& command, int expected_count,
                                            SpeedSet speeds,
                                            std::optional<std::chrono::milliseconds> interval) {
  ApplyLinkSpeed(speeds);
  const Bytes text(command.begin(), command.end());
  if (!EnsurePortOpen() || !port_.Write(text)) {
    ClosePortIfOpen();
    return std::nullopt;
  }
  if (interval) timer_.SetInterval(*interval);
  if (!AwaitReply(expected_count)) {
    ClosePortIfOpen();
    return std::nullopt;
  }
  const int count = ReadReply();
  ClosePortIfOpen();
  return count;
}

}  // namespace vk
