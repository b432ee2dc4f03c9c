/*
 * Tests how COM numbers map to serial devices, with each test under a ScopedConfigHome.
 * OrderSerialDevices sorts and deduplicates the reported paths. PortsFolder follows
 * XDG_CONFIG_HOME. DeviceForPort and ResolvePort give a link in the ports folder precedence over
 * the numbered system devices. ReasonToSkip and NumberedSerialDevices read a fake /sys/class/tty
 * tree to drop consoles and built-in names that have no port. TakePortInventory and
 * FormatPortInventory report on every device and every port. SystemPort fails without opening when
 * a port leads nowhere usable.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "port/PortInventory.h"
#include "port/PortNames.h"
#include "port/SystemPort.h"
#include "sim/pty/PseudoTerminal.h"
#include "tests/port/PtyTestSupport.h"

namespace vk {
namespace {

using test::ScopedConfigHome;

// One table row: name is used both as the test's name and in failure output, reported is the input
// and expected is the sorted result.
struct OrderCase {
  const char* name;
  std::vector<std::string> reported;
  std::vector<std::string> expected;

  // Lets googletest print the row's name instead of dumping its bytes.
  friend void PrintTo(const OrderCase& row, std::ostream* out) { *out << row.name; }
};

class OrderSerialDevicesTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrderSerialDevicesTest, PutsDevicesInPortNumberOrder) {
  EXPECT_EQ(OrderSerialDevices(GetParam().reported), GetParam().expected);
}

// The rows fix the order: ttyUSB before ttyACM before all other names. The others are sorted by
// name and then by number, so rfcomm0 < ttyAMA0 < ttyS2 < ttyS10. Numbers compare as integers, so
// ttyUSB2 comes before ttyUSB10.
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

  for (const char* unusable : {"", "relative/config"}) {
    SCOPED_TRACE(unusable);
    ::setenv("XDG_CONFIG_HOME", unusable, 1);
    EXPECT_EQ(PortsFolder(), config.Root() / "home" / ".config" / "vk-n52" / "ports");
  }
}

TEST(DeviceForPortTest, NumbersOutsideTheMenuNameNoDevice) {
  ScopedConfigHome config;
  // Only numbers inside the menu range name a device; 0 and 17 are the first values past each end.
  for (int number : {-1, 0, 17, 100}) EXPECT_EQ(DeviceForPort(number), std::nullopt) << number;
}

TEST(DeviceForPortTest, LinkInPortsFolderWinsAndIsResolved) {
  ScopedConfigHome config;
  const std::filesystem::path device = config.Root() / "device";
  std::ofstream(device).put('x');
  // COM1 would otherwise be the first device the system reports.
  config.LinkPort(1, device);
  config.LinkPort(16, device);

  // The result is the link's target resolved with canonical, not the COMn link path itself.
  EXPECT_EQ(DeviceForPort(1), std::filesystem::canonical(device).string());
  EXPECT_EQ(DeviceForPort(16), std::filesystem::canonical(device).string());
}

TEST(DeviceForPortTest, LinkWhoseTargetIsGoneNamesNoDevice) {
  ScopedConfigHome config;
  config.LinkPort(1, config.Root() / "unplugged");
  // A dangling link does not fall back to a system device; the port names nothing.
  EXPECT_EQ(DeviceForPort(1), std::nullopt);
}

// Trace: COM1 takes the first device, /dev/ttyUSB0. COM2 is held by its dead link. COM3 takes the
// third device, /dev/ttyACM0, so /dev/ttyUSB1 gets no number. COM4 is past the list, so it has
// neither a device nor a link.
TEST(DeviceForPortTest, WithoutLinkTheNumberedDevicesCountFromOne) {
  ScopedConfigHome config;
  config.LinkPort(2, config.Root() / "linked");
  const std::vector<std::string> numbered = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0"};

  EXPECT_EQ(ResolvePort(1, numbered).device, "/dev/ttyUSB0");
  EXPECT_EQ(ResolvePort(1, numbered).link, "");
  // A link takes its number; the devices keep theirs.
  EXPECT_EQ(ResolvePort(2, numbered).device, std::nullopt);
  EXPECT_EQ(ResolvePort(2, numbered).link, (PortsFolder() / "COM2").string());
  EXPECT_EQ(ResolvePort(3, numbered).device, "/dev/ttyACM0");
  EXPECT_EQ(ResolvePort(4, numbered).device, std::nullopt);
  EXPECT_EQ(ResolvePort(4, numbered).link, "");
}

// A kernel terminal folder as /sys/class/tty shows it: the console list and
// the port type of each built-in port.
class TtyClassFixture {
 public:
  // The console folder is made up front so that Consoles can write console/active into it.
  explicit TtyClassFixture(const std::filesystem::path& root) : root_(root / "tty-class") {
    std::filesystem::create_directories(root_ / "console");
  }
  void Consoles(const std::string& active) const {
    std::ofstream(root_ / "console" / "active") << active << "\n";
  }
  void BuiltInPort(const std::string& name, int type) const {
    std::filesystem::create_directories(root_ / name);
    // A type of 0 marks a name with no serial port behind it.
    std::ofstream(root_ / name / "type") << type << "\n";
  }
  const std::filesystem::path& Root() const { return root_; }

 private:
  std::filesystem::path root_;
};

TEST(NumberedSerialDevicesTest, LeavesOutConsolesAndBuiltInNamesWithoutAPort) {
  ScopedConfigHome config;
  TtyClassFixture tty(config.Root());
  tty.Consoles("tty0 ttyS0");
  tty.BuiltInPort("ttyS0", 4);  // a 16550A, but the kernel's console
  tty.BuiltInPort("ttyS1", 4);  // a 16550A
  tty.BuiltInPort("ttyS2", 0);  // the kernel's name only
  const std::vector<std::string> listed = {"/dev/ttyS2", "/dev/ttyS1", "/dev/ttyS0", "/dev/ttyUSB0",
                                           "/dev/ttyS3"};

  // ttyS0 appears in console/active, so it is skipped even though it has a real port type.
  EXPECT_EQ(ReasonToSkip("/dev/ttyS0", tty.Root()), "the kernel console");
  EXPECT_EQ(ReasonToSkip("/dev/ttyS2", tty.Root()), "no serial port behind it");
  // Without a port type to read (no such entry), the device keeps its number.
  EXPECT_EQ(ReasonToSkip("/dev/ttyS3", tty.Root()), std::nullopt);
  // USB devices come first and keep their place; ttyS3 stays because no type entry exists for it.
  EXPECT_EQ(NumberedSerialDevices(listed, tty.Root()),
            (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyS1", "/dev/ttyS3"}));
}

TEST(PortInventoryTest, TellsForEachDeviceWhetherItOpensAndWhereEachPortLeads) {
  ScopedConfigHome config;
  TtyClassFixture tty(config.Root());
  tty.Consoles("ttyS0");
  sim::PseudoTerminal adapter;
  const std::vector<ListedDevice> listed = {
      {adapter.TerminalPath(), "USB serial adapter", "Maker", 0x0403, 0x6001, "A1B2"},
      {"/dev/ttyUSB97", "unplugged adapter", "", std::nullopt, std::nullopt, ""},
      {"/dev/ttyS0", "", "", std::nullopt, std::nullopt, ""}};

  // devices keeps the listed order; ports always has one entry for each of the 16 menu numbers.
  const PortInventory inventory = TakePortInventory(listed, tty.Root());

  ASSERT_EQ(inventory.devices.size(), 3u);
  EXPECT_EQ(inventory.devices[0].fault, std::nullopt);
  ASSERT_TRUE(inventory.devices[1].fault.has_value());
  EXPECT_EQ(inventory.devices[1].fault->kind, PortFaultKind::NoSuchDevice);
  EXPECT_EQ(inventory.devices[2].skipped, "the kernel console");
  EXPECT_EQ(inventory.devices[2].fault, std::nullopt);  // not even tried

  ASSERT_EQ(inventory.ports.size(), 16u);
  // /dev/ttyUSB97 takes COM1 because USB names sort first, even though it cannot be opened. ttyS0
  // is skipped, so COM3 has no device.
  EXPECT_EQ(inventory.ports[0].target.device, "/dev/ttyUSB97");  // USB adapters first
  EXPECT_EQ(inventory.ports[1].target.device, adapter.TerminalPath());
  EXPECT_EQ(inventory.ports[2].target.device, std::nullopt);

  const std::string text = FormatPortInventory(inventory);
  for (const std::string& expected :
       {adapter.TerminalPath() +
            "  USB serial adapter  Maker  0403:6001  serial A1B2  -- can be opened",
        std::string("/dev/ttyUSB97  unplugged adapter  -- cannot be opened: /dev/ttyUSB97, which "
                    "does not exist now"),
        std::string("/dev/ttyS0  -- no port number: the kernel console"),
        "COM2  " + adapter.TerminalPath(), std::string("COM3  no device")})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nnot in:\n" << text;
}

TEST(DeviceForPortTest, NoPortWithoutALinkOpensTheKernelConsole) {
  ScopedConfigHome config;
  // Reads the real machine's console list; where that file is missing, consoles stays empty and
  // the loop checks nothing.
  std::ifstream active(kTtyClassFolder / "console" / "active");
  std::vector<std::string> consoles;
  for (std::string name; active >> name;) consoles.push_back("/dev/" + name);
  for (int number = kFirstPortNumber; number <= kLastPortNumber; ++number)
    for (const std::string& console : consoles)
      EXPECT_NE(DeviceForPort(number), console) << PortName(number);
}

TEST(SystemPortOpenTest, PortWithoutDeviceFailsCleanly) {
  ScopedConfigHome config;
  config.LinkPort(3, config.Root() / "unplugged");
  SystemPort port;
  port.SetPortName("COM3");

  // COM3 is linked to a missing target, so Open fails. Every later call on the port then returns
  // empty or false.
  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.IsOpen());
  const Bytes command{'Q', 'Z'};
  EXPECT_FALSE(port.Write(command));
  EXPECT_EQ(port.BytesWaiting(), 0);
  EXPECT_TRUE(port.ReadAll().empty());
  port.Close();  // closing a port that never opened does nothing
  EXPECT_FALSE(port.IsOpen());
}

TEST(SystemPortOpenTest, LinkToSomethingThatIsNoTerminalFailsToOpen) {
  ScopedConfigHome config;
  const std::filesystem::path not_a_terminal = config.Root() / "plain-file";
  std::ofstream(not_a_terminal) << "not a serial line";
  config.LinkPort(2, not_a_terminal);
  SystemPort port;
  port.SetPortName("COM2");

  // The link's target exists but is a plain file, so opening it as a serial line fails.
  EXPECT_FALSE(port.Open());
  EXPECT_FALSE(port.IsOpen());
}

}  // namespace
}  // namespace vk
