// vk-n52 update against vk-n52-receiver on pseudo-terminals: the flash it
// leaves, the outcome and exit status of each way a run can end, and several
// receivers at once.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <fstream>
#include <map>
#include <memory>

#include "tests/cli/CliTestSupport.h"
#include "tests/port/PtyTestSupport.h"

namespace vk {
namespace {

using namespace std::chrono_literals;

class UpdateOverPtyTest : public ::testing::Test {
 protected:
  UpdateOverPtyTest() { test::EnsureQtApplication(); }

  // Unpaced, so that a whole update takes about a second.
  void StartReceiver(int port, const QStringList& faults = {}) {
    auto& receiver = receivers_[port];
    receiver = std::make_unique<test::ReceiverProcess>();
    const QStringList arguments =
        QStringList{"--port", QString::number(port), "--unpaced", "--flash-out", FlashFile(port)} +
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

  test::ScopedConfigHome config_;
  std::map<int, std::unique_ptr<test::ReceiverProcess>> receivers_;
};

std::vector<std::uint32_t> DifferencesBelowTopBlock(const std::vector<std::uint8_t>& flash,
                                                    const MemoryImage& image) {
  return test::FlashDifferences(flash, image, MemoryImage::kFirstAddress, test::kTopBlockStart - 1);
}

TEST_F(UpdateOverPtyTest, OnePortCompletesWithTheCarriedImageInTheFlash) {
  StartReceiver(1);

  const test::ProgramRun run =
      test::RunCli({"update", "--port", "COM1", "--log", TestFile("run.log")});

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.FirstLineOfOut(), "COM1: Completed.");
  const std::vector<std::uint8_t> log = test::ReadBinaryFile(TestFile("run.log").toStdString());
  const std::string log_text(log.begin(), log.end());
  EXPECT_NE(log_text.find(" COM1           switching to loader  at 57600 bit/s\n"),
            std::string::npos)
      << log_text;
  EXPECT_NE(log_text.find(" COM1           ended                Completed.\n"), std::string::npos)
      << log_text;
  // Not a terminal: one progress line per phase, ending with the outcome.
  EXPECT_NE(run.err.find("COM1           identifying          at 9600 bit/s"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("programming"), std::string::npos) << run.err;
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

  const test::ProgramRun run =
      test::RunCli({"update", "--port", "COM2", "--image", TestFile("data.s19")});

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
};

// Each row in its own vk-n52 and its own receiver, all at once: the silent
// receiver takes the whole speed search and both loader tries (about 22 s).
TEST_F(UpdateOverPtyTest, EachWayARunEndsHasItsStatusAndText) {
  const std::vector<OutcomeRow> rows = {
      {"silent receiver", {"--silent"}, true, 5, "COM2: Error-01", "error-01", "answered at none"},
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
  };
  std::vector<std::unique_ptr<test::CliProcess>> runs;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const QString port = QString::fromStdString(std::string(rows[index].first_line).substr(0, 4));
    if (rows[index].receiver) StartReceiver(port.mid(3).toInt(), rows[index].faults);
    runs.push_back(std::make_unique<test::CliProcess>());
    runs.back()->Start(
        {"update", "--port", port, "--json", TestFile(port.toStdString() + ".json")});
  }
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const OutcomeRow& row = rows[index];
    SCOPED_TRACE(row.name);
    const test::ProgramRun run = runs[index]->Finish(60s);
    const std::string port = std::string(row.first_line).substr(0, 4);
    EXPECT_EQ(run.exit_code, row.exit_code) << run.out << run.err;
    EXPECT_EQ(run.FirstLineOfOut(), row.first_line);
    EXPECT_NE(run.out.find(row.words), std::string::npos) << run.out;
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
}

}  // namespace
}  // namespace vk
