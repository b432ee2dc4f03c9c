/*
 * Turns the program's argument list into ProgramOptions, a request for help, or the message
 * explaining why the arguments are wrong. Two static tables map option names to handlers. Flag
 * handlers set a field directly. Value handlers parse the following argument and store it, or
 * return the text shown to the user. ParseCommandLine walks the arguments left to right, so a
 * repeated value option overwrites the earlier one; --refuse is the exception, because it appends.
 * All numbers go through WholeNumber, and HelpText holds the usage text.
 */
#include "sim/pty/CommandLine.h"

#include <charconv>
#include <functional>
#include <map>

#include "link/LinkSettings.h"

namespace vk::sim {
namespace {

// Accepts only a decimal integer that fills the whole string and lies in [lowest, highest]. For
// example, with bounds 1..16, "3" gives 3, while "", " 3", "3x" and "17" all give nullopt.
std::optional<long> WholeNumber(const std::string& text, long lowest, long highest) {
  long value = 0;
  // from_chars reports out-of-range for digits too large for long and invalid-argument for empty
  // or non-numeric text. Both of those, and any trailing characters left after the digits, fall
  // out as nullopt below.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

// One option that takes a value: it stores it, or says why it cannot.
using ValueOption = std::function<std::optional<std::string>(const std::string&, ProgramOptions&)>;
// One option without a value.
using FlagOption = std::function<void(ProgramOptions&)>;

// Accepts only numbers in the link settings' menu port range. The range check comes before the
// cast to int, so the cast sees only checked values.
std::optional<std::string> SetPort(const std::string& text, ProgramOptions& options) {
  const auto number = WholeNumber(text, kFirstMenuPort, kLastMenuPort);
  if (!number) return "--port takes 1..16";
  options.port = static_cast<int>(*number);
  return std::nullopt;
}

std::optional<std::string> SetSpeed(const std::string& text, ProgramOptions& options) {
  // The 1..1000000 bound keeps the int cast exact. Whether the number is an accepted speed is left
  // to LineSpeedOf. A number it returns nothing for gets the same message as non-numeric text.
  const auto number = WholeNumber(text, 1, 1000000);
  const auto speed = number ? LineSpeedOf(static_cast<int>(*number)) : std::nullopt;
  if (!speed) return "--speed takes 9600, 38400 or 57600";
  options.receiver.line_speed = BitsPerSecond(*speed);
  return std::nullopt;
}

// An exact, case-sensitive match, so "OK" or "Re" is refused.
std::optional<std::string> SetRegion(const std::string& text, ProgramOptions& options) {
  if (text == "ok") {
    options.receiver.region = Region::kHome;
  } else if (text == "re") {
    options.receiver.region = Region::kForeign;
  } else {
    return "--region takes ok or re";
  }
  return std::nullopt;
}

// Parses "PACKET" or "PACKET:TIMES". Without a colon, find gives npos, substr(0, npos) is the
// whole text, and times is 1. For example, "7:3" gives packet 7 refused 3 times, "7" gives once,
// and "7:" or "7:0" fail. Each call appends, so several --refuse options accumulate.
std::optional<std::string> AddRefusal(const std::string& text, ProgramOptions& options) {
  const std::size_t colon = text.find(':');
  const auto packet = WholeNumber(text.substr(0, colon), 0, 100000);
  const auto times = colon == std::string::npos ? std::optional<long>(1)
                                                : WholeNumber(text.substr(colon + 1), 1, 100000);
  if (!packet || !times) return "--refuse takes PACKET[:TIMES]";
  options.receiver.faults.refusals.push_back(
      RefusePacket{.packet = static_cast<int>(*packet), .times = static_cast<int>(*times)});
  return std::nullopt;
}

std::optional<std::string> SetLate(const std::string& text, ProgramOptions& options) {
  // A delay of 0 is accepted and stored like any other.
  const auto delay = WholeNumber(text, 0, 600000);
  if (!delay) return "--late takes milliseconds 0..600000";
  options.receiver.faults.late = AnswerLate{.delay = std::chrono::milliseconds{*delay}};
  return std::nullopt;
}

std::optional<std::string> SetUnplug(const std::string& text, ProgramOptions& options) {
  // A count of 0 is accepted.
  const auto packets = WholeNumber(text, 0, 100000);
  if (!packets) return "--unplug-after takes a packet count";
  options.receiver.faults.unplug = Unplug{.after_packets = static_cast<int>(*packets)};
  return std::nullopt;
}

std::optional<std::string> SetDrop(const std::string& text, ProgramOptions& options) {
  // 1L << 30 bounds the index at 1073741824. The index stays a long in DropByte, with no cast.
  const auto index = WholeNumber(text, 0, 1L << 30);
  if (!index) return "--drop-byte takes a byte index";
  options.receiver.faults.drop = DropByte{.index = *index};
  return std::nullopt;
}

// "N" or "N:K"; K is `fallback` when not given.
std::optional<std::pair<long, long>> NumberPair(const std::string& text, long first_max,
                                                long second_min, long second_max,
                                                std::optional<long> fallback) {
  // The first part must lie in 0..first_max. The second part must lie in second_min..second_max,
  // or takes `fallback` when there is no colon. A nullopt fallback therefore makes ":K" mandatory.
  // For example, "5" with fallback 1 gives (5, 1), and "5:x" fails.
  const std::size_t colon = text.find(':');
  const auto first = WholeNumber(text.substr(0, colon), 0, first_max);
  const auto second = colon == std::string::npos
                          ? fallback
                          : WholeNumber(text.substr(colon + 1), second_min, second_max);
  if (!first || !second) return std::nullopt;
  return std::pair{*first, *second};
}

std::optional<std::string> SetCorrupt(const std::string& text, ProgramOptions& options) {
  // The count must be at least 1 and defaults to 1. For example, "100:4" inverts bytes 100 through
  // 103.
  const auto pair = NumberPair(text, 1L << 30, 1, 1L << 30, 1);
  if (!pair) return "--corrupt-byte takes a byte index and an optional count, I[:N]";
  options.receiver.faults.corrupt = CorruptByte{.index = pair->first, .count = pair->second};
  return std::nullopt;
}

std::optional<std::string> SetInsert(const std::string& text, ProgramOptions& options) {
  // The count is capped at 4096, which keeps the cast to int exact.
  const auto pair = NumberPair(text, 1L << 30, 1, 4096, 1);
  if (!pair) return "--insert-bytes takes a byte index and an optional count 1..4096, I[:N]";
  options.receiver.faults.insert =
      InsertBytes{.index = pair->first, .count = static_cast<int>(pair->second)};
  return std::nullopt;
}

std::optional<std::string> SetLatePacket(const std::string& text, ProgramOptions& options) {
  // A nullopt fallback means "3" alone is refused. "3:250" delays the answer to packet 3 by 250
  // ms.
  const auto pair = NumberPair(text, 100000, 0, 600000, std::nullopt);
  if (!pair) return "--late-packet takes a packet and milliseconds 0..600000, N:MS";
  options.receiver.faults.late_packet = LatePacket{
      .packet = static_cast<int>(pair->first), .delay = std::chrono::milliseconds{pair->second}};
  return std::nullopt;
}

std::optional<std::string> SetFlashOut(const std::string& text, ProgramOptions& options) {
  // Only empty text is refused. The path is not checked until the flash is written at exit.
  if (text.empty()) return "--flash-out takes a file name";
  options.flash_out = text;
  return std::nullopt;
}

// A function-local static, built on first use and shared afterwards. Lookup is by exact spelling,
// so a form like "--port=3" is reported as an unknown option.
const std::map<std::string, ValueOption>& ValueOptions() {
  static const std::map<std::string, ValueOption> options = {
      {"--port", SetPort},           {"--speed", SetSpeed},
      {"--region", SetRegion},       {"--refuse", AddRefusal},
      {"--late", SetLate},           {"--unplug-after", SetUnplug},
      {"--drop-byte", SetDrop},      {"--corrupt-byte", SetCorrupt},
      {"--insert-bytes", SetInsert}, {"--late-packet", SetLatePacket},
      {"--flash-out", SetFlashOut}};
  return options;
}

// --unpaced and --byte-by-byte both write `delivery`, so whichever comes last wins.
const std::map<std::string, FlagOption>& FlagOptions() {
  static const std::map<std::string, FlagOption> options = {
      {"--loader", [](ProgramOptions& o) { o.receiver.start_in_loader = true; }},
      {"--silent", [](ProgramOptions& o) { o.receiver.faults.silent = true; }},
      {"--unpaced", [](ProgramOptions& o) { o.delivery = Delivery::kUnpaced; }},
      {"--byte-by-byte", [](ProgramOptions& o) { o.delivery = Delivery::kByteByByte; }},
      {"--report-gaps", [](ProgramOptions& o) { o.report_gaps = true; }}};
  return options;
}

}  // namespace

// Starts from the ProgramOptions defaults. --help returns HelpRequested only when reached, so an
// error in an earlier argument is returned instead. Flags are looked up before value options.
ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
  ProgramOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    if (name == "--help" || name == "-h") return HelpRequested{};
    if (const auto flag = FlagOptions().find(name); flag != FlagOptions().end()) {
      flag->second(options);
      continue;
    }
    const auto option = ValueOptions().find(name);
    if (option == ValueOptions().end()) return "unknown option " + name + " (see --help)";
    // Checked before ++i, so reading the value never runs past the end.
    if (i + 1 == arguments.size()) return name + " needs a value";
    // ++i consumes the value even if it looks like an option. For example, "--port --loader" hands
    // "--loader" to SetPort, which refuses it.
    if (auto problem = option->second(arguments[++i], options)) return *problem;
  }
  return options;
}

// One fixed raw string; nothing in it is generated from the option tables.
std::string HelpText() {
  return R"(Usage: vk-n52-receiver [options]

A simulated VK-N52 receiver on a pseudo-terminal. It links the terminal as
COMn in the update tool's ports folder ($XDG_CONFIG_HOME/vk-n52/ports, or
~/.config/vk-n52/ports), prints "ready COMn -> /dev/pts/X" once the link
exists, logs what it hears and answers, and runs until Ctrl-C or SIGTERM;
it removes the link at exit.

  --port N          answer on COMn, 1..16 (default 1); an existing COMn that
                    this program did not make is never replaced
  --speed S         the one line speed it listens at: 9600, 38400 or 57600
                    (default 57600); bytes sent at another speed are ignored
  --loader          start already in the flash loader
  --region ok|re    answer identification as the tool's region (ok, default)
                    or as another region (re)
  --unpaced         send at once instead of at the line speed the tool set
  --byte-by-byte    send each byte alone at its time on the line, as a UART
                    without FIFO would (default: bytes due within 2 ms go
                    out together, as from a USB adapter)
  --report-gaps     at exit, print the tool's turnaround (last answer byte
                    sent to the next packet's first byte heard) and its pause
                    between the two pieces of a packet, and how late the
                    system woke the receiver itself to send a byte: count,
                    median, 99th percentile and largest, in microseconds

Faults:
  --silent          hear, program and answer nothing
  --refuse N[:K]    answer "NG" K times (default 1) to loader packet N
                    (counted from 0 over accepted packets) before accepting
                    it; may be given more than once
  --late MS         every answer (not the echo) comes MS milliseconds late
  --unplug-after N  after accepting N loader packets, close the terminal as an
                    unplugged cable would, and exit
  --drop-byte I     the I-th byte it sends (from 0, echo included) is lost
  --corrupt-byte I[:N]
                    the I-th byte it sends and the N-1 after it (default
                    N=1) arrive with their bits inverted
  --insert-bytes I[:N]
                    N noise bytes (default 1) arrive right after the I-th
                    byte it sends
  --late-packet N:MS
                    the answer to loader packet N comes MS milliseconds late,
                    and what it sends after queues behind it

  --flash-out FILE  at exit, write the flash 0x80000..0xFFFFF to FILE
                    (524288 bytes, raw, lowest address first)
  --help            this text
)";
}

}  // namespace vk::sim
