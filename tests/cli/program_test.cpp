// vk-n52 as a program, without receivers: help, version, usage errors,
// `check` on image files and `ports` on a simulated receiver's link.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/cli/CliTestSupport.h"
#include "tests/port/PtyTestSupport.h"

namespace vk {
namespace {

// One program run to check: its arguments, the expected exit code, and the first line expected on
// standard output or, when on_standard_error is set, on standard error.
struct FirstLineRow {
  const char* name;
  QStringList arguments;
  int exit_code;
  std::string first_line;
  bool on_standard_error;
};

// Each test gets its own configuration root through config_, and the files and port links it
// creates live under that root.
class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() { test::EnsureQtApplication(); }

  std::string TestFile(const std::string& name) const { return (config_.Root() / name).string(); }
  QString QTestFile(const std::string& name) const {
    return QString::fromStdString(TestFile(name));
  }

  void CheckFirstLines(const std::vector<FirstLineRow>& rows) {
    for (const FirstLineRow& row : rows) {
      SCOPED_TRACE(row.name);
      const test::ProgramRun run = test::RunCli(row.arguments);
      EXPECT_EQ(run.exit_code, row.exit_code) << run.out << run.err;
      EXPECT_EQ(row.on_standard_error ? run.FirstLineOfErr() : run.FirstLineOfOut(),
                row.first_line);
      // The other stream must stay empty, so a message printed on the wrong stream fails the row.
      EXPECT_EQ(row.on_standard_error ? run.out : run.err, "");
    }
  }

  test::ScopedConfigHome config_;
};

TEST_F(ProgramTest, HelpAndVersionOnTheProgramAndEachCommand) {
  CheckFirstLines({
      {"program help",
       {"--help"},
       0,
       "Usage: vk-n52 [--help] [--version] COMMAND [options]",
       false},
      {"program version", {"--version"}, 0, "vk-n52 2.60", false},
      {"update help",
       {"update", "--help"},
       0,
       "Usage: vk-n52 update --port PORT [--port PORT ...] [options]",
       false},
      {"update version", {"update", "-v"}, 0, "vk-n52 2.60", false},
      {"ports help", {"ports", "-h"}, 0, "Usage: vk-n52 ports", false},
      {"check help",
       {"check", "--help"},
       0,
       "Usage: vk-n52 check FILE [--range FIRST LAST]",
       false},
      {"check version", {"check", "--version"}, 0, "vk-n52 2.60", false},
  });
  // Beyond its first line, the update help must list exit statuses 0, 6 and 15 and describe the
  // --allow-partial option.
  const std::string update_help = test::RunCli({"update", "--help"}).out;
  EXPECT_NE(update_help.find("\nExit status:\n  0   every port completed\n"), std::string::npos)
      << update_help;
  EXPECT_NE(update_help.find("\n  6   Region error"), std::string::npos) << update_help;
  EXPECT_NE(update_help.find("\n  15  the image would leave blocks empty; --allow-partial"),
            std::string::npos)
      << update_help;
  EXPECT_NE(update_help.find("\n  --allow-partial "), std::string::npos) << update_help;
}

// It must run on a machine without a display: it links the serial library
// and no part of Qt.
TEST_F(ProgramTest, LinksNoQtLibrary) {
  // readelf --dynamic lists the libraries the program needs at load time. The test needs binutils
  // installed.
  QProcess readelf;
  readelf.start("readelf", {"--dynamic", test::CliProgram()});
  ASSERT_TRUE(readelf.waitForFinished(10000) && readelf.exitCode() == 0)
      << "readelf (package binutils) did not run";
  const std::string needed = readelf.readAllStandardOutput().toStdString();
  EXPECT_NE(needed.find("libserialport.so"), std::string::npos) << needed;
  // Any needed library whose name contains one of these pieces fails the test.
  for (const char* gui : {"Qt6", "libX11", "libGL", "libxcb", "libicu"})
    EXPECT_EQ(needed.find(gui), std::string::npos) << gui << " in\n" << needed;
}

TEST_F(ProgramTest, UsageErrorsSayWhatIsWrong) {
  // COMn links beyond the menu are looked up in this folder under the test's root, and the
  // messages for refused ports name it.
  const std::string ports_folder = (config_.Root() / "vk-n52" / "ports").string();
  const std::string forms = " PORT is COM1..COM16, a COMn linked in " + ports_folder +
                            ", or a device path such as /dev/ttyUSB0.";
  CheckFirstLines({
      // Before the test image's question, which a real port would ask.
      {"a name that is no port",
       {"update", "--port", "banana"},
       2,
       "vk-n52: 'banana' is not a port." + forms,
       true},
      {"COMn beyond the menu without its link",
       {"update", "--port", "COM17"},
       2,
       "vk-n52: COM17 is not a port: " + ports_folder + "/COM17 does not exist." + forms,
       true},
      {"an empty name",
       {"update", "--port", ""},
       2,
       "vk-n52: an empty name is not a port." + forms,
       true},
      {"no command", {}, 2, "vk-n52: no command given (update, ports or check)", true},
      {"unknown command", {"flash"}, 2, "vk-n52: unknown command 'flash'", true},
      {"unknown option",
       {"update", "--port", "COM1", "--fast"},
       2,
       "vk-n52: Unknown option 'fast'.",
       true},
      {"missing port", {"update"}, 2, "vk-n52: no --port given", true},
      {"port without its value",
       {"update", "--port"},
       2,
       "vk-n52: Missing value after '--port'.",
       true},
      {"one port twice",
       {"update", "--port", "COM1", "-p", "COM2", "-p", "COM1"},
       2,
       "vk-n52: COM1 given twice",
       true},
      {"speed without loader-only",
       {"update", "--port", "COM1", "--speed", "9600"},
       2,
       "vk-n52: --speed goes with --loader-only",
       true},
      {"speed the receiver lacks",
       {"update", "--port", "COM1", "--loader-only", "--speed", "4800"},
       2,
       "vk-n52: --speed takes 9600, 38400 or 57600",
       true},
      {"check without file", {"check"}, 2, "vk-n52: no FILE given", true},
      {"range with one address",
       {"check", "x.s19", "--range", "E0000"},
       2,
       "vk-n52: --range needs FIRST and LAST",
       true},
      {"range not hexadecimal",
       {"check", "x.s19", "--range", "E0000", "top"},
       2,
       "vk-n52: --range takes two hexadecimal addresses, such as E0000 FFFFF",
       true},
  });
}

TEST_F(ProgramTest, FilesThatDoNotLoadEndBeforeAnythingIsSent) {
  { std::ofstream(TestFile("bad.s19")) << "S0030000FC\r\nhello\r\n"; }
  // Every line a good record, but the file stops after line 7000.
  test::WriteCarriedFirmware(TestFile("cut.s19"), 7000);
  const std::string missing = TestFile("missing.s19");
  // check and update report the cut file the same way, naming the last line that was read.
  const std::string cut =
      "vk-n52: " + TestFile("cut.s19") + ": Error Code = 16 ; line number = 7000";
  CheckFirstLines({
      {"update with an unreadable image",
       {"update", "--port", "COM1", "--image", QTestFile("missing.s19")},
       3,
       "vk-n52: " + missing + ": File Open Error",
       true},
      {"check of an unreadable file",
       {"check", QTestFile("missing.s19")},
       3,
       "vk-n52: " + missing + ": File Open Error",
       true},
      {"check of a broken record",
       {"check", QTestFile("bad.s19")},
       3,
       "vk-n52: " + TestFile("bad.s19") + ": Error Code = 9 ; line number = 2",
       true},
      {"check of a cut file", {"check", QTestFile("cut.s19")}, 3, cut, true},
      {"update with a cut image",
       {"update", "--port", "COM1", "--image", QTestFile("cut.s19")},
       3,
       cut,
       true},
  });
  // The longer explanation appears further down standard error, past the first line.
  const test::ProgramRun run = test::RunCli({"check", QTestFile("cut.s19")});
  EXPECT_NE(run.err.find("Line 7000: the file ends after this line without its end record"),
            std::string::npos)
      << run.err;
}

// Two names for one receiver would run two updates over each other on it:
// every port is resolved to its device first, and nothing is sent.
TEST_F(ProgramTest, TwoNamesForOneDeviceAreAUsageErrorNamingBoth) {
  // Starts a simulated receiver on a pseudo-terminal and links COM41 to that terminal.
  test::ReceiverProcess receiver;
  ASSERT_TRUE(receiver.Start({"--port", "3", "--unpaced"})) << receiver.Output();
  config_.LinkPort(41, receiver.Terminal());
  const std::string device = receiver.Terminal();  // "/dev/pts/N"
  // The pts number after the last slash is used to build two other spellings of the same device
  // path.
  const std::string number = device.substr(device.rfind('/') + 1);
  const std::string doubled_slash = "/dev/pts//" + number;
  const std::string roundabout = "/dev/../dev/pts/" + number;
  const auto q = [](const std::string& text) { return QString::fromStdString(text); };
  // Each pair must be refused even though its texts differ, because both resolve to one device.
  // The message names the two in the order they were given. COM3 is expected to reach the same
  // terminal, because the receiver was started with --port 3.
  CheckFirstLines({
      {"a doubled slash",
       {"update", "--port", q(device), "--port", q(doubled_slash)},
       2,
       "vk-n52: " + device + " and " + doubled_slash +
           " lead to one device; give each receiver once",
       true},
      {"a roundabout path, after another port",
       {"update", "--port", "/dev/null", "--port", q(roundabout), "--port", q(device)},
       2,
       "vk-n52: " + roundabout + " and " + device + " lead to one device; give each receiver once",
       true},
      {"a menu port and the device its link leads to",
       {"update", "--port", "COM3", "--port", q(device)},
       2,
       "vk-n52: COM3 and " + device + " lead to one device; give each receiver once",
       true},
      {"two links to one device",
       {"update", "--port", "COM41", "--port", "com3"},
       2,
       "vk-n52: COM41 and COM3 lead to one device; give each receiver once",
       true},
  });
  // The receiver's output must contain no received line ('<- '), which shows nothing reached it.
  EXPECT_EQ(receiver.Output().find("<- "), std::string::npos) << receiver.Output();
}

// /dev/null stands for a real port here: a device that is not a
// pseudo-terminal. Nothing reads standard input, so nobody can answer.
TEST_F(ProgramTest, CarriedTestImageGoesToARealPortOnlyWithYes) {
  // Without --yes the question goes unanswered: the run ends with status 10 and writes nothing to
  // standard output.
  const test::ProgramRun refused = test::RunCli({"update", "--port", "/dev/null"});

  EXPECT_EQ(refused.exit_code, 10) << refused.out << refused.err;
  EXPECT_EQ(refused.FirstLineOfErr(),
            "vk-n52: This build carries a test image, not the receiver's firmware. Write it "
            "anyway? Not confirmed; add --yes to write it.");
  EXPECT_EQ(refused.out, "");

  const test::ProgramRun confirmed = test::RunCli({"update", "--port", "/dev/null", "--yes"});
  // With --yes the run gets as far as the port, which /dev/null cannot serve as, so it ends with
  // status 4.
  EXPECT_EQ(confirmed.exit_code, 4) << confirmed.out << confirmed.err;
  EXPECT_EQ(confirmed.FirstLineOfOut(), "/dev/null: The port could not be opened.");

  // A file the user chose is never questioned.
  test::WriteCarriedFirmware(TestFile("chosen.s19"));
  // With --image no question is asked, so this run also reaches the port and ends with status 4.
  const test::ProgramRun chosen =
      test::RunCli({"update", "--port", "/dev/null", "--image", QTestFile("chosen.s19")});
  EXPECT_EQ(chosen.exit_code, 4) << chosen.out << chosen.err;
}

TEST_F(ProgramTest, CheckShowsTheChecksumOfTheWindowsButton) {
  test::WriteCarriedFirmware(TestFile("carried.s19"));
  long sum = 0;
  for (int line = 0x80000 / 16; line <= 0x9FFFF / 16; ++line) {
    for (int column = 0; column < 16; ++column) sum += test::EmbeddedImage().Cell(line, column);
  }
  char window_sum[24];
  std::snprintf(window_sum, sizeof window_sum, "%lX", sum);

  // The first address is given bare and the last with 0x; both forms are accepted.
  const test::ProgramRun run =
      test::RunCli({"check", QTestFile("carried.s19"), "--range", "80000", "0x9FFFF"});

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.FirstLineOfOut(), "file       " + TestFile("carried.s19"));
  EXPECT_NE(run.out.find("format     S-record\n"), std::string::npos) << run.out;
  // The expected count covers S2 records only.
  EXPECT_NE(run.out.find("records    15127\n"), std::string::npos) << run.out;  // S2 records
  EXPECT_NE(run.out.find("range      0x8"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("checksum   80000..9FFFF = " + std::string(window_sum) + "\n"),
            std::string::npos)
      << run.out;
}

// The sum of the carried image's bytes over first..last, as the window's box
// writes it.
std::string CarriedSum(std::uint32_t first, std::uint32_t last) {
  // A long holds the total easily; even 0x80000 bytes of 0xFF each sum to only 0x7F80000.
  long sum = 0;
  for (std::uint32_t address = first; address <= last; ++address) {
    sum +=
        test::EmbeddedImage().Cell(static_cast<int>(address / 16), static_cast<int>(address % 16));
  }
  char text[24];
  std::snprintf(text, sizeof text, "%lX", sum);
  return text;
}

TEST_F(ProgramTest, CheckLabelsTheRangeItSummed) {
  test::WriteCarriedFirmware(TestFile("carried.s19"));
  struct Row {
    const char* first;
    const char* last;
    std::string checksum_lines;
  };
  // The rows cover the default window, a range that starts below the flash and is clipped to
  // 80000..FFFFF, a first address above the last, and a range wholly outside the flash. The last
  // two sum nothing.
  const Row rows[] = {
      {"E0000", "FFFFF", "checksum   E0000..FFFFF = " + CarriedSum(0xE0000, 0xFFFFF) + "\n"},
      {"10000", "FFFFF",
       "checksum   80000..FFFFF = " + CarriedSum(0x80000, 0xFFFFF) +
           "\n           10000..FFFFF reaches outside the flash (80000..FFFFF): only "
           "80000..FFFFF is summed.\n"},
      {"FFFFF", "E0000",
       "checksum   nothing = 0\n           The first address, FFFFF, is above the last, E0000: "
       "nothing is summed.\n"},
      {"100000", "1FFFFF",
       "checksum   nothing = 0\n           100000..1FFFFF lies outside the flash "
       "(80000..FFFFF): nothing is summed.\n"},
  };
  for (const Row& row : rows) {
    const test::ProgramRun run =
        test::RunCli({"check", QTestFile("carried.s19"), "--range", row.first, row.last});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::size_t at = run.out.find("checksum ");
    ASSERT_NE(at, std::string::npos) << run.out;
    // Everything from 'checksum ' to the end of the output must match, so any extra or missing
    // note line fails.
    EXPECT_EQ(run.out.substr(at), row.checksum_lines) << row.first << " " << row.last;
  }
}

// Every port in one column whatever its number's width, with whether this
// account can open its device now; a link beyond the menu is listed too.
TEST_F(ProgramTest, PortsListsTheSimulatedReceiversLinkInAlignedColumns) {
  // Starts the receiver as port 7 and also links its terminal as COM40, beyond the menu of
  // COM1..COM16.
  test::ReceiverProcess receiver;
  ASSERT_TRUE(receiver.Start({"--port", "7", "--unpaced"})) << receiver.Output();
  config_.LinkPort(40, receiver.Terminal());

  const test::ProgramRun run = test::RunCli({"ports"});

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(run.FirstLineOfOut().starts_with("PORT   DEVICE ")) << run.out;
  // The leading newline and the trailing blank anchor the whole name at the start of a line, so
  // COM1 cannot match COM10 or COM16. An empty result means no such row.
  const auto line_of = [&](const std::string& port) {
    const std::size_t at = run.out.find("\n" + port + " ");
    return at == std::string::npos ? std::string()
                                   : run.out.substr(at + 1, run.out.find('\n', at + 1) - at - 1);
  };
  // The device column begins right after 'PORT   ', seven characters in, whatever the width of the
  // port's name.
  const std::string device_column = std::string("PORT   ");
  for (const std::string port : {"COM7", "COM40"}) {
    SCOPED_TRACE(port);
    const std::string line = line_of(port);
    ASSERT_FALSE(line.empty()) << run.out;
    std::istringstream fields(line.substr(device_column.size()));
    std::string device, opens, link;
    fields >> device >> opens >> link;
    // The device must begin exactly at that column, even after the five-character COM40.
    EXPECT_EQ(line.find(device), device_column.size()) << line;
    EXPECT_EQ(device, receiver.Terminal());
    EXPECT_EQ(opens, "yes");
    EXPECT_EQ(link, (config_.Root() / "vk-n52" / "ports" / port).string());
  }
  // COM1 leads to whatever serial device this machine lists first, if any.
  for (const std::string port : {"COM1", "COM10", "COM16"})
    EXPECT_EQ(line_of(port).find_first_not_of(' ', port.size()), device_column.size()) << port;
}

}  // namespace
}  // namespace vk
