// vk-n52 update against vk-n52-receiver on pseudo-terminals: the flash it
// leaves, the outcome, cause and exit status of each way a run can end, the
// logs it writes, a stop by Ctrl-C or SIGTERM, and several receivers at once.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <csignal>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "tests/cli/CliTestSupport.h"
#include "tests/port/PtyTestSupport.h"

namespace vk {
namespace {

using namespace std::chrono_literals;

class UpdateOverPtyTest : public ::testing::Test {
 protected:
  UpdateOverPtyTest() { test::EnsureQtApplication(); }

  // Unpaced by default, so that a whole update takes about a second; at line
  // speed for faults that only show when bytes take their time on the line.
  void StartReceiver(int port, const QStringList& faults = {}, const char* pacing = "--unpaced") {
    auto& receiver = receivers_[port];
    receiver = std::make_unique<test::ReceiverProcess>();
    const QStringList arguments =
        QStringList{"--port", QString::number(port), pacing, "--flash-out", FlashFile(port)} +
        faults;
    ASSERT_TRUE(receiver->Start(arguments)) << receiver->Output();
  }

  QString FlashFile(int port) const {
    return QString::fromStdString((config_.Root() / ("flash" + std::to_string(port))).string());
  }

  QString TestFile(const std::string& name) const {
    return QString::fromStdString((config_.Root() / name).string());
  }

  std::vector<std::uint8_t> StopAndReadFlash(int port) {
    EXPECT_EQ(receivers_[port]->Stop(), 0) << receivers_[port]->Output();
    return test::ReadBinaryFile(FlashFile(port).toStdString());
  }

  QJsonObject ReadJson(const QString& file) {
    QFile json(file);
    EXPECT_TRUE(json.open(QIODevice::ReadOnly)) << file.toStdString();
    return QJsonDocument::fromJson(json.readAll()).object();
  }

  // Where the runs' day's log goes: the test's own home.
  std::filesystem::path DayLogFolder() const {
    return config_.Root() / "home" / ".local" / "share" / "vk-n52" / "logs";
  }
  std::string DayLogText() const {
    std::string text;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(DayLogFolder(), error))
      text += test::ReadTextFile(file.path());
    return text;
  }

  // A few program blocks of data from 0x90000 on in an S-record file: it
  // leaves the rest of the flash empty, so it goes with --allow-partial.
  QString SmallImageFile(MemoryImage& image, int blocks = 8) {
    std::vector<std::uint8_t> data(static_cast<std::size_t>(blocks) * 1024);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13 + 1);
    test::WriteSRecordFile(TestFile("small.s19").toStdString(), 0x90000, data, image);
    return TestFile("small.s19");
  }

  test::ScopedConfigHome config_;
  std::map<int, std::unique_ptr<test::ReceiverProcess>> receivers_;
};

// The lines of `text` that start with one of `marks` after their time stamp,
// by the mark they start with.
std::vector<std::string> Marks(const std::string& text, const std::vector<std::string>& marks) {
  std::vector<std::string> found;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const std::string rest = line.substr(line.find(' ') + 1);
    for (const std::string& mark : marks)
      if (rest.starts_with(mark)) found.push_back(mark);
  }
  return found;
}

std::vector<std::uint32_t> DifferencesBelowTopBlock(const std::vector<std::uint8_t>& flash,
                                                    const MemoryImage& image) {
  return test::FlashDifferences(flash, image, MemoryImage::kFirstAddress, test::kTopBlockStart - 1);
}

// Through a link beyond the menu's sixteen ports: COM40 opens where it leads.
TEST_F(UpdateOverPtyTest, OnePortCompletesWithTheCarriedImageInTheFlashAndBothLogs) {
  StartReceiver(1);
  config_.LinkPort(40, receivers_[1]->Terminal());

  const test::ProgramRun run =
      test::RunCli({"update", "--port", "COM40", "--log", TestFile("run.log")});

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.FirstLineOfOut(), "COM40: Completed.");
  const std::string log = test::ReadTextFile(TestFile("run.log").toStdString());
  // The window's header first, with the port's device; its outcome last.
  const std::string stamp = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} )";
  EXPECT_TRUE(std::regex_search(
      log, std::regex("^" + stamp + "COM40: ==== update - vk-n52 2\\.60\n" + stamp +
                      "COM40: image: Test image for the simulated receiver, sum [0-9A-F]+\n" +
                      stamp + "COM40: port: COM40 -> " + receivers_[1]->Terminal() + "\n")))
      << log;
  EXPECT_NE(log.find(" COM40          switching to loader  at 57600 bit/s\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find(" COM40: exchange: program block "), std::string::npos) << log;
  EXPECT_TRUE(std::regex_search(
      log, std::regex(stamp + "COM40: outcome: Completed\\. after 0:0\\d\n" + stamp +
                      "COM40          ended                Completed\\.\n$")))
      << log;
  // The day's log has the run in the window's words.
  const std::string day = DayLogText();
  for (const std::string& line : std::vector<std::string>{
           "==== update - vk-n52 2.60\n", "port: COM40 -> " + receivers_[1]->Terminal() + "\n",
           "step: Finishing\n", "outcome: Completed. after 0:0"})
    EXPECT_NE(day.find(line), std::string::npos) << line << " in\n" << day;
  // Not a terminal: one progress line per phase, and one at each tenth of the blocks.
  EXPECT_NE(run.err.find("COM40          identifying          at 9600 bit/s"), std::string::npos)
      << run.err;
  for (const char* tenth : {" 10%", " 50%", " 90%"})
    EXPECT_NE(run.err.find(tenth), std::string::npos) << tenth << " in\n" << run.err;
  EXPECT_EQ(DifferencesBelowTopBlock(StopAndReadFlash(1), test::EmbeddedImage()),
            std::vector<std::uint32_t>{});
}

TEST_F(UpdateOverPtyTest, ImageFileMadeBySrecCatIsWhatTheFlashHolds) {
  const QString srec_cat = QStandardPaths::findExecutable("srec_cat");
  if (srec_cat.isEmpty()) GTEST_SKIP() << "srec_cat (package srecord) is not installed";
  constexpr std::uint32_t kAt = 0x90010;
  std::vector<std::uint8_t> data(3000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7 + 3);
  {
    std::ofstream out(TestFile("data.bin").toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
  }
  QProcess convert;
  convert.start(srec_cat, {TestFile("data.bin"), "-binary", "-offset", QString::number(kAt), "-o",
                           TestFile("data.s19"), "-motorola", "-address-length=3"});
  ASSERT_TRUE(convert.waitForFinished(10000) && convert.exitCode() == 0)
      << convert.readAllStandardError().toStdString();
  MemoryImage expected;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const auto address = static_cast<int>(kAt + i);
    expected.Store(address / MemoryImage::kLineSize, address % MemoryImage::kLineSize, data[i]);
  }
  StartReceiver(2);

  const test::ProgramRun run = test::RunCli(
      {"update", "--port", "COM2", "--image", TestFile("data.s19"), "--allow-partial"});

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.FirstLineOfOut(), "COM2: Completed.");
  EXPECT_EQ(DifferencesBelowTopBlock(StopAndReadFlash(2), expected), std::vector<std::uint32_t>{});
}

struct OutcomeRow {
  const char* name;
  QStringList faults;  // of the receiver; empty name list: no receiver at all
  bool receiver = true;
  int exit_code;
  const char* first_line;
  const char* outcome;  // JSON key
  const char* words;    // in the cause printed below the first line
  bool small_image = false;
};

// Each row in its own vk-n52 and its own receiver, all at once: the silent
// receiver takes the whole speed search and both loader tries (about 22 s).
// Every failure is explained once, in the window's words where the window has
// them, and sends the user to a command, never to the window's Start button.
TEST_F(UpdateOverPtyTest, EachWayARunEndsHasItsStatusAndText) {
  MemoryImage small;
  const QString small_file = SmallImageFile(small, 1);
  const std::vector<OutcomeRow> rows = {
      {"silent receiver",
       {"--silent"},
       true,
       5,
       "COM2: Error-01",
       "error-01",
       "Nothing answered on COM2 (/dev/pts/"},
      {"receiver of another region",
       {"--region", "re"},
       true,
       6,
       "COM3: Region error",
       "region-error",
       "Nothing was erased."},
      {"first block refused ten times",
       {"--refuse", "1:10"},
       true,
       7,
       "COM4: Error-00",
       "error-00",
       "switching it to its flash loader"},
      {"unplugged after three packets",
       {"--unplug-after", "3"},
       true,
       7,
       "COM5: Error-00",
       "error-00",
       "went away during the run"},
      {"no device behind the port",
       {},
       false,
       4,
       "COM9: The port could not be opened.",
       "port-not-opened",
       "COM9 leads to no device"},
      // One block: the erase is packet 0, the block 1, the finish 2.
      {"finish never acknowledged",
       {"--refuse", "2:10"},
       true,
       7,
       "COM6: Error-00",
       "error-00",
       "Every block was written and accepted on COM6 (/dev/pts/",
       true},
  };
  std::vector<std::unique_ptr<test::CliProcess>> runs;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const QString port = QString::fromStdString(std::string(rows[index].first_line).substr(0, 4));
    if (rows[index].receiver) StartReceiver(port.mid(3).toInt(), rows[index].faults);
    runs.push_back(std::make_unique<test::CliProcess>());
    QStringList arguments = {"update", "--port", port, "--json",
                             TestFile(port.toStdString() + ".json")};
    if (rows[index].small_image) arguments << "--image" << small_file << "--allow-partial";
    runs.back()->Start(arguments);
  }
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const OutcomeRow& row = rows[index];
    SCOPED_TRACE(row.name);
    const test::ProgramRun run = runs[index]->Finish(60s);
    const std::string port = std::string(row.first_line).substr(0, 4);
    EXPECT_EQ(run.exit_code, row.exit_code) << run.out << run.err;
    EXPECT_EQ(run.FirstLineOfOut(), row.first_line);
    EXPECT_NE(run.out.find(row.words), std::string::npos) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 2) << run.out;
    for (const char* window_words : {"press Start", "port menu"})
      EXPECT_EQ(run.out.find(window_words), std::string::npos) << run.out;
    const QJsonObject report = ReadJson(TestFile(port + ".json"))["ports"].toArray()[0].toObject();
    EXPECT_EQ(report["outcome"].toString().toStdString(), row.outcome);
    EXPECT_EQ(report["exit_status"].toInt(), row.exit_code);
  }
  const QJsonObject refused = ReadJson(TestFile("COM4.json"))["ports"].toArray()[0].toObject();
  EXPECT_EQ(refused["region_answer"].toString(), "OK");
  EXPECT_EQ(refused["blocks_programmed"].toInt(), 0);
  EXPECT_EQ(refused["refused_blocks"].toArray()[0].toObject()["attempts"].toInt(), 10);
  const QJsonObject other_region = ReadJson(TestFile("COM3.json"))["ports"].toArray()[0].toObject();
  EXPECT_EQ(other_region["region_answer"].toString(), "RE");
  const QJsonObject unplugged = ReadJson(TestFile("COM5.json"))["ports"].toArray()[0].toObject();
  EXPECT_NE(unplugged["cause"].toString().toStdString().find(
                "Plug it back in and run vk-n52 update: the update resumes"),
            std::string::npos);
}

// Three good receivers and a silent one: the silent one holds its own port
// through the whole speed search and both loader tries, and the three others
// finish long before it.
TEST_F(UpdateOverPtyTest, FourPortsAtOnceOneSilent) {
  for (int port : {1, 2, 4}) StartReceiver(port);
  StartReceiver(3, {"--silent"});
  // The fourth by its device path rather than its COM name.
  const QString fourth = QString::fromStdString(receivers_[4]->Terminal());

  const test::ProgramRun run =
      test::RunCli({"update", "--port", "COM1", "--port", "COM2", "--port", "COM3", "--port",
                    fourth, "--json", TestFile("report.json")});

  EXPECT_EQ(run.exit_code, 5) << run.out << run.err;
  EXPECT_NE(run.out.find("COM1: Completed.\nCOM2: Completed.\nCOM3: Error-01\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(fourth.toStdString() + ": Completed.\n"), std::string::npos) << run.out;
  const std::string table = run.out.substr(run.out.find("PORT "));
  for (const std::string& row :
       std::vector<std::string>{"\nCOM1 ", "\nCOM2 ", "\nCOM3 ", "\n" + fourth.toStdString()})
    EXPECT_NE(table.find(row), std::string::npos) << table;
  EXPECT_NE(table.find("Error-01"), std::string::npos) << table;

  const QJsonObject json = ReadJson(TestFile("report.json"));
  EXPECT_EQ(json["exit_status"].toInt(), 5);
  const QJsonArray ports = json["ports"].toArray();
  ASSERT_EQ(ports.size(), 4);
  const int silent_ms = ports[2].toObject()["duration_ms"].toInt();
  EXPECT_EQ(ports[2].toObject()["outcome"].toString(), "error-01");
  EXPECT_EQ(ports[2].toObject()["bytes_received"].toInt(), 0);
  for (int index : {0, 1, 3}) {
    const QJsonObject port = ports[index].toObject();
    SCOPED_TRACE(port["port"].toString().toStdString());
    EXPECT_EQ(port["outcome"].toString(), "completed");
    EXPECT_EQ(port["speed"].toInt(), 57600);
    EXPECT_EQ(port["blocks_programmed"].toInt(), port["blocks"].toInt());
    EXPECT_GT(port["bytes_sent"].toInt(), 500000);
    EXPECT_LT(port["duration_ms"].toInt() * 4, silent_ms);
  }
  for (int port : {1, 2, 4}) {
    SCOPED_TRACE(port);
    EXPECT_EQ(DifferencesBelowTopBlock(StopAndReadFlash(port), test::EmbeddedImage()),
              std::vector<std::uint32_t>{});
  }
  // The day's log holds each port's run whole, one after another, though
  // they ran at the same time.
  const std::vector<std::string> marks = Marks(DayLogText(), {"==== ", "outcome: "});
  EXPECT_EQ(marks, (std::vector<std::string>{"==== ", "outcome: ", "==== ", "outcome: ", "==== ",
                                             "outcome: ", "==== ", "outcome: "}));
}

struct StopRow {
  const char* name;
  int port;
  QStringList faults;  // of the receiver
  int signal;          // sent once standard error shows `stop_when`
  const char* stop_when;
  const char* state;  // what the receiver was left in
  const char* next;   // the command printed, before " --image FILE --allow-partial"
  bool resumes;       // the printed command completes the update
};

// A stop lets the exchange under way end, sends nothing more, closes the
// port and says what each receiver was left in and what to run next; the
// --log ends the port with it too. The command it prints goes on from there.
TEST_F(UpdateOverPtyTest, ASignalStopsEachPortBetweenExchangesAndSaysWhatToRunNext) {
  const std::vector<StopRow> rows = {
      // Answers come late, so programming lasts long enough to be stopped.
      {"Ctrl-C while programming",
       5,
       {"--late", "150"},
       SIGINT,
       "programming",
       "The receiver waits in its flash loader with its flash erased",
       "vk-n52 update --loader-only --port COM5",
       true},
      {"SIGTERM while a silent receiver is searched",
       6,
       {"--silent"},
       SIGTERM,
       "identifying",
       "Nothing was erased or written: the receiver is as it was.",
       "vk-n52 update --port COM6",
       false},
  };
  MemoryImage image;
  const QString image_file = SmallImageFile(image);
  for (const StopRow& row : rows) {
    SCOPED_TRACE(row.name);
    StartReceiver(row.port, row.faults);
    const QString port = "COM" + QString::number(row.port);
    const QString log = TestFile(port.toStdString() + ".log");
    test::CliProcess cli;
    cli.Start({"update", "--port", port, "--image", image_file, "--allow-partial", "--log", log,
               "--json", TestFile("stopped.json")});
    ASSERT_TRUE(cli.AwaitError(row.stop_when)) << cli.Finish(1s).err;
    cli.Signal(row.signal);
    const test::ProgramRun run = cli.Finish(30s);

    EXPECT_EQ(run.exit_code, 13) << run.out << run.err;
    EXPECT_EQ(run.FirstLineOfOut(), port.toStdString() + ": Stopped by the user.");
    const std::string next =
        std::string(row.next) + " --image " + image_file.toStdString() + " --allow-partial";
    EXPECT_NE(run.out.find(row.state), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Next: " + next + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("vk-n52: stopping each port after its current exchange"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ReadJson(TestFile("stopped.json"))["ports"].toArray()[0].toObject()["outcome"],
              "stopped");
    const std::string log_text = test::ReadTextFile(log.toStdString());
    EXPECT_NE(log_text.find(": outcome: Stopped by the user. after "), std::string::npos)
        << log_text;
    EXPECT_NE(log_text.find(": cause: Stopped while "), std::string::npos) << log_text;
    if (!row.resumes) continue;

    QStringList resume = QString::fromStdString(next).split(' ').mid(1);
    const test::ProgramRun resumed = test::RunCli(resume);
    EXPECT_EQ(resumed.exit_code, 0) << resumed.out << resumed.err;
    EXPECT_EQ(test::FlashDifferences(StopAndReadFlash(row.port), image, 0x90000, 0x91FFF),
              std::vector<std::uint32_t>{});
  }
}

// A --json or --log file that cannot be opened ends the run at once, with the
// system's reason, before a byte goes to the receiver.
TEST_F(UpdateOverPtyTest, OutputFilesThatDoNotOpenEndTheRunBeforeAnythingIsSent) {
  StartReceiver(8);
  const std::string missing_folder = (config_.Root() / "no" / "such").string();
  const struct {
    const char* name;
    QStringList options;
    std::string error;
  } rows[] = {
      {"report in a missing folder",
       {"--json", QString::fromStdString(missing_folder + "/r.json")},
       "vk-n52: cannot write the report " + missing_folder + "/r.json: No such file or directory"},
      {"log that is a folder",
       {"--log", QString::fromStdString(config_.Root().string())},
       "vk-n52: cannot write the log " + config_.Root().string() + ": Is a directory"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const test::ProgramRun run =
        test::RunCli(QStringList{"update", "--port", "COM8"} + row.options);
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_EQ(run.err, row.error + "\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(receivers_[8]->Output().find("<- "), std::string::npos) << receivers_[8]->Output();
}

// The update completes; a log that lost lines gives a status of its own, and
// --no-log leaves the day's log alone.
TEST_F(UpdateOverPtyTest, ALogThatCannotBeWrittenHasAStatusOfItsOwn) {
  const std::filesystem::path local = config_.Root() / "home" / ".local";
  const struct {
    const char* name;
    QStringList options;
    bool day_log_folder_blocked;
    int exit_code;
    const char* error;  // on standard error; empty: none
  } rows[] = {
      {"--log to a full device",
       {"--log", "/dev/full"},
       false,
       14,
       "vk-n52: cannot write the log /dev/full: No space left on device\n"},
      {"day's log folder blocked",
       {},
       true,
       14,
       "vk-n52: the day's log is incomplete: cannot create the log folder "},
      {"--no-log", {"--no-log"}, true, 0, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(local);
    std::filesystem::create_directories(local.parent_path());
    if (row.day_log_folder_blocked) std::ofstream(local) << "a file where a folder goes";
    StartReceiver(1);  // a fresh one each time
    const test::ProgramRun run =
        test::RunCli(QStringList{"update", "--port", "COM1"} + row.options);
    EXPECT_EQ(run.exit_code, row.exit_code) << run.out << run.err;
    EXPECT_EQ(run.FirstLineOfOut(), "COM1: Completed.");
    const std::size_t error = run.err.find("vk-n52: ");
    EXPECT_EQ(
        error == std::string::npos ? std::string() : run.err.substr(error, std::strlen(row.error)),
        row.error)
        << run.err;
  }
}

// The flash is erased whole before it is programmed, so a file that leaves
// empty a block the carried firmware fills is refused before a byte is sent,
// with the sentence the window asks, unless --allow-partial is given.
TEST_F(UpdateOverPtyTest, APartialImageIsWrittenOnlyWithAllowPartial) {
  MemoryImage small;
  const QString small_file = SmallImageFile(small);
  const QString whole_file = TestFile("whole.s19");
  test::WriteCarriedFirmware(whole_file.toStdString());
  const std::string refusal =
      "vk-n52: small.s19 fills 8 of the 508 blocks, 0x90000-0x91FFF. The other 500 blocks will "
      "be left erased: the receiver will not start from them. Write it anyway? Not written; add "
      "--allow-partial to write it.";
  const struct {
    const char* name;
    QStringList options;
    int exit_code;
    std::string refusal;         // the first line on standard error; empty: none
    const MemoryImage* written;  // what the flash holds after; nullptr: nothing was sent
  } rows[] = {
      {"a partial file", {"--image", small_file}, 15, refusal, nullptr},
      {"a partial file for a receiver in its loader",
       {"--loader-only", "--image", small_file},
       15,
       refusal,
       nullptr},
      {"a partial file with --allow-partial",
       {"--image", small_file, "--allow-partial"},
       0,
       "",
       &small},
      {"the whole firmware as a file", {"--image", whole_file}, 0, "", &test::EmbeddedImage()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    StartReceiver(1,
                  row.options.contains("--loader-only") ? QStringList{"--loader"} : QStringList{});
    const test::ProgramRun run =
        test::RunCli(QStringList{"update", "--port", "COM1", "--no-log"} + row.options);

    EXPECT_EQ(run.exit_code, row.exit_code) << run.out << run.err;
    if (!row.refusal.empty()) {
      EXPECT_EQ(run.err, row.refusal + "\n");
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(receivers_[1]->Output().find("<- "), std::string::npos) << receivers_[1]->Output();
    } else {
      EXPECT_EQ(run.FirstLineOfOut(), "COM1: Completed.");
    }
    const std::vector<std::uint8_t> flash = StopAndReadFlash(1);
    if (row.written) {
      EXPECT_EQ(DifferencesBelowTopBlock(flash, *row.written), std::vector<std::uint32_t>{});
    }
  }
}

// The receiver's bytes before its reply to the first program packet: the
// identification reply (17), the reply to the loader switch (13) and the
// erase packet's echo and answer (1036). Packet 0 is the erase, 1 the first
// block.
constexpr long kFirstBlockReply = 17 + 13 + 1036;

struct LineFaultRow {
  const char* name;
  int port;
  QStringList faults;  // of the receiver
};

QString Number(long value) { return QString::number(value); }

// At 57600 bit/s with each byte on the line at its time, a resend that went
// out while the rest of a garbled or late reply was still coming collided
// with it, every time. Each resend waits for a quiet line first: every run
// completes with the image in the flash. All rows at once, so the 8 s late
// answer bounds the time (about 20 s).
TEST_F(UpdateOverPtyTest, LineFaultsAtLineSpeedEndCompletedWithTheImageInTheFlash) {
  MemoryImage image;
  const QString image_file = SmallImageFile(image, 4);
  const std::vector<LineFaultRow> rows = {
      {"one stray byte in a block's echo", 1, {"--insert-bytes", Number(kFirstBlockReply + 500)}},
      {"three noise bytes", 2, {"--insert-bytes", Number(kFirstBlockReply + 700) + ":3"}},
      {"one byte of a block's echo lost", 3, {"--drop-byte", Number(kFirstBlockReply + 300)}},
      {"a block answered 3 s late", 4, {"--late-packet", "1:3000"}},
      {"a block answered 8 s late", 5, {"--late-packet", "1:8000"}},
  };
  std::vector<std::unique_ptr<test::CliProcess>> runs;
  for (const LineFaultRow& row : rows) {
    StartReceiver(row.port, row.faults, "--byte-by-byte");
    const QString port = "COM" + Number(row.port);
    runs.push_back(std::make_unique<test::CliProcess>());
    runs.back()->Start({"update", "--port", port, "--image", image_file, "--allow-partial",
                        "--no-log", "--log", TestFile(port.toStdString() + ".log")});
  }
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const LineFaultRow& row = rows[index];
    SCOPED_TRACE(row.name);
    const std::string port = "COM" + std::to_string(row.port);
    const test::ProgramRun run = runs[index]->Finish(60s);
    EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
    EXPECT_EQ(run.FirstLineOfOut(), port + ": Completed.");
    // The fault struck: the first block went out again.
    const std::string log = test::ReadTextFile(TestFile(port + ".log").toStdString());
    EXPECT_NE(log.find(port + ": retry 2: program block 0x90000 "), std::string::npos) << log;
    EXPECT_EQ(DifferencesBelowTopBlock(StopAndReadFlash(row.port), image),
              std::vector<std::uint32_t>{});
  }
}

// A run killed halfway through a block leaves the receiver in its loader,
// still echoing the cut packet when the next run opens the port: those
// bytes must not pass for an answer. The rerun, started at once, completes.
TEST_F(UpdateOverPtyTest, ARerunRightAfterAKilledRunCompletes) {
  MemoryImage image;
  const QString image_file = SmallImageFile(image, 16);
  StartReceiver(6, {}, "--byte-by-byte");
  const QStringList update = {"update",   "--port",          "COM6",    "--image",
                              image_file, "--allow-partial", "--no-log"};
  test::CliProcess killed;
  killed.Start(update);
  ASSERT_TRUE(killed.AwaitError("programming")) << killed.Finish(1s).err;
  killed.Signal(SIGKILL);
  EXPECT_EQ(killed.Finish(5s).exit_code, -1);

  const test::ProgramRun rerun = test::RunCli(update);

  EXPECT_EQ(rerun.exit_code, 0) << rerun.out << rerun.err;
  EXPECT_EQ(rerun.FirstLineOfOut(), "COM6: Completed.");
  EXPECT_EQ(DifferencesBelowTopBlock(StopAndReadFlash(6), image), std::vector<std::uint32_t>{});
}

}  // namespace
}  // namespace vk
