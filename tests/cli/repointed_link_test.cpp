// A run follows a device, not a name: COM1's link is pointed at another
// receiver while the first one erases (as a technician preparing the next
// unit would). The run must end as a port that went away, the first receiver
// erased but never programmed further, and the second one never touched:
// never "Completed." for a receiver that was not finished.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/cli/CliTestSupport.h"
#include "tests/port/PtyTestSupport.h"

namespace vk {
namespace {

using namespace std::chrono_literals;

TEST(RepointedLink, ARunKeepsItsDeviceAndNeverFinishesAnother) {
  test::EnsureQtApplication();
  test::ScopedConfigHome config;
  test::ReceiverProcess first;
  test::ReceiverProcess second;
  // The first receiver answers its erase 3 s late: time to re-point the link.
  ASSERT_TRUE(first.Start({"--port", "1", "--late-packet", "0:3000"})) << first.Output();
  ASSERT_TRUE(second.Start({"--port", "2"})) << second.Output();
  const std::filesystem::path com1 = config.Root() / "vk-n52" / "ports" / "COM1";

  test::CliProcess cli;
  cli.Start({"update", "--port", "COM1", "--yes", "--no-log"});
  ASSERT_TRUE(test::PumpUntil(
      [&] { return first.Output().find("switched to the loader") != std::string::npos; }, 30s))
      << first.Output();
  std::filesystem::remove(com1);
  std::filesystem::create_symlink(second.Terminal(), com1);

  const test::ProgramRun run = cli.Finish(60s);
  EXPECT_NE(run.exit_code, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("went away"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("Completed."), std::string::npos) << run.out;
  EXPECT_EQ(first.Output().find("accepted"), first.Output().find("BE packet"))
      << "the first receiver got no program packet:\n"
      << first.Output();
  EXPECT_EQ(second.Output().find("<- "), std::string::npos)
      << "the second receiver heard nothing:\n"
      << second.Output();
}

}  // namespace
}  // namespace vk
