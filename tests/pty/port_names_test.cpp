/*
 * Checks how COM numbers map to device paths. It covers the order given to the system's serial
 * devices and where the ports folder lives. It checks that a COMn link in that folder overrides
 * the order. It also checks how QtSerialPort behaves when the number leads to no usable terminal.
 * Each test that touches the environment holds a ScopedConfigHome, so its variables and links
 * vanish with it.
 */
#include <gtest/gtest.h>

#include <QSerialPortInfo>
#include <fstream>

#include "link/platform/PortNames.h"
#include "link/platform/QtSerialPort.h"
#include "tests/pty/PtyTestSupport.h"

namespace vk {
namespace {

using test::ScopedConfigHome;

struct OrderCase {
  const char* name;
  std::vector<std::string> reported;
  std::vector<std::string> expected;

  // Lets gtest print a failing row by its name rather than as raw bytes.
  friend void PrintTo(const OrderCase& row, std::ostream* out) { *out << row.name; }
};

class OrderSerialDevicesTest : public ::testing::TestWithParam<OrderCase> {};

// As the rows show: ttyUSB comes before ttyACM before the rest, and numbers compare as numbers
// (USB2 before USB10). The rest sort by name, then number, and a duplicate appears once.
TEST_P(OrderSerialDevicesTest, PutsDevicesInPortNumberOrder) {
  EXPECT_EQ(OrderSerialDevices(GetParam().reported), GetParam().expected);
}

// The lambda names each instance after its row, so row names must be unique and valid as
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderSerialDevicesTest,
    ::testing::Values(
        OrderCase{"UsbThenAcmThenOthers",
                  {"/dev/ttyS0", "/dev/ttyACM0", "/dev/ttyUSB1", "/dev/ttyUSB0"},
                  {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0", "/dev/ttyS0"}},
        OrderCase{"NumbersCompareAsNumbers",
                  {"/dev/ttyUSB10", "/dev/ttyUSB2", "/dev/ttyACM11", "/dev/ttyACM9"},
                  {"/dev/ttyUSB2", "/dev/ttyUSB10", "/dev/ttyACM9", "/dev/ttyACM11"}},
        OrderCase{"OthersByNameThenNumber",
                  {"/dev/ttyS10", "/dev/ttyAMA0", "/dev/ttyS2", "/dev/rfcomm0"},
                  {"/dev/rfcomm0", "/dev/ttyAMA0", "/dev/ttyS2", "/dev/ttyS10"}},
        OrderCase{"DuplicatesReportedOnce", {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"/dev/ttyUSB0"}},
        OrderCase{"NothingReported", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PortsFolderTest, FollowsConfigHomeAndFallsBackToDotConfig) {
  ScopedConfigHome config;
  EXPECT_EQ(PortsFolder(), config.Root() / "vk-n52" / "ports");

  // An empty or relative XDG_CONFIG_HOME is not used, and the folder falls back to HOME/.config,
  // here root/home/.config; ScopedConfigHome's destructor undoes the setenv.
  for (const char* unusable : {"", "relative/config"}) {
    SCOPED_TRACE(unusable);
    ::setenv("XDG_CONFIG_HOME", unusable, 1);
    EXPECT_EQ(PortsFolder(), config.Root() / "home" / ".config" / "vk-n52" / "ports");
  }
}

TEST(DeviceForPortTest, NumbersOutsideTheMenuNameNoDevice) {
  ScopedConfigHome config;
  // The numbers run from COM1 to COM16, so 0, 17 and negatives name nothing even without any link.
  for (int number : {-1, 0, 17, 100}) EXPECT_EQ(DeviceForPort(number), std::nullopt) << number;
}

TEST(DeviceForPortTest, LinkInPortsFolderWinsAndIsResolved) {
  ScopedConfigHome config;
  const std::filesystem::path device = config.Root() / "device";
  // canonical needs the target to exist, hence the one-byte file.
  std::ofstream(device).put('x');
  // COM1 would otherwise be the first device the system reports.
  config.LinkPort(1, device);
  config.LinkPort(16, device);

  // The link is followed to its real path, so the expected value is the canonical path, not the
  // link.
  EXPECT_EQ(DeviceForPort(1), std::filesystem::canonical(device).string());
  EXPECT_EQ(DeviceForPort(16), std::filesystem::canonical(device).string());
}

TEST(DeviceForPortTest, LinkWhoseTargetIsGoneNamesNoDevice) {
  ScopedConfigHome config;
  config.LinkPort(1, config.Root() / "unplugged");
  // A dangling link does not fall back to the system's device list; the number names nothing.
  EXPECT_EQ(DeviceForPort(1), std::nullopt);
}

TEST(DeviceForPortTest, WithoutLinkTheSystemsDevicesCountFromOne) {
  ScopedConfigHome config;
  // Expected values come from this machine's own devices, ordered as above, so the test holds on
  // any host: COMn is the n-th entry, and numbers past the end give nullopt.
  const std::vector<std::string> reported = [] {
    std::vector<std::string> locations;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
      locations.push_back(info.systemLocation().toStdString());
    return OrderSerialDevices(locations);
  }();
  for (int number = 1; number <= 16; ++number) {
    const auto expected = static_cast<std::size_t>(number) <= reported.size()
                              ? std::optional<std::string>(reported[number - 1])
                              : std::nullopt;
    EXPECT_EQ(DeviceForPort(number), expected) << "COM" << number;
  }
}

TEST(QtSerialPortOpenTest, PortWithoutDeviceFailsCleanly) {
  test::EnsureQtApplication();
  ScopedConfigHome config;
  // The link dangles, so Open fails, and each later call answers as a closed port would.
  config.LinkPort(3, config.Root() / "unplugged");
  QtSerialPort port;
  port.SetPortName("COM3");

  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.IsOpen());
  const Bytes command{'Q', 'Z'};
  EXPECT_FALSE(port.Write(command));
  EXPECT_EQ(port.BytesWaiting(), 0);
  EXPECT_TRUE(port.ReadAll().empty());
  port.Close();  // closing a port that never opened does nothing
  EXPECT_FALSE(port.IsOpen());
}

TEST(QtSerialPortOpenTest, LinkToSomethingThatIsNoTerminalFailsToOpen) {
  test::EnsureQtApplication();
  ScopedConfigHome config;
  const std::filesystem::path not_a_terminal = config.Root() / "plain-file";
  // The target exists but is a plain file, so opening it as a serial line fails.
  std::ofstream(not_a_terminal) << "not a serial line";
  config.LinkPort(2, not_a_terminal);
  QtSerialPort port;
  port.SetPortName("COM2");

  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.IsOpen());
}

}  // namespace
}  // namespace vk
