// Which devices count as pseudo-terminals: the far end of one, also through
// a link as the ports folder holds it; nothing else.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "port/PseudoTerminal.h"

namespace vk {
namespace {

TEST(IsPseudoTerminal, OnlyTheFarEndOfAPseudoTerminal) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string far_end = ::ptsname(master);
  const auto folder =
      std::filesystem::temp_directory_path() / ("vk-pty-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::filesystem::create_symlink(far_end, folder / "COM1");
  std::ofstream(folder / "plain.txt") << "not a device";

  EXPECT_TRUE(IsPseudoTerminal(far_end)) << far_end;
  EXPECT_TRUE(IsPseudoTerminal((folder / "COM1").string()));
  EXPECT_FALSE(IsPseudoTerminal("/dev/ptmx"));
  EXPECT_FALSE(IsPseudoTerminal("/dev/null"));
  EXPECT_FALSE(IsPseudoTerminal((folder / "plain.txt").string()));
  EXPECT_FALSE(IsPseudoTerminal((folder / "missing").string()));
  EXPECT_FALSE(IsPseudoTerminal(""));

  std::filesystem::remove_all(folder);
  ::close(master);
}

}  // namespace
}  // namespace vk
