/*
 * Turns the program's arguments into one Command. ParseCommandLine picks update, ports or check by
 * the first argument and hands the rest to that command's parser; anything else goes to
 * ParseProgram. Each parser builds a CLI::App with its own options and then AddStandardFlags. It
 * then runs Parse, which yields help, version or a usage error as a PrintAndExit, or else what
 * CLI11 left over. The parser then checks the values in a fixed order and either fills its command
 * struct or returns the first problem through UsageError.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <array>
#include <charconv>
#include <functional>

#include "cli/HelpText.h"
#include "link/LineSpeeds.h"

namespace vk::cli {
namespace {

constexpr char kProgram[] = "vk-n52";
// VK_VERSION has to be defined as a string literal when this file is compiled; --version prints it
// after the program name.
constexpr char kVersion[] = VK_VERSION;

// The window's checksum boxes start with this range.
constexpr CheckRange kDefaultCheckRange = {0xE0000, 0xFFFFF};

// What a command's help shows besides its options.
struct CommandHelp {
  std::string command;  // "update"; empty for the program itself
  std::string usage;
  std::string description;
  // after and before_options default to empty, so only the program's own help adds a Commands
  // section ahead of Options.
  std::string after = {};
  std::vector<HelpSection> before_options = {};
};

// The text goes to standard error with ExitStatus::kUsage. For command "check" and problem "no
// FILE given" it reads "vk-n52: no FILE given" and then "Try 'vk-n52 check --help'."; an empty
// command drops the word, giving "Try 'vk-n52 --help'.".
PrintAndExit UsageError(const std::string& command, const std::string& problem) {
  const std::string hint = "Try 'vk-n52 " + (command.empty() ? "" : command + " ") + "--help'.";
  return {std::string(kProgram) + ": " + problem + "\n" + hint + "\n", ExitStatus::kUsage, true};
}

// Keeps PrintAndExit's defaults: standard output and a success status.
PrintAndExit Version() { return {std::string(kProgram) + " " + kVersion + "\n"}; }

// --help and --version, which every command takes.
struct StandardFlags {
  bool help = false;
  bool version = false;
};

// Added after a command's own options, so that they close its option list.
// Unknown arguments are kept, to be named in this program's own words.
void AddStandardFlags(CLI::App& app, StandardFlags& flags) {
  // With no names, set_help_flag removes CLI11's own help flag, so -h and --help reach flags.help
  // below and Parse prints this program's HelpText instead of CLI11's.
  app.set_help_flag();
  // allow_extras makes CLI11 keep unknown tokens in remaining() instead of throwing; Sorted and
  // Parse then turn them into this program's messages.
  app.allow_extras();
  app.add_flag("-h,--help", flags.help, "Show this help and exit.");
  app.add_flag("-v,--version", flags.version, "Show the version and exit.");
}

// An option with one value; given twice, the last counts.
CLI::Option* OneValue(CLI::Option* option, const char* value_name) {
  // allow_extra_args(false) takes just the token after the option, so a following word stays a
  // plain argument; TakeLast keeps the value of the last use.
  return option->type_name(value_name)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// An option given once per value, as every --port is.
CLI::Option* ValuePerUse(CLI::Option* option, const char* value_name) {
  // Each use takes one token only, so "-p A B" leaves B as a stray argument, which update then
  // refuses, rather than as a second port.
  return option->type_name(value_name)->allow_extra_args(false);
}

// Short names come first, then long names, each with its dashes, then the type name in angle
// brackets: -p,--port with PORT reads "-p, --port <PORT>".
std::string NamesOf(const CLI::Option& option) {
  std::string names;
  for (const std::string& name : option.get_snames()) names += (names.empty() ? "-" : ", -") + name;
  for (const std::string& name : option.get_lnames())
    names += (names.empty() ? "--" : ", --") + name;
  if (!option.get_type_name().empty()) names += " <" + option.get_type_name() + ">";
  return names;
}

// Positionals go to Arguments and every other option to Options, each in the order the app added
// them, so --help and --version end a command's option list. Both sections are returned, Options
// first.
std::vector<HelpSection> HelpSections(const CLI::App& app) {
  HelpSection options{"Options", {}};
  HelpSection arguments{"Arguments", {}};
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_positional()) {
      arguments.entries.push_back({option->get_name(), option->get_description()});
    } else {
      options.entries.push_back({NamesOf(*option), option->get_description()});
    }
  }
  return {options, arguments};
}

// The option's name as the user typed it last ("-p" or "--port").
std::string Spelling(const CLI::Option& option, const std::vector<std::string>& arguments) {
  // Walks from the last argument so the last use is found. A token without a leading "--" has one
  // dash stripped and is matched against short names; a "--" token is matched against long names.
  // The token itself is returned, so "-p" stays "-p". With no match the option's CLI11 name is
  // used.
  for (auto argument = arguments.rbegin(); argument != arguments.rend(); ++argument) {
    if (option.check_sname(argument->substr(argument->starts_with("-") ? 1 : 0)) &&
        !argument->starts_with("--"))
      return *argument;
    if (argument->starts_with("--") && option.check_lname(argument->substr(2))) return *argument;
  }
  return option.get_name();
}

// A value option at the end of the arguments, or one of two values alone.
std::string MissingValue(const CLI::App& app, const CLI::ArgumentMismatch& mismatch,
                         const std::vector<std::string>& arguments) {
  // The exception text begins with the failing option's name and a colon, which picks out the
  // option among the non-positional ones.
  const std::string what = mismatch.what();
  for (const CLI::Option* option : app.get_options()) {
    if (option->get_positional() || !what.starts_with(option->get_name() + ":")) continue;
    // An option taking several values names them all in one type name, and its first space becomes
    // " and ": --range with FIRST LAST yields "--range needs FIRST and LAST".
    if (option->get_expected_min() > 1) {
      std::string values = option->get_type_name();
      values.replace(values.find(' '), 1, " and ");
      return option->get_name() + " needs " + values;
    }
    return "Missing value after '" + Spelling(*option, arguments) + "'.";
  }
  // When no option's name matches, CLI11's own message is passed on.
  return what;
}

// What CLI11 left over: the first unknown option, and the arguments that are
// no option (everything after "--" is one).
struct Leftovers {
  std::optional<std::string> unknown_option;  // without its dashes: "fast"
  std::vector<std::string> arguments;
};

// Before a "--" marker, any token longer than one character that starts with "-" is an unknown
// option, and only the first is kept. A lone "-" and every token after the first "--" are
// arguments.
Leftovers Sorted(const std::vector<std::string>& remaining) {
  Leftovers leftovers;
  bool options_ended = false;
  for (const std::string& token : remaining) {
    if (!options_ended && token == "--") {
      options_ended = true;
    } else if (!options_ended && token.size() > 1 && token.front() == '-') {
      if (!leftovers.unknown_option) {
        const std::size_t name = token.find_first_not_of('-');
        // Drops all leading dashes and everything from "=": for "--fast=1" the name starts at 2
        // and "=" is at 6, giving length 4 and "fast". "--fast" has no "=", so the oversized
        // length makes substr keep the rest.
        leftovers.unknown_option = token.substr(name, token.find('=') - name);
      }
    } else {
      leftovers.arguments.push_back(token);
    }
  }
  return leftovers;
}

// Parses `arguments` into `app`; help, version or a complaint when one of
// them applies, else what was left over.
std::variant<Leftovers, PrintAndExit> Parse(CLI::App& app, const StandardFlags& flags,
                                            const std::vector<std::string>& arguments,
                                            const CommandHelp& help) {
  // CLI11's vector overload of parse consumes arguments from the back, so the list is reversed to
  // be read front first.
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());  // as CLI11 takes them
  try {
    app.parse(reversed);
  } catch (const CLI::ArgumentMismatch& mismatch) {
    // A missing or short option value gets a message naming the option as the user typed it; every
    // other CLI11 failure keeps CLI11's wording.
    return UsageError(help.command, MissingValue(app, mismatch, arguments));
  } catch (const CLI::ParseError& error) {
    return UsageError(help.command, error.what());
  }
  // The checks run in this order: parse errors, an unknown option, --help, then --version. So
  // "--help --fast" is refused as an unknown option, and "--help --version" prints the help.
  Leftovers leftovers = Sorted(app.remaining());
  if (leftovers.unknown_option)
    return UsageError(help.command, "Unknown option '" + *leftovers.unknown_option + "'.");
  if (flags.help) {
    // The command's own sections, such as the program's Commands list, come before Options and
    // Arguments.
    std::vector<HelpSection> sections = help.before_options;
    for (HelpSection& section : HelpSections(app)) sections.push_back(std::move(section));
    return PrintAndExit{HelpText(help.usage, help.description, sections, help.after)};
  }
  if (flags.version) return Version();
  return leftovers;
}

// The whole text after an optional 0x or 0X must be hexadecimal digits: "E0000" gives 0xE0000. "",
// "0x", "E0000h" or a value above 0xFFFFFFFF, which from_chars reports as out of range, give
// nullopt.
std::optional<std::uint32_t> HexAddress(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Reads decimal bits per second; a trailing character or a value outside int gives nullopt.
// LineSpeedOf then decides which numbers map to a LineSpeed.
std::optional<LineSpeed> SpeedOf(std::string_view text) {
  int bits_per_second = 0;
  const auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), bits_per_second);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return LineSpeedOf(bits_per_second);
}

// Every port checked and normalised, each leading to a device of its own.
std::variant<std::vector<PortChoice>, std::string> CheckedPorts(
    const std::vector<std::string>& given) {
  std::vector<PortChoice> ports;
  // Stops at the first port CheckPort refuses and returns its message. Only when all ports pass
  // does SharedDevice look at them together, and its answer, when it has one, is returned in place
  // of the list.
  for (const std::string& name : given) {
    auto checked = CheckPort(name);
    if (auto* problem = std::get_if<std::string>(&checked)) return *problem;
    ports.push_back(std::get<PortChoice>(checked));
  }
  if (auto shared = SharedDevice(ports)) return *shared;
  return ports;
}

// --json and --log name files of their own.
std::optional<std::string> OutputFileProblem(const std::string& json, const std::string& log,
                                             bool has_json, bool has_log) {
  // has_json and has_log tell an option given with an empty name from one left out. "-" passes
  // every check here. The clash check compares the names as typed.
  if (has_json && json.empty()) return "--json needs a file name, or - for standard output";
  if (has_log && log.empty()) return "--log needs a file name";
  if (has_json && has_log && json == log) return "--json and --log name the same file";
  return std::nullopt;
}

// Builds the update command. The help is assembled first so Parse can print it. After parsing,
// checks run in order: stray arguments, ports, speed, output files. The first failure is the one
// reported.
Command ParseUpdate(const std::vector<std::string>& arguments) {
  const CommandHelp help{
      "update", "vk-n52 update --port PORT [--port PORT ...] [options]",
      "Updates the receiver on every PORT at once: speed search, identification, region check, "
      "loader switch, erase, program and finish, as the window's Start button does.",
      Wrapped("Ctrl-C or SIGTERM stops each port between two exchanges, closes it and says what "
              "its receiver was left in and what to run next; a second one ends the program at "
              "once. Every run also goes to the day's log in ~/.local/share/vk-n52/logs.",
              0) +
          "\n" + ExitStatusTable()};
  CLI::App app;
  std::vector<std::string> ports;
  std::string image, code, json, log;
  bool loader_only = false, no_log = false, yes = false, allow_partial = false;
  // The --speed default is LinkSettings' start-up speed written as text, so SpeedOf below always
  // has a value to read, even when --speed is absent.
  const std::string start_up_speed = std::to_string(BitsPerSecond(LinkSettings{}.speed));
  std::string speed = start_up_speed;
  ValuePerUse(app.add_option("-p,--port", ports,
                             "COM1..COM16 as in the window's port menu, COMn linked in the ports "
                             "folder, or a device path. Give it once per receiver."),
              "PORT");
  auto* image_option = OneValue(app.add_option("--image", image,
                                               "Write this S-record or Intel HEX file instead "
                                               "of the carried image; it is loaded and checked "
                                               "before anything is sent."),
                                "FILE");
  OneValue(app.add_option("--service-code", code,
                          "The service code, as typed into the service panel's field; the right "
                          "code includes the top flash block."),
           "CODE");
  app.add_flag("--loader-only", loader_only,
               "Only erase, program and finish, for a receiver that already waits in its flash "
               "loader (the \"R\" button).");
  auto* speed_option = OneValue(app.add_option("--speed", speed,
                                               "Line speed of --loader-only: 9600, 38400 or "
                                               "57600 (default " +
                                                   start_up_speed + ")."),
                                "BPS");
  auto* json_option = OneValue(app.add_option("--json", json,
                                              "Write a JSON report of every port to FILE, or to "
                                              "standard output with -. FILE is opened before "
                                              "anything is sent."),
                               "FILE");
  auto* log_option = OneValue(app.add_option("--log", log,
                                             "Append every phase and exchange of every port, "
                                             "with times, to FILE, line by line. FILE is opened "
                                             "before anything is sent."),
                              "FILE");
  app.add_flag("--no-log", no_log, "Leave the run out of the day's log.");
  app.add_flag("-y,--yes", yes,
               "Answer yes when asked to write the carried test image to a port that is not a "
               "simulated receiver.");
  app.add_flag("--allow-partial", allow_partial,
               "Write an --image file that leaves empty a flash block the carried firmware "
               "fills; without it such a file is refused before anything is sent.");
  StandardFlags flags;
  AddStandardFlags(app, flags);
  auto parsed = Parse(app, flags, arguments, help);
  if (auto* done = std::get_if<PrintAndExit>(&parsed)) return *done;

  const Leftovers& leftovers = std::get<Leftovers>(parsed);
  if (!leftovers.arguments.empty())
    return UsageError("update", "unexpected argument '" + leftovers.arguments.front() + "'");
  if (ports.empty()) return UsageError("update", "no --port given");
  auto checked = CheckedPorts(ports);
  if (auto* problem = std::get_if<std::string>(&checked)) return UsageError("update", *problem);
  // count() tells whether --speed was typed, since speed itself always holds text.
  if (speed_option->count() > 0 && !loader_only)
    return UsageError("update", "--speed goes with --loader-only");
  const std::optional<LineSpeed> loader_speed = SpeedOf(speed);
  if (!loader_speed) return UsageError("update", "--speed takes 9600, 38400 or 57600");
  const bool has_json = json_option->count() > 0;
  const bool has_log = log_option->count() > 0;
  if (auto problem = OutputFileProblem(json, log, has_json, has_log))
    return UsageError("update", *problem);

  UpdateCommand command;
  command.ports = std::get<std::vector<PortChoice>>(checked);
  // image stays nullopt unless --image was given, as json and log do below, so an absent option
  // and an empty value stay distinct.
  if (image_option->count() > 0) command.image = image;
  command.service_code = code;
  command.loader_only = loader_only;
  command.loader_speed = *loader_speed;
  if (has_json) command.json = json;
  if (has_log) command.log = log;
  command.day_log = !no_log;
  command.confirmed = yes;
  command.allow_partial = allow_partial;
  return command;
}

// Takes only the standard flags; any leftover argument is refused.
Command ParsePorts(const std::vector<std::string>& arguments) {
  const CommandHelp help{
      "ports", "vk-n52 ports",
      "Lists COM1..COM16 and every COMn linked in the ports folder, with the device each opens "
      "now and whether this account can open it right now; then every serial device the system "
      "knows, with its description, USB vendor:product and serial number, and whether this "
      "account can open it, or why not."};
  CLI::App app;
  StandardFlags flags;
  AddStandardFlags(app, flags);
  auto parsed = Parse(app, flags, arguments, help);
  if (auto* done = std::get_if<PrintAndExit>(&parsed)) return *done;
  const Leftovers& leftovers = std::get<Leftovers>(parsed);
  if (!leftovers.arguments.empty())
    return UsageError("ports", "unexpected argument '" + leftovers.arguments.front() + "'");
  return PortsCommand{};
}

Command ParseCheck(const std::vector<std::string>& arguments) {
  const CommandHelp help{"check", "vk-n52 check FILE [--range FIRST LAST]",
                         "Loads FILE as the window loads a dropped file and prints its records, "
                         "bytes, address range and the checksum the window's checksum button "
                         "shows."};
  CLI::App app;
  std::vector<std::string> files, range;
  // --range takes exactly two tokens per use, and TakeLast keeps the pair from its last use.
  app.add_option("--range", range,
                 "The checksum range, hexadecimal, both included (default E0000 FFFFF).")
      ->expected(2)
      ->type_name("FIRST LAST")
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  StandardFlags flags;
  AddStandardFlags(app, flags);
  // The positional FILE collects the plain arguments CLI11 assigns to it.
  app.add_option("FILE", files, "An S-record file, or Intel HEX when the name ends in hex.");
  auto parsed = Parse(app, flags, arguments, help);
  if (auto* done = std::get_if<PrintAndExit>(&parsed)) return *done;

  CheckRange checked_range = kDefaultCheckRange;
  // A --range with other than two values is refused before either one is read.
  if (!range.empty() && range.size() != 2)
    return UsageError("check", "--range needs FIRST and LAST");
  if (!range.empty()) {
    const auto first = HexAddress(range[0]);
    const auto last = HexAddress(range[1]);
    if (!first || !last)
      return UsageError("check", "--range takes two hexadecimal addresses, such as E0000 FFFFF");
    checked_range = {*first, *last};
  }
  // Tokens left over, such as those after "--", join files, so "check -- -a.s19" names a file
  // starting with a dash. Exactly one file must remain, and any second one is named as unexpected.
  for (const std::string& stray : std::get<Leftovers>(parsed).arguments) files.push_back(stray);
  if (files.empty()) return UsageError("check", "no FILE given");
  if (files.size() > 1) return UsageError("check", "unexpected argument '" + files[1] + "'");
  return CheckCommand{files.front(), checked_range};
}

// Reached only when the first argument is not a command name. Help and version are its only
// successful results; any plain word is reported as an unknown command.
Command ParseProgram(const std::vector<std::string>& arguments) {
  const CommandHelp help{"",
                         "vk-n52 [--help] [--version] COMMAND [options]",
                         "Updates VK-N52 receivers from a terminal or a script, on one port or "
                         "many at once.",
                         "'vk-n52 COMMAND --help' describes each command.\n",
                         {{"Commands",
                           {{"update", "update the receivers on one or more ports"},
                            {"ports", "list the ports and whether this account can open them"},
                            {"check", "load an image file and show its records and checksum"}}}}};
  CLI::App app;
  std::vector<std::string> commands;
  StandardFlags flags;
  AddStandardFlags(app, flags);
  // Collects the plain words so the first can be named as the unknown command.
  app.add_option("command", commands, "update, ports or check.");
  auto parsed = Parse(app, flags, arguments, help);
  if (auto* done = std::get_if<PrintAndExit>(&parsed)) return *done;
  if (commands.empty()) return UsageError("", "no command given (update, ports or check)");
  return UsageError("", "unknown command '" + commands.front() + "'");
}

}  // namespace

// Only the first argument selects a command, by exact match, and the command name is dropped
// before its parser sees the rest. An option placed before the command, as in "--yes update",
// sends everything to ParseProgram, which refuses it as an unknown option.
Command ParseCommandLine(const std::vector<std::string>& arguments) {
  using Parser = std::function<Command(const std::vector<std::string>&)>;
  static const std::array<std::pair<const char*, Parser>, 3> kCommands = {
      {{"update", ParseUpdate}, {"ports", ParsePorts}, {"check", ParseCheck}}};
  if (!arguments.empty()) {
    for (const auto& [name, parse] : kCommands) {
      if (arguments.front() == name)
        return parse(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    }
  }
  return ParseProgram(arguments);
}

}  // namespace vk::cli
