#include "cli/CommandLine.h"

#include <QCommandLineParser>
#include <array>
#include <functional>

#include "link/LineSpeeds.h"

namespace vk::cli {
namespace {

constexpr char kProgram[] = "vk-n52";
constexpr char kVersion[] = VK_VERSION;
constexpr char kHelpHint[] = "Try 'vk-n52 --help'.";

// The window's checksum boxes start with this range.
constexpr CheckRange kDefaultCheckRange = {0xE0000, 0xFFFFF};

const QCommandLineOption kHelp({"h", "help"}, "Show this help and exit.");
const QCommandLineOption kVersionOption({"v", "version"}, "Show the version and exit.");

PrintAndExit UsageError(const std::string& command, const QString& problem) {
  const std::string hint = command.empty() ? kHelpHint : "Try 'vk-n52 " + command + " --help'.";
  return {std::string(kProgram) + ": " + problem.toStdString() + "\n" + hint + "\n",
          ExitStatus::kUsage, true};
}

PrintAndExit Version() { return {std::string(kProgram) + " " + kVersion + "\n"}; }

// QCommandLineParser's help with our own usage line, and what follows it.
PrintAndExit Help(const QCommandLineParser& parser, const std::string& usage,
                  const std::string& after) {
  QString text = parser.helpText();
  text = text.mid(text.indexOf('\n') + 1);
  return {"Usage: " + usage + "\n" + text.toStdString() + (after.empty() ? "" : "\n" + after)};
}

// Help, version or the parser's own complaint, when one of them applies.
std::optional<PrintAndExit> Standard(QCommandLineParser& parser, const QStringList& arguments,
                                     const std::string& command, const std::string& usage,
                                     const std::string& help_after = {}) {
  if (!parser.parse(QStringList{kProgram} + arguments))
    return UsageError(command, parser.errorText());
  if (parser.isSet(kHelp)) return Help(parser, usage, help_after);
  if (parser.isSet(kVersionOption)) return Version();
  return std::nullopt;
}

std::optional<std::uint32_t> HexAddress(QString text) {
  if (text.startsWith("0x", Qt::CaseInsensitive)) text = text.mid(2);
  bool ok = false;
  const uint value = text.toUInt(&ok, 16);
  if (!ok || text.isEmpty()) return std::nullopt;
  return value;
}

std::optional<LineSpeed> SpeedOf(const QString& text) {
  bool number = false;
  const int bits_per_second = text.toInt(&number);
  return number ? LineSpeedOf(bits_per_second) : std::nullopt;
}

Command ParseUpdate(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Updates the receiver on every PORT at once: speed search, identification, region check, "
      "loader switch, erase, program and finish, as the window's Start button does.");
  const QCommandLineOption port({"p", "port"},
                                "COMn as in the window's port menu, or a device path. "
                                "Give it once per receiver.",
                                "PORT");
  const QCommandLineOption image("image",
                                 "Write this S-record or Intel HEX file instead of the "
                                 "carried image; it is loaded and checked before anything is sent.",
                                 "FILE");
  const QCommandLineOption code("service-code",
                                "The service code, as typed into the service "
                                "panel's field; the right code includes the top flash block.",
                                "CODE");
  const QCommandLineOption loader_only(
      "loader-only",
      "Only erase, program and finish, for a receiver "
      "that already waits in its flash loader (the \"R\" button).");
  const QString start_up_speed = QString::number(BitsPerSecond(LinkSettings{}.speed));
  const QCommandLineOption speed("speed",
                                 "Line speed of --loader-only: 9600, 38400 or 57600 "
                                 "(default " +
                                     start_up_speed + ").",
                                 "BPS", start_up_speed);
  const QCommandLineOption json("json",
                                "Write a JSON report of every port to FILE, or to standard "
                                "output with -.",
                                "FILE");
  const QCommandLineOption log("log", "Append every phase of every port, with times, to FILE.",
                               "FILE");
  const QCommandLineOption yes({"y", "yes"},
                               "Answer yes when asked to write the carried test image "
                               "to a port that is not a simulated receiver.");
  parser.addOptions({port, image, code, loader_only, speed, json, log, yes, kHelp, kVersionOption});
  if (auto done =
          Standard(parser, arguments, "update",
                   "vk-n52 update --port PORT [--port PORT ...] [options]", ExitStatusTable()))
    return *done;

  if (!parser.positionalArguments().isEmpty())
    return UsageError("update",
                      "unexpected argument '" + parser.positionalArguments().first() + "'");
  if (!parser.isSet(port)) return UsageError("update", "no --port given");
  // Two runs on one port would talk over each other.
  const QStringList ports = parser.values(port);
  for (qsizetype index = 0; index < ports.size(); ++index) {
    if (ports.indexOf(ports[index]) != index)
      return UsageError("update", ports[index] + " given twice");
  }
  if (parser.isSet(speed) && !parser.isSet(loader_only))
    return UsageError("update", "--speed goes with --loader-only");
  const std::optional<LineSpeed> loader_speed = SpeedOf(parser.value(speed));
  if (!loader_speed) return UsageError("update", "--speed takes 9600, 38400 or 57600");

  UpdateCommand command;
  for (const QString& name : ports) command.ports.push_back(name.toStdString());
  if (parser.isSet(image)) command.image = parser.value(image).toStdString();
  command.service_code = parser.value(code).toStdString();
  command.loader_only = parser.isSet(loader_only);
  command.loader_speed = *loader_speed;
  if (parser.isSet(json)) command.json = parser.value(json).toStdString();
  if (parser.isSet(log)) command.log = parser.value(log).toStdString();
  command.confirmed = parser.isSet(yes);
  return command;
}

Command ParsePorts(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Lists COM1..COM16 with the device each opens now, and every serial device the system "
      "knows with its description, USB vendor:product, serial number and whether this account "
      "can open it right now.");
  parser.addOptions({kHelp, kVersionOption});
  if (auto done = Standard(parser, arguments, "ports", "vk-n52 ports")) return *done;
  if (!parser.positionalArguments().isEmpty())
    return UsageError("ports",
                      "unexpected argument '" + parser.positionalArguments().first() + "'");
  return PortsCommand{};
}

// "--range FIRST LAST" takes two values, which QCommandLineParser cannot: it
// is taken out of the arguments first.
std::variant<std::optional<CheckRange>, PrintAndExit> TakeRange(QStringList& arguments) {
  const qsizetype at = arguments.indexOf("--range");
  if (at < 0) return std::optional<CheckRange>{};
  if (at + 2 >= arguments.size()) return UsageError("check", "--range needs FIRST and LAST");
  const auto first = HexAddress(arguments[at + 1]);
  const auto last = HexAddress(arguments[at + 2]);
  if (!first || !last)
    return UsageError("check", "--range takes two hexadecimal addresses, such as E0000 FFFFF");
  arguments.remove(at, 3);
  return std::optional<CheckRange>{CheckRange{*first, *last}};
}

Command ParseCheck(QStringList arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Loads FILE as the window loads a dropped file and prints its records, bytes, address "
      "range and the checksum the window's checksum button shows.");
  parser.addPositionalArgument("FILE", "An S-record file, or Intel HEX when the name ends in hex.");
  parser.addOption(QCommandLineOption(
      "range", "The checksum range, hexadecimal, both included (default E0000 FFFFF).",
      "FIRST LAST"));
  parser.addOptions({kHelp, kVersionOption});
  auto range = TakeRange(arguments);
  if (auto* problem = std::get_if<PrintAndExit>(&range)) {
    if (!arguments.contains("--help") && !arguments.contains("-h")) return *problem;
  }
  if (auto done = Standard(parser, arguments, "check", "vk-n52 check FILE [--range FIRST LAST]"))
    return *done;
  const QStringList files = parser.positionalArguments();
  if (files.isEmpty()) return UsageError("check", "no FILE given");
  if (files.size() > 1) return UsageError("check", "unexpected argument '" + files[1] + "'");
  const auto* taken = std::get_if<std::optional<CheckRange>>(&range);
  return CheckCommand{files.first().toStdString(), taken->value_or(kDefaultCheckRange)};
}

Command ParseProgram(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Updates VK-N52 receivers from a terminal or a script, on one port or many at once.\n\n"
      "Commands:\n"
      "  update   update the receivers on one or more ports\n"
      "  ports    list the ports and whether this account can open them\n"
      "  check    load an image file and show its records and checksum\n\n"
      "'vk-n52 COMMAND --help' describes each command.");
  parser.addOptions({kHelp, kVersionOption});
  parser.addPositionalArgument("command", "update, ports or check.");
  if (auto done = Standard(parser, arguments, "", "vk-n52 [--help] [--version] COMMAND [options]"))
    return *done;
  const QStringList rest = parser.positionalArguments();
  if (rest.isEmpty()) return UsageError("", "no command given (update, ports or check)");
  return UsageError("", "unknown command '" + rest.first() + "'");
}

}  // namespace

Command ParseCommandLine(const QStringList& arguments) {
  using Parser = std::function<Command(const QStringList&)>;
  static const std::array<std::pair<const char*, Parser>, 3> kCommands = {
      {{"update", ParseUpdate}, {"ports", ParsePorts}, {"check", ParseCheck}}};
  if (!arguments.isEmpty()) {
    for (const auto& [name, parse] : kCommands) {
      if (arguments.first() == name) return parse(arguments.mid(1));
    }
  }
  return ParseProgram(arguments);
}

}  // namespace vk::cli
