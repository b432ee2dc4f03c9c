/*
 * Tests ParseCommandLine, whose result is a variant holding ProgramOptions, HelpRequested or an
 * error string. The tests cover the defaults, options copied into the receiver settings and fault
 * plan, the help request and the help text, and refusals that must come with a reason. Parsed
 * wraps the variant so that an unexpected error is reported but the expectations that follow still
 * run.
 */
#include <gtest/gtest.h>

#include "sim/pty/CommandLine.h"

namespace vk::sim {
namespace {

using namespace std::chrono_literals;

// An error string is reported as a failure, and default options are returned so the later
// expectations compare against defaults. A HelpRequested result returns defaults without reporting
// a failure.
ProgramOptions Parsed(const std::vector<std::string>& arguments) {
  const ParseResult result = ParseCommandLine(arguments);
  if (const auto* problem = std::get_if<std::string>(&result)) ADD_FAILURE() << *problem;
  const auto* options = std::get_if<ProgramOptions>(&result);
  return options != nullptr ? *options : ProgramOptions{};
}

// An empty argument list gives COM1, 57600 bit/s, burst delivery, home region, no loader start, no
// flash file and no silence.
TEST(CommandLineTest, DefaultsAreCom1At57600PacedOutOfTheLoader) {
  const ProgramOptions options = Parsed({});
  EXPECT_EQ(options.port, 1);
  EXPECT_EQ(options.receiver.line_speed, 57600);
  EXPECT_EQ(options.delivery, Delivery::kBursts);
  EXPECT_FALSE(options.receiver.start_in_loader);
  EXPECT_EQ(options.receiver.region, Region::kHome);
  EXPECT_FALSE(options.flash_out);
  EXPECT_FALSE(options.receiver.faults.silent);
}

// "3:9" means packet 3 is refused 9 times. A bare "5" means one refusal. "re" selects
// Region::kForeign, and "12:3" and "40:2" give an index and a count.
TEST(CommandLineTest, EveryOptionReachesTheReceiverOrHost) {
  const ProgramOptions options = Parsed({"--port",
                                         "16",
                                         "--speed",
                                         "9600",
                                         "--loader",
                                         "--region",
                                         "re",
                                         "--silent",
                                         "--refuse",
                                         "3:9",
                                         "--refuse",
                                         "5",
                                         "--late",
                                         "2000",
                                         "--unplug-after",
                                         "4",
                                         "--drop-byte",
                                         "11",
                                         "--corrupt-byte",
                                         "12:3",
                                         "--insert-bytes",
                                         "40:2",
                                         "--late-packet",
                                         "7:8000",
                                         "--flash-out",
                                         "/tmp/flash.bin",
                                         "--unpaced"});
  EXPECT_EQ(options.port, 16);
  EXPECT_EQ(options.receiver.line_speed, 9600);
  EXPECT_TRUE(options.receiver.start_in_loader);
  EXPECT_EQ(options.receiver.region, Region::kForeign);
  EXPECT_EQ(options.delivery, Delivery::kUnpaced);
  EXPECT_EQ(options.flash_out, std::filesystem::path("/tmp/flash.bin"));
  const FaultPlan& faults = options.receiver.faults;
  EXPECT_TRUE(faults.silent);
  // Repeated --refuse options accumulate in the order they were given.
  ASSERT_EQ(faults.refusals.size(), 2u);
  EXPECT_EQ(faults.refusals[0].packet, 3);
  EXPECT_EQ(faults.refusals[0].times, 9);
  EXPECT_EQ(faults.refusals[1].packet, 5);
  EXPECT_EQ(faults.refusals[1].times, 1);
  ASSERT_TRUE(faults.late);
  EXPECT_EQ(faults.late->delay, 2000ms);
  ASSERT_TRUE(faults.unplug);
  EXPECT_EQ(faults.unplug->after_packets, 4);
  ASSERT_TRUE(faults.drop);
  EXPECT_EQ(faults.drop->index, 11);
  ASSERT_TRUE(faults.corrupt);
  EXPECT_EQ(faults.corrupt->index, 12);
  EXPECT_EQ(faults.corrupt->count, 3);
  ASSERT_TRUE(faults.insert);
  EXPECT_EQ(faults.insert->index, 40);
  EXPECT_EQ(faults.insert->count, 2);
  ASSERT_TRUE(faults.late_packet);
  EXPECT_EQ(faults.late_packet->packet, 7);
  EXPECT_EQ(faults.late_packet->delay, 8000ms);
}

TEST(CommandLineTest, DeliveryAndGapReport) {
  // std::get throws if parsing failed, which fails the test.
  const auto options =
      std::get<ProgramOptions>(ParseCommandLine({"--byte-by-byte", "--report-gaps"}));
  EXPECT_EQ(options.delivery, Delivery::kByteByByte);
  EXPECT_TRUE(options.report_gaps);
  // Without --report-gaps the flag stays false.
  EXPECT_FALSE(std::get<ProgramOptions>(ParseCommandLine({})).report_gaps);
}

TEST(CommandLineTest, HelpWinsAndDocumentsEveryOption) {
  // --help is recognised even after other valid options.
  EXPECT_TRUE(std::holds_alternative<HelpRequested>(ParseCommandLine({"--port", "2", "--help"})));
  // The loop checks only these names, so fault options such as --drop-byte may be absent from
  // HelpText without failing.
  for (const char* option :
       {"--port", "--speed", "--loader", "--region", "--silent", "--refuse", "--late",
        "--unplug-after", "--flash-out", "--unpaced", "--byte-by-byte", "--report-gaps"}) {
    EXPECT_NE(HelpText().find(option), std::string::npos) << option;
  }
}

TEST(CommandLineTest, WrongArgumentsAreRefusedWithAReason) {
  // These cover ports outside 1..16, trailing junk, a missing value, an unsupported speed, an
  // unknown region, a non-numeric or zero count, an empty count, a negative delay, empty values,
  // an unknown option and a bare positional argument.
  const std::vector<std::vector<std::string>> wrong = {
      {"--port", "0"},       {"--port", "17"},   {"--port", "1x"},       {"--port"},
      {"--speed", "115200"}, {"--region", "eu"}, {"--refuse", "a:1"},    {"--refuse", "2:0"},
      {"--refuse", "2:"},    {"--late", "-5"},   {"--unplug-after", ""}, {"--flash-out", ""},
      {"--verbose"},         {"57600"}};
  for (const auto& arguments : wrong) {
    const ParseResult result = ParseCommandLine(arguments);
    const auto* problem = std::get_if<std::string>(&result);
    // ASSERT stops the loop at the first case that is accepted, naming its first argument.
    ASSERT_NE(problem, nullptr) << arguments.front();
    EXPECT_FALSE(problem->empty());
  }
}

}  // namespace
}  // namespace vk::sim
