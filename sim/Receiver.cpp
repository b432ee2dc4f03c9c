// Dispatch by mode, the text-command interpreter and the line faults.
#include "sim/Receiver.h"

#include <algorithm>
#include <utility>

namespace vk::sim {
namespace {

constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kLf = 0x0A;
// HearCommandByte empties the buffer once it holds this many bytes, so an overlong command loses
// its start and never matches.
constexpr std::size_t kLongestCommand = 64;  // longer input is noise, not a command

// What "QZ~E" and "FL" send after their status line: 16 bytes of the
// receiver's own name and version.
constexpr char kVersionLine[] = "VK-N52E V02.60\r\n";
constexpr std::size_t kVersionLineSize = sizeof(kVersionLine) - 1;
static_assert(kVersionLineSize == 16);

Bytes Status(const char* letters) {
  return {static_cast<std::uint8_t>(letters[0]), static_cast<std::uint8_t>(letters[1]), kCr, kLf};
}

// CR LF in front of the status, six bytes: "OK" gives CR LF O K CR LF. RestateStatus leaves this
// form alone, since its bytes 2 and 3 are letters.
Bytes FramedStatus(const char* letters) {
  Bytes framed = {kCr, kLf};
  const Bytes status = Status(letters);
  framed.insert(framed.end(), status.begin(), status.end());
  return framed;
}

// What noise on the line reads as: no letter the tool waits for.
constexpr std::uint8_t kNoiseByte = 0xA5;

}  // namespace

// mode_ and unplugged_ read options_ after the move, which works because options_ is declared
// before them. An Unplug after zero or fewer packets unplugs at once, since Accept checks only
// after a packet.
Receiver::Receiver(ReceiverOptions options)
    : options_(std::move(options)),
      mode_(options_.start_in_loader ? Mode::kLoader : Mode::kCommands),
      unplugged_(options_.faults.unplug && options_.faults.unplug->after_packets <= 0) {}

Answer Receiver::Hear(std::uint8_t byte, int line_speed) {
  if (unplugged_ || options_.faults.silent || line_speed != options_.line_speed) return {};
  Bytes reply;
  // Compared after dispatch to tell whether this very byte completed an accepted packet.
  const int accepted_before = accepted_packets_;
  switch (mode_) {
    case Mode::kCommands:
      reply = HearCommandByte(byte);
      break;
    case Mode::kLoader:
      reply = HearPacketByte(byte);
      break;
    case Mode::kTextRoute:
    case Mode::kPrefixedTextRoute:
      reply = HearFrameByte(byte);
      break;
  }
  // Restated before the echo is put in front, so bytes 0..3 are the reply's own.
  RestateStatus(reply);
  Answer answer;
  answer.bytes.push_back(byte);  // the echo always comes first
  answer.bytes.insert(answer.bytes.end(), reply.begin(), reply.end());
  if (!reply.empty() && options_.faults.late) answer.delay = options_.faults.late->delay;
  const auto& late_packet = options_.faults.late_packet;
  // LatePacket replaces any AnswerLate delay; with packet 1 it applies when the byte completing a
  // packet moves accepted_packets_ from 1 to 2.
  if (late_packet && accepted_packets_ == accepted_before + 1 &&
      late_packet->packet == accepted_before)
    answer.delay = late_packet->delay;
  // The echo passes through the line faults too and is counted: DropByte index 0 loses the echo of
  // the first byte heard.
  ApplyLineFaults(answer.bytes);
  return answer;
}

void Receiver::LineIdle() {
  command_.clear();
  packet_.clear();
  frame_.clear();
}

std::vector<std::string> Receiver::TakeLog() { return std::exchange(log_, {}); }

// Only bytes 2 and 3 being CR LF mark a plain status, so the framed answers of identification and
// port pins keep their letters.
void Receiver::RestateStatus(Bytes& reply) const {
  const auto& answer_with = options_.faults.answer_with;
  if (!answer_with || reply.size() < 4 || reply[2] != kCr || reply[3] != kLf) return;
  if (reply[0] == 'N' && reply[1] == 'G') return;
  reply[0] = static_cast<std::uint8_t>(answer_with->letters[0]);
  reply[1] = static_cast<std::uint8_t>(answer_with->letters[1]);
}

// bytes_sent_ advances for every byte the receiver sends, dropped ones included, but not for
// inserted noise. Noise follows its byte after any corruption; a dropped byte also skips an insert
// at its index, since continue skips the rest of the step.
void Receiver::ApplyLineFaults(Bytes& bytes) {
  Bytes sent;
  for (std::uint8_t byte : bytes) {
    const long index = bytes_sent_++;
    if (options_.faults.drop && options_.faults.drop->index == index) continue;
    const auto& corrupt = options_.faults.corrupt;
    if (corrupt && index >= corrupt->index && index < corrupt->index + corrupt->count) {
      byte = static_cast<std::uint8_t>(~byte);
    }
    sent.push_back(byte);
    const auto& insert = options_.faults.insert;
    if (insert && insert->index == index) sent.insert(sent.end(), insert->count, kNoiseByte);
  }
  bytes = std::move(sent);
}

// Only CR ends a command; every other byte, LF included, is stored.
Bytes Receiver::HearCommandByte(std::uint8_t byte) {
  if (byte != kCr) {
    if (command_.size() >= kLongestCommand) command_.clear();
    command_.push_back(static_cast<char>(byte));
    return {};
  }
  return RunCommand(std::exchange(command_, {}));
}

// The "QZ~P" test must stay ahead of the general "QZ~" test, or every pin request would get NG.
Bytes Receiver::RunCommand(const std::string& command) {
  if (command == "QZ~VK-N52E") {
    const bool home = options_.region == Region::kHome;
    Log(home ? "identified" : "identified as another region");
    return FramedStatus(home ? "OK" : "RE");
  }
  if (command == "QZ~FLASH") {
    mode_ = Mode::kLoader;
    Log("switched to the loader");
    return Status("CT");
  }
  if (command == "QZ~E") return OpenTextRoute(Mode::kTextRoute, "text route");
  if (command == "FL") return OpenTextRoute(Mode::kPrefixedTextRoute, "prefixed text route");
  if (command.starts_with("QZ~P")) return PortPinAnswer(command);
  if (command.starts_with("QZ~")) {
    Log("unknown command " + command);
    return Status("NG");
  }
  return {};  // line noise without the command prefix goes unanswered
}

Bytes Receiver::OpenTextRoute(Mode route, const std::string& name) {
  mode_ = route;
  Log("opened the " + name);
  Bytes reply = Status("OK");
  reply.insert(reply.end(), kVersionLine, kVersionLine + kVersionLineSize);
  return reply;
}

// "QZ~P", the pin, one request digit: 0 output low, 1 output high, 2 make it
// an input (the model's inputs read low), 3 read back. The answer names the
// pin's state as "00".."03".
Bytes Receiver::PortPinAnswer(const std::string& command) {
  // Under five bytes leaves no room for "QZ~P" and a request digit. "QZ~P121" is pin "12" with
  // request 1.
  if (command.size() < 5) return FramedStatus("NG");
  const std::string pin = command.substr(4, command.size() - 5);
  const char request = command.back();
  if (request < '0' || request > '3') return FramedStatus("NG");
  // A pin not yet named starts as an input, so a first read-back answers "02"; request 3 leaves
  // the state as it is.
  char& state = pin_states_.try_emplace(pin, '2').first->second;
  if (request != '3') state = request;
  Log("port pin " + pin + " state 0" + std::string(1, state));
  const char letters[] = {'0', state, '\0'};
  return FramedStatus(letters);
}

}  // namespace vk::sim
