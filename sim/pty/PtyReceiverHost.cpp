/*
 * Drives the receiver model from a single-threaded poll loop. Each pass reads the tool's bytes and
 * feeds them through the pacer and the model. It then notices an idle line, sends due bytes,
 * prints the model's log lines and checks whether to unplug. Finally it sleeps until the next
 * duty, a readable line, or the stop descriptor. quiet_since_ and the pacer together time the
 * tool's gaps for GapLog. WriteFlash dumps the model's flash to a file.
 */
#include "sim/pty/PtyReceiverHost.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>

#include "sim/SimFlash.h"

namespace vk::sim {
namespace {

// Chunks longer than this are logged by byte count only.
constexpr std::size_t kLongestLoggedText = 40;

// Bytes as readable text: printable ASCII as is, the rest as \r, \n or \xHH.
std::string Printable(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::uint8_t byte : bytes) {
    if (byte == '\r') {
      text += "\\r";
    } else if (byte == '\n') {
      text += "\\n";
    } else if (byte >= 0x20 && byte < 0x7F) {
      text += static_cast<char>(byte);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      text += hex;
    }
  }
  return text;
}

std::string Summary(const Bytes& bytes) {
  std::string text = std::to_string(bytes.size()) + (bytes.size() == 1 ? " byte" : " bytes");
  if (bytes.size() <= kLongestLoggedText) text += " \"" + Printable(bytes) + "\"";
  return text;
}

// For example, 1500000 ns becomes 0 s and 1500000 ns, which ppoll takes as its timeout.
timespec ToTimespec(std::chrono::nanoseconds span) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(span);
  return timespec{static_cast<time_t>(seconds.count()),
                  static_cast<long>((span - seconds).count())};
}

}  // namespace

PtyReceiverHost::PtyReceiverHost(const ProgramOptions& options, PseudoTerminal& line,
                                 std::ostream& log)
    : receiver_(options.receiver), line_(line), log_(log), pacer_(options.delivery) {}

bool PtyReceiverHost::Run(int stop_descriptor) {
  for (;;) {
    const LineTime now = LineClock::now();
    const Bytes heard = line_.Read();
    if (!heard.empty()) {
      // This must run before HearAll. Queued answers make the pacer non-empty, and NoteGapEnd
      // would then record nothing.
      NoteGapEnd(now);
      HearAll(heard, now);
    }
    NoticeIdleLine(now);
    SendDue(now);
    FlushModelLog();
    if (ReadyToUnplug(now)) {
      line_.Close();
      log_ << "unplugged: the line is closed" << std::endl;
      return true;
    }

    pollfd watched[] = {{line_.Descriptor(), POLLIN, 0}, {stop_descriptor, POLLIN, 0}};
    // After a short write, the loop wakes as soon as the line takes more.
    if (line_blocked_) watched[0].events |= POLLOUT;
    const LineTime slept_at = LineClock::now();
    const auto sleep = TimeToNextDuty(slept_at);
    const timespec timeout = ToTimespec(sleep);
    const int ready = ::ppoll(watched, 2, &timeout, nullptr);
    if (ready < 0 && errno != EINTR) return false;
    // How late the system woke this program for its next byte: the same
    // delay meets the tool, and is the floor of what the gaps can show.
    if (ready == 0 && pacer_.NextWake())
      gaps_.Record(GapKind::kOwnWakeLate, LineClock::now() - (slept_at + sleep));
    // The stop request is checked before line errors, so a stop wins when both are ready.
    if (watched[1].revents != 0) return true;
    if (watched[0].revents & (POLLERR | POLLNVAL)) return false;
  }
}

void PtyReceiverHost::HearAll(const Bytes& bytes, LineTime now) {
  const int speed = line_.LineSpeed();
  Bytes answers;
  for (std::uint8_t byte : bytes) {
    // Each byte gets its own heard time, even when a whole chunk was read at once.
    const LineTime heard = pacer_.Hear(now, speed);
    const Answer answer = receiver_.Hear(byte, speed);
    pacer_.Queue(answer, heard, speed);
    // The first byte is the echo; only the bytes after it are logged as answers.
    if (answer.bytes.size() > 1)
      answers.insert(answers.end(), answer.bytes.begin() + 1, answer.bytes.end());
  }
  idle_noticed_ = false;
  log_ << "<- " << Summary(bytes) << " at " << speed << " bit/s";
  if (speed != receiver_.LineSpeed())
    log_ << " (ignored: listening at " << receiver_.LineSpeed() << ")";
  log_ << '\n';
  if (!answers.empty()) log_ << "-> " << Summary(answers) << '\n';
  log_.flush();
}

void PtyReceiverHost::SendDue(LineTime now) {
  const Bytes due = pacer_.TakeDue(now);
  if (due.empty()) return;
  std::size_t taken = 0;
  if (pacer_.OneByteAWrite()) {
    // Each byte reaches the tool's driver on its own, as a UART without FIFO
    // hands over every byte it receives.
    while (taken < due.size() && line_.Write(std::span(due).subspan(taken, 1)) == 1) ++taken;
  } else {
    taken = line_.Write(due);
  }
  // last_sent_ moves only when at least one byte went out.
  if (taken > 0) last_sent_ = now;
  line_blocked_ = taken < due.size();
  // Untaken bytes return to the front, due at once, to be sent when the line accepts them.
  if (line_blocked_) pacer_.PutBack(Bytes(due.begin() + static_cast<long>(taken), due.end()), now);
  // The quiet period starts only once everything has gone out. It uses a fresh clock reading taken
  // after the write.
  if (!line_blocked_ && pacer_.Empty()) quiet_since_ = LineClock::now();
}

void PtyReceiverHost::NoteGapEnd(LineTime now) {
  // A gap counts only when nothing is queued. It is a piece pause if the model is mid-packet,
  // otherwise a turnaround.
  if (!quiet_since_ || !pacer_.Empty()) return;
  gaps_.Record(receiver_.HearingPacket() ? GapKind::kPiecePause : GapKind::kTurnaround,
               now - *quiet_since_);
  quiet_since_.reset();
}

void PtyReceiverHost::NoticeIdleLine(LineTime now) {
  // Fires once per quiet spell; HearAll clears idle_noticed_.
  if (idle_noticed_ || now - pacer_.LastHeard() < kLineIdle) return;
  receiver_.LineIdle();
  idle_noticed_ = true;
}

bool PtyReceiverHost::ReadyToUnplug(LineTime now) {
  if (!receiver_.Unplugged() || !pacer_.Empty()) return false;
  if (!unplug_deadline_) unplug_deadline_ = now + kLastAnswerGrace;
  // The line counts as done once kLineSettle has passed since the last write and the tool has read
  // everything. Otherwise the grace deadline, set on the first check, ends the wait.
  const bool taken = now - last_sent_ >= kLineSettle && line_.Unread() == 0;
  return taken || now >= *unplug_deadline_;
}

std::chrono::nanoseconds PtyReceiverHost::TimeToNextDuty(LineTime now) const {
  // The sleep is capped at 1 s even with nothing pending.
  std::chrono::nanoseconds sleep = std::chrono::seconds{1};
  auto until = [&](LineTime when) {
    // An overdue time clamps to 0, so the loop polls without waiting.
    sleep = std::min(sleep, std::max(when - now, LineTime::duration{0}));
  };
  if (const auto wake = pacer_.NextWake()) until(*wake);
  if (!idle_noticed_) until(pacer_.LastHeard() + kLineIdle);
  // An unplugged receiver looks every few milliseconds whether its last
  // answer has been taken.
  if (unplug_deadline_)
    sleep = std::min<std::chrono::nanoseconds>(sleep, std::chrono::milliseconds{5});
  return sleep;
}

void PtyReceiverHost::FlushModelLog() {
  const std::vector<std::string> lines = receiver_.TakeLog();
  for (const std::string& line : lines) log_ << "   " << line << '\n';
  if (!lines.empty()) log_.flush();
}

bool WriteFlash(const Receiver& receiver, const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (std::uint32_t address = SimFlash::kFirstAddress; address <= SimFlash::kLastAddress;
       ++address)
    out.put(static_cast<char>(receiver.FlashByte(address)));
  // Returns the stream state after flush, so a failed open or write also gives false.
  return static_cast<bool>(out.flush());
}

}  // namespace vk::sim
