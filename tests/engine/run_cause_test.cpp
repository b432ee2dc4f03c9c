// The cause paragraph of a failed run, from what the run met.
#include <gtest/gtest.h>

#include "engine/RunCause.h"

namespace vk {
namespace {

// Only the port and the device are set; each case below adds the facts that pick its sentence.
RunFacts Facts() {
  RunFacts facts;
  facts.port = "COM2";
  facts.device = "/dev/ttyUSB0";
  return facts;
}

TEST(FailureCause, NamesThePortTheSpeedsAndWhatToTry) {
  RunFacts silent = Facts();
  // Lists are joined with commas and a final "and" in the sentence: "at 9600, 38400 and 57600
  // bit/s".
  silent.identify_speeds = {9600, 38400, 57600};
  silent.loader_speeds = {9600, 57600};

  RunFacts busy = silent;
  // The expected text is PortFaultCause's own, so a fault overrides every other fact, including an
  // answer.
  busy.fault = PortFault{};
  busy.fault->kind = PortFaultKind::Busy;
  busy.fault->port = "COM2";
  busy.fault->device = "/dev/ttyUSB0";
  busy.receiver_answered = true;  // the fault still comes first

  RunFacts finish = Facts();
  finish.receiver_answered = true;
  // An answer plus every block accepted selects the finish sentence instead of the refusal case.
  finish.every_block_accepted = true;

  RunFacts refused = Facts();  // answered, and refused: the box says it all
  // An answer without all blocks accepted gives an empty cause.
  refused.receiver_answered = true;

  RunFacts single_step = Facts();  // a service step asks at one speed
  // No identify or loader speeds are set, so only the last speed is named, as "at 57600 bit/s".
  single_step.last_speed = 57600;

  RunFacts no_device = Facts();
  // An empty device drops the parenthesis after the port name.
  no_device.device.clear();
  no_device.identify_speeds = {9600};

  RunFacts other_device = Facts();  // a framed answer, but not a VK-N52's
  other_device.receiver_answered = true;
  // Printable answers are quoted, with the carriage returns and line feeds written as escapes.
  other_device.identification_heard = "\r\nXY\r\n";
  other_device.identification_speed = 9600;

  RunFacts noise = other_device;  // bytes that are no text at all
  // The length argument is needed because the bytes contain a zero byte, which would end a C
  // string early; the expected sentence gives the count and the bytes in hex.
  noise.identification_heard = std::string("\x81\x00\xFEz", 4);

  struct Row {
    const char* name;
    RunFacts facts;
    std::string expected;
  };
  const Row rows[] = {
      {"port fault", busy, PortFaultCause(*busy.fault)},
      {"silent receiver", silent,
       "Nothing answered on COM2 (/dev/ttyUSB0): not the identification at 9600, 38400 and "
       "57600 bit/s, nor the loader at 9600 and 57600 bit/s. Check that the receiver is switched "
       "on and its cable plugged in at both ends, and that COM2 is the receiver's adapter (the "
       "port menu shows where each port leads)."},
      {"silent, one speed, device unknown", no_device,
       "Nothing answered on COM2: not the identification at 9600 bit/s. Check that the receiver "
       "is switched on and its cable plugged in at both ends, and that COM2 is the receiver's "
       "adapter (the port menu shows where each port leads)."},
      {"silent to a single step", single_step,
       "Nothing answered on COM2 (/dev/ttyUSB0) at 57600 bit/s. Check that the receiver is "
       "switched on and its cable plugged in at both ends, and that COM2 is the receiver's "
       "adapter (the port menu shows where each port leads)."},
      {"finish after every block", finish,
       "Every block was written and accepted on COM2 (/dev/ttyUSB0), but the loader's finish was "
       "not acknowledged. The receiver may already have restarted with the new firmware; if it "
       "does not work, press Start again."},
      {"refused", refused, ""},
      {"another device answered identification", other_device,
       "Identification at 9600 bit/s on COM2 (/dev/ttyUSB0) got an answer of another kind of "
       "device, \"\\r\\nXY\\r\\n\", not a VK-N52's answer. Check that COM2 is the receiver's "
       "adapter and not another device (the port menu shows where each port leads), and that "
       "nothing else shares the line; then press Start again."},
      {"garbled bytes to identification", noise,
       "Identification at 9600 bit/s on COM2 (/dev/ttyUSB0) got 4 garbled bytes (81 00 FE 7A), "
       "not a VK-N52's answer. Check that COM2 is the receiver's adapter and not another device "
       "(the port menu shows where each port leads), and that nothing else shares the line; then "
       "press Start again."},
  };
  // Each row's name is printed with a failed check, so it shows which case broke.
  for (const Row& row : rows) EXPECT_EQ(FailureCause(row.facts), row.expected) << row.name;
}

// Another front end sends the user to its own commands, also where the port
// layer's cause names the window's button.
TEST(FailureCause, InAnotherFrontEndsWords) {
  // The first phrase takes the place of "press Start", and the second takes the place of "the port
  // menu".
  const FrontEndWords command_line{"run vk-n52 update", "vk-n52 ports"};
  RunFacts finish = Facts();
  finish.receiver_answered = true;
  finish.every_block_accepted = true;
  RunFacts silent = Facts();
  // No speeds are set here; only the phrase that points to the port listing is checked.
  RunFacts vanished = Facts();
  vanished.fault =
      PortFault{.kind = PortFaultKind::Vanished, .port = "COM2", .device = "/dev/ttyUSB0"};

  EXPECT_TRUE(FailureCause(finish, command_line)
                  .ends_with("if it does not work, run vk-n52 update again."));
  EXPECT_NE(FailureCause(silent, command_line).find("(vk-n52 ports shows where each port leads)"),
            std::string::npos);
  const std::string gone = FailureCause(vanished, command_line);
  // A vanished device's cause comes from the port layer, and here it still has to name the command
  // instead of the window's button.
  EXPECT_NE(gone.find("Plug it back in and run vk-n52 update: the update resumes"),
            std::string::npos)
      << gone;
  // Neither of the window's phrases may remain anywhere in these three causes.
  for (const RunFacts& facts : {finish, silent, vanished}) {
    EXPECT_EQ(FailureCause(facts, command_line).find("press Start"), std::string::npos);
    EXPECT_EQ(FailureCause(facts, command_line).find("port menu"), std::string::npos);
  }
}

}  // namespace
}  // namespace vk
