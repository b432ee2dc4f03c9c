// Erase, program and finish of the embedded image through an engine built
// from the real serial port and clock, against vk-n52-receiver on a
// pseudo-terminal.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "port/PlatformEngine.h"
#include "tests/port/PtyTestSupport.h"

namespace vk {
namespace {

using namespace std::chrono_literals;

constexpr int kPort = 9;
constexpr std::uint32_t kTopBlockStart = 0xFF000;

std::uint8_t ImageByte(std::uint32_t address) {
  const int line = static_cast<int>(address / MemoryImage::kLineSize);
  return test::EmbeddedImage().Cell(line, static_cast<int>(address % MemoryImage::kLineSize));
}

class LoaderOverPtyTest : public ::testing::Test {
 protected:
  LoaderOverPtyTest() { test::EnsureQtApplication(); }

  bool StartReceiver(QStringList extra) {
    const QStringList arguments =
        QStringList{"--port", QString::number(kPort), "--loader", "--flash-out", FlashFile()} +
        extra;
    return receiver_.Start(arguments);
  }

  QString FlashFile() const {
    return QString::fromStdString((config_.Root() / "flash.bin").string());
  }

  // Stops the receiver and reads the flash it wrote at exit.
  std::vector<std::uint8_t> ReceiverFlash() {
    EXPECT_EQ(receiver_.Stop(), 0) << receiver_.Output();
    std::ifstream in(FlashFile().toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  test::ScopedConfigHome config_;
  test::ReceiverProcess receiver_;
  UpdateEvents unwatched_;
  PlatformEngine engine_{
      {.link = {.port = MenuPortName(kPort), .speed = LineSpeed::k57600}, .service_code = {}},
      test::EmbeddedImage(),
      unwatched_};
  FlashProgrammer& flash_ = engine_.Flash();
  SerialPort& port_ = engine_.Link().Port();
  ReplyTimer& timer_ = engine_.Link().Timer();
};

TEST_F(LoaderOverPtyTest, UpdateLeavesTheEmbeddedImageInTheReceiversFlash) {
  ASSERT_TRUE(StartReceiver({"--unpaced"})) << receiver_.Output();

  EXPECT_EQ(engine_.Run().RunUpdate(LinkMode::kLoaderOnly), Outcome::kCompleted);
  EXPECT_FALSE(port_.IsOpen());

  const std::vector<std::uint8_t> flash = ReceiverFlash();
  ASSERT_EQ(flash.size(), std::size_t{MemoryImage::kLastAddress - MemoryImage::kFirstAddress + 1});
  int differences = 0;
  for (std::uint32_t address = MemoryImage::kFirstAddress; address < kTopBlockStart; ++address) {
    const std::uint8_t held = flash[address - MemoryImage::kFirstAddress];
    if (held != ImageByte(address) && ++differences <= 5)
      ADD_FAILURE() << std::hex << "flash 0x" << address << " holds 0x" << int(held)
                    << ", the image 0x" << int(ImageByte(address));
  }
  EXPECT_EQ(differences, 0);
  EXPECT_NE(receiver_.Output().find("ED"), std::string::npos);
}

TEST_F(LoaderOverPtyTest, PacedEraseAndFinishAtTheSpeedTheWindowSelected) {
  ASSERT_TRUE(StartReceiver({"--speed", "38400"})) << receiver_.Output();
  engine_.Link().SetSpeed(LineSpeed::k38400);

  EXPECT_EQ(flash_.BootErase(), 4);
  EXPECT_EQ(flash_.BootFinish(), 2);
  EXPECT_EQ(port_.Speed(), LineSpeed::k38400);
  EXPECT_FALSE(port_.IsOpen());
}

TEST_F(LoaderOverPtyTest, UnpluggedReceiverEndsProgrammingAsAPortFailure) {
  // The erase packet and two program packets are accepted, then the cable goes.
  ASSERT_TRUE(StartReceiver({"--unpaced", "--unplug-after", "3"})) << receiver_.Output();

  EXPECT_EQ(flash_.BootErase(), 4);
  EXPECT_EQ(flash_.BootProgram(), -1);
  EXPECT_FALSE(port_.IsOpen());
  EXPECT_FALSE(timer_.IsArmed());
  EXPECT_EQ(receiver_.AwaitExit(3000ms), 0) << receiver_.Output();
}

// The loader-only fall-back after a run was killed at 57600 bit/s: the
// receiver's loader listens at 57600, and the port was left at that speed.
// The erase at 9600 goes unanswered; its last half must still leave at 9600,
// not at the 57600 that closing the port puts back, or the receiver takes it
// as the start of a packet and the erase at 57600 fails too.
TEST_F(LoaderOverPtyTest, RecoveryWorksWhateverSpeedThePortWasLeftAt) {
  ASSERT_TRUE(StartReceiver({"--speed", "57600"})) << receiver_.Output();
  test::LeaveLineAt(receiver_.Terminal(), 57600);

  engine_.Link().SetSpeed(LineSpeed::k9600);
  EXPECT_NE(flash_.BootErase(), 4);  // unanswered: the loader listens at 57600
  engine_.Link().SetSpeed(LineSpeed::k57600);
  EXPECT_EQ(flash_.BootErase(), 4) << receiver_.Output();
  EXPECT_EQ(flash_.BootFinish(), 2) << receiver_.Output();
}

// Two engines, each built and run in a thread of its own on its own port,
// update two receivers at the same time: nothing is shared between them.
TEST(EnginesInThreads, UpdateTwoReceiversAtOnce) {
  test::EnsureQtApplication();
  test::ScopedConfigHome config;
  const MemoryImage& image = test::EmbeddedImage();  // built before the threads read it
  constexpr int kPorts[] = {12, 13};
  test::ReceiverProcess receivers[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(receivers[i].Start({"--port", QString::number(kPorts[i]), "--loader", "--unpaced"}))
        << receivers[i].Output();
  }
  Outcome outcomes[2] = {Outcome::kNotRun, Outcome::kNotRun};
  std::thread threads[2];
  for (int i = 0; i < 2; ++i) {
    threads[i] = std::thread([&, i] {
      UpdateEvents unwatched;
      PlatformEngine engine({.link = {.port = MenuPortName(kPorts[i]), .speed = LineSpeed::k57600},
                             .service_code = {}},
                            image, unwatched);
      outcomes[i] = engine.Run().RunUpdate(LinkMode::kLoaderOnly);
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(outcomes[0], Outcome::kCompleted) << receivers[0].Output();
  EXPECT_EQ(outcomes[1], Outcome::kCompleted) << receivers[1].Output();
}

}  // namespace
}  // namespace vk
