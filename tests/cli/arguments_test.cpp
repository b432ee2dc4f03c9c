// The command line read into commands: what each option sets, and the
// defaults a script can rely on.
#include <gtest/gtest.h>

#include "cli/CommandLine.h"

namespace vk::cli {
namespace {

TEST(CliArgumentsTest, UpdateTakesEveryOption) {
  const Command parsed = ParseCommandLine(
      {"update", "-p", "COM3", "--port", "/dev/ttyUSB0", "--image", "fw.s19", "--service-code",
       "KESTREL", "--loader-only", "--speed", "9600", "--json", "-", "--log", "run.log", "--yes"});
  const auto* update = std::get_if<UpdateCommand>(&parsed);
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->ports, (std::vector<std::string>{"COM3", "/dev/ttyUSB0"}));
  EXPECT_EQ(update->image, "fw.s19");
  EXPECT_EQ(update->service_code, "KESTREL");
  EXPECT_TRUE(update->loader_only);
  EXPECT_EQ(update->loader_speed, LineSpeed::k9600);
  EXPECT_EQ(update->json, "-");
  EXPECT_EQ(update->log, "run.log");
  EXPECT_TRUE(update->confirmed);
}

TEST(CliArgumentsTest, UpdateDefaultsAreTheWindowsStartUpState) {
  const auto update = std::get<UpdateCommand>(ParseCommandLine({"update", "--port", "COM1"}));
  EXPECT_EQ(update.image, std::nullopt);  // the carried image
  EXPECT_EQ(update.service_code, "");
  EXPECT_FALSE(update.loader_only);
  EXPECT_EQ(update.loader_speed, LineSpeed::k57600);  // the speed option selected at start-up
  EXPECT_EQ(update.json, std::nullopt);
  EXPECT_FALSE(update.confirmed);
}

TEST(CliArgumentsTest, CheckRangeMayStandBeforeOrAfterTheFile) {
  struct Row {
    QStringList arguments;
    CheckRange range;
  };
  const Row rows[] = {
      {{"check", "fw.s19"}, {0xE0000, 0xFFFFF}},  // the window's checksum boxes at start-up
      {{"check", "fw.s19", "--range", "80000", "8FFFF"}, {0x80000, 0x8FFFF}},
      {{"check", "--range", "0x80000", "0X8ffff", "fw.s19"}, {0x80000, 0x8FFFF}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.arguments.join(' ').toStdString());
    const auto check = std::get<CheckCommand>(ParseCommandLine(row.arguments));
    EXPECT_EQ(check.file, "fw.s19");
    EXPECT_EQ(check.range.first, row.range.first);
    EXPECT_EQ(check.range.last, row.range.last);
  }
}

TEST(CliArgumentsTest, UsageErrorsGoToStandardErrorWithAHint) {
  const auto error = std::get<PrintAndExit>(ParseCommandLine({"ports", "extra"}));
  EXPECT_EQ(error.status, ExitStatus::kUsage);
  EXPECT_TRUE(error.on_standard_error);
  EXPECT_EQ(error.text, "vk-n52: unexpected argument 'extra'\nTry 'vk-n52 ports --help'.\n");
}

}  // namespace
}  // namespace vk::cli
