/*
 * Tests PortLink, which puts a COMn link to a pseudo-terminal into the ports folder and takes it
 * away again when it goes out of scope or on Remove(). Every test runs under a ScopedConfigHome,
 * so PortsFolder() lies inside a scratch root. The tests check that the link is made and removed,
 * that any entry it did not make makes the constructor throw and is left alone, and that a link
 * into /dev/pts whose terminal is gone may be replaced.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "port/PortNames.h"
#include "sim/pty/PortLink.h"
#include "tests/port/PtyTestSupport.h"

namespace vk::sim {
namespace {

class PortLinkTest : public ::testing::Test {
 protected:
  std::filesystem::path Entry(int number) const {
    return PortsFolder() / ("COM" + std::to_string(number));
  }

  test::ScopedConfigHome config_;
  std::filesystem::path terminal_ = "/dev/pts/4242";
};

TEST_F(PortLinkTest, MakesTheFolderAndTheLinkAndRemovesItAtTheEnd) {
  {
    PortLink link(PortsFolder(), 4, terminal_);
    EXPECT_EQ(link.Path(), Entry(4));
    EXPECT_EQ(std::filesystem::read_symlink(Entry(4)), terminal_);
  }
  // symlink_status looks at the link itself, so a dangling link to terminal_ still counts as
  // existing here.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Entry(4))));
}

TEST_F(PortLinkTest, NeverReplacesAnEntryItDidNotMake) {
  const std::filesystem::path adapter = config_.Root() / "adapter";
  std::ofstream(adapter) << "x";
  config_.LinkPort(1, adapter);                  // a live link
  // Unlike port 5 below, this dead link leads outside /dev/pts, so it is not taken as stale.
  config_.LinkPort(2, config_.Root() / "gone");  // a dead link outside /dev/pts
  std::ofstream(Entry(3)) << "a file";           // not a link at all

  for (int number : {1, 2, 3}) {
    EXPECT_THROW(PortLink(PortsFolder(), number, terminal_), std::runtime_error) << number;
  }
  EXPECT_EQ(std::filesystem::read_symlink(Entry(1)), adapter);
  EXPECT_EQ(std::filesystem::read_symlink(Entry(2)), config_.Root() / "gone");
  EXPECT_TRUE(std::filesystem::is_regular_file(Entry(3)));
}

TEST_F(PortLinkTest, ReplacesALinkToAVanishedPseudoTerminal) {
  // A link into /dev/pts whose target no longer exists counts as a leftover and is overwritten.
  config_.LinkPort(5, "/dev/pts/987654");
  PortLink link(PortsFolder(), 5, terminal_);
  EXPECT_EQ(std::filesystem::read_symlink(Entry(5)), terminal_);
}

TEST_F(PortLinkTest, LeavesALinkThatSomeoneElseReplacedMeanwhile) {
  PortLink link(PortsFolder(), 6, terminal_);
  std::filesystem::remove(Entry(6));
  config_.LinkPort(6, "/dev/pts/1111");
  // The entry now leads to another terminal than this link's, so Remove leaves it in place.
  link.Remove();
  EXPECT_EQ(std::filesystem::read_symlink(Entry(6)), "/dev/pts/1111");
}

}  // namespace
}  // namespace vk::sim
