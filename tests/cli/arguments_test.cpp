// The command line read into commands: what each option sets, the defaults a
// script can rely on, which port names are taken and how, and help that fits
// a terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "cli/CommandLine.h"
#include "cli/PortArgument.h"

namespace vk::cli {
namespace {

namespace fs = std::filesystem;

// Gives every update option once. Both --port values are kept in their given order, and a device
// path keeps its text in both members of its PortChoice.
TEST(CliArgumentsTest, UpdateTakesEveryOption) {
  const Command parsed =
      ParseCommandLine({"update", "-p", "COM3", "--port", "/dev/ttyUSB0", "--image", "fw.s19",
                        "--service-code", "KESTREL", "--loader-only", "--speed", "9600", "--json",
                        "-", "--log", "run.log", "--yes", "--no-log"});
  const auto* update = std::get_if<UpdateCommand>(&parsed);
  // If parsing fails, the variant holds a PrintAndExit instead, and its text is printed to show
  // why.
  ASSERT_NE(update, nullptr) << std::get<PrintAndExit>(parsed).text;
  EXPECT_EQ(update->ports,
            (std::vector<PortChoice>{{"COM3", "COM3"}, {"/dev/ttyUSB0", "/dev/ttyUSB0"}}));
  EXPECT_EQ(update->image, "fw.s19");
  EXPECT_EQ(update->service_code, "KESTREL");
  EXPECT_TRUE(update->loader_only);
  EXPECT_EQ(update->loader_speed, LineSpeed::k9600);
  EXPECT_EQ(update->json, "-");
  EXPECT_EQ(update->log, "run.log");
  EXPECT_TRUE(update->confirmed);
  EXPECT_FALSE(update->day_log);
}

// With only --port given, every other field must take its default.
TEST(CliArgumentsTest, UpdateDefaultsAreTheWindowsStartUpState) {
  const auto update = std::get<UpdateCommand>(ParseCommandLine({"update", "--port", "COM1"}));
  EXPECT_EQ(update.image, std::nullopt);  // the carried image
  EXPECT_EQ(update.service_code, "");
  EXPECT_FALSE(update.loader_only);
  EXPECT_EQ(update.loader_speed, LineSpeed::k57600);  // the speed option selected at start-up
  EXPECT_EQ(update.json, std::nullopt);
  // The day's log is on unless --no-log is given.
  EXPECT_TRUE(update.day_log);
  EXPECT_FALSE(update.confirmed);
}

TEST(CliArgumentsTest, CheckRangeMayStandBeforeOrAfterTheFile) {
  struct Row {
    std::vector<std::string> arguments;
    CheckRange range;
  };
  // The rows cover no --range, --range after the file, and --range before the file with 0x/0X
  // prefixes and lower-case digits. The addresses are read as hexadecimal in every case.
  const Row rows[] = {
      {{"check", "fw.s19"}, {0xE0000, 0xFFFFF}},  // the window's checksum boxes at start-up
      {{"check", "fw.s19", "--range", "80000", "8FFFF"}, {0x80000, 0x8FFFF}},
      {{"check", "--range", "0x80000", "0X8ffff", "fw.s19"}, {0x80000, 0x8FFFF}},
  };
  for (const Row& row : rows) {
    // Labels any failure with the row's last argument.
    SCOPED_TRACE(row.arguments.back());
    const auto check = std::get<CheckCommand>(ParseCommandLine(row.arguments));
    EXPECT_EQ(check.file, "fw.s19");
    EXPECT_EQ(check.range.first, row.range.first);
    EXPECT_EQ(check.range.last, row.range.last);
  }
}

TEST(CliArgumentsTest, UsageErrorsGoToStandardErrorWithAHint) {
  struct Row {
    std::vector<std::string> arguments;
    std::string text;
  };
  // Each row's text is the whole message, including the hint line. The hint names the command's
  // help, or the program's own help when no command was read.
  const Row rows[] = {
      {{"ports", "extra"}, "vk-n52: unexpected argument 'extra'\nTry 'vk-n52 ports --help'.\n"},
      // The value option as it was typed.
      {{"update", "-p"}, "vk-n52: Missing value after '-p'.\nTry 'vk-n52 update --help'.\n"},
      {{"update", "--port", "COM1", "--json"},
       "vk-n52: Missing value after '--json'.\nTry 'vk-n52 update --help'.\n"},
      {{"update", "--port", "COM1", "--", "--yes"},
       "vk-n52: unexpected argument '--yes'\nTry 'vk-n52 update --help'.\n"},
      {{"update", "--port", "COM1", "--log", ""},
       "vk-n52: --log needs a file name\nTry 'vk-n52 update --help'.\n"},
      {{"update", "--port", "COM1", "--log", "a", "--json", "a"},
       "vk-n52: --json and --log name the same file\nTry 'vk-n52 update --help'.\n"},
      {{"--fast"}, "vk-n52: Unknown option 'fast'.\nTry 'vk-n52 --help'.\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const auto error = std::get<PrintAndExit>(ParseCommandLine(row.arguments));
    EXPECT_EQ(error.status, ExitStatus::kUsage);
    EXPECT_TRUE(error.on_standard_error);
    EXPECT_EQ(error.text, row.text);
  }
}

// Every help text must have more than five lines, none wider than 80 columns and none ending in a
// blank.
TEST(CliArgumentsTest, EveryHelpFitsEightyColumns) {
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"--help"}, {"update", "--help"}, {"ports", "--help"}, {"check", "--help"}}) {
    const auto help = std::get<PrintAndExit>(ParseCommandLine(arguments));
    SCOPED_TRACE(help.text);
    EXPECT_EQ(help.status, ExitStatus::kSuccess);
    std::istringstream lines(help.text);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      EXPECT_LE(line.size(), 80u) << line;
      // find_last_not_of returns npos on an all-blank line, and npos + 1 wraps to 0, so such a
      // line passes only when it is empty.
      EXPECT_EQ(line.find_last_not_of(' ') + 1, line.size()) << "blanks at the end: " << line;
    }
    EXPECT_GT(count, 5);
  }
}

class PortArgumentTest : public ::testing::Test {
 protected:
  // A folder named after the process id keeps parallel test runs apart. Anything left over from an
  // earlier run is removed first.
  PortArgumentTest()
      : folder_(fs::temp_directory_path() / ("vk-ports-test-" + std::to_string(::getpid()))) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // COM40 links to a device that exists, while COM41 links to a path that does not exist.
    fs::create_symlink("/dev/null", folder_ / "COM40");
    fs::create_symlink(folder_ / "gone", folder_ / "COM41");
  }
  ~PortArgumentTest() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(PortArgumentTest, NamesAreNormalisedOrRefusedNeverTakenAsFiles) {
  struct Row {
    const char* given;
    // An empty expected name means CheckPort must refuse the input, with a message that begins
    // with problem_words.
    PortChoice port;  // empty name: refused
    const char* problem_words = "";
  };
  // Held in a named string so that the c_str pointer stored in the row stays valid through the
  // loop.
  const std::string gone = (folder_ / "COM41").string();
  const Row rows[] = {
      {"COM3", {"COM3", "COM3"}},
      {"com3", {"COM3", "COM3"}},
      {" COM16 ", {"COM16", "COM16"}},
      {"/dev/ttyUSB0", {"/dev/ttyUSB0", "/dev/ttyUSB0"}},
      {"/dev/ttyUSB0\t", {"/dev/ttyUSB0", "/dev/ttyUSB0"}},
      // Beyond the menu, a link of that name decides where it leads.
      {"COM40", {"COM40", "/dev/null"}},
      {"COM41", {"COM41", gone.c_str()}},  // a dangling link fails later as a missing device
      {"COM17", {}, "COM17 is not a port: "},
      {"", {}, "an empty name is not a port. PORT is COM1..COM16, a COMn linked in "},
      {"  ", {}, "an empty name is not a port."},
      {"banana", {}, "'banana' is not a port. PORT is "},
      {"ttyUSB0", {}, "'ttyUSB0' is not a port."},
      {"COM03", {}, "'COM03' is not a port."},
      {"COM0", {}, "'COM0' is not a port."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.given);
    // CheckPort looks up COMn links beyond the menu in folder_.
    const auto checked = CheckPort(row.given, folder_);
    if (row.port.name.empty()) {
      ASSERT_TRUE(std::holds_alternative<std::string>(checked));
      // A position of 0 means the message begins with the expected words.
      EXPECT_EQ(std::get<std::string>(checked).find(row.problem_words), 0u)
          << std::get<std::string>(checked);
    } else {
      ASSERT_TRUE(std::holds_alternative<PortChoice>(checked)) << std::get<std::string>(checked);
      EXPECT_EQ(std::get<PortChoice>(checked), row.port);
    }
  }
}

// 'com2 ' is normalised to COM2 before duplicates are checked, so the second --port is refused.
TEST(CliArgumentsTest, APortIsNamedOnceAfterItIsNormalised) {
  const auto error =
      std::get<PrintAndExit>(ParseCommandLine({"update", "--port", "COM2", "--port", "com2 "}));
  EXPECT_EQ(error.status, ExitStatus::kUsage);
  EXPECT_EQ(error.text, "vk-n52: COM2 given twice\nTry 'vk-n52 update --help'.\n");
}

}  // namespace
}  // namespace vk::cli
