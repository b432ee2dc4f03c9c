// The receiver model on its own, byte by byte, without a host or a clock.
#include <gtest/gtest.h>

#include <numeric>
#include <string>

#include "sim/Receiver.h"

namespace vk::sim {
namespace {

// Tests that leave ReceiverOptions at its defaults get answers at this speed.
constexpr int kSpeed = 57600;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Everything the receiver sends back for `bytes`, echo included.
Bytes Feed(Receiver& receiver, const Bytes& bytes, int speed = kSpeed) {
  // Answers are joined in order, so echo and reply bytes come out as one stream, as the line would
  // carry them.
  Bytes sent;
  for (std::uint8_t byte : bytes) {
    const Answer answer = receiver.Hear(byte, speed);
    sent.insert(sent.end(), answer.bytes.begin(), answer.bytes.end());
  }
  return sent;
}

// The reply after the echo of `bytes`.
std::string AnswerTo(Receiver& receiver, const Bytes& bytes, int speed = kSpeed) {
  const Bytes sent = Feed(receiver, bytes, speed);
  // Fewer bytes than were sent means even the echo is incomplete; that is reported as <short>
  // instead of reading past the end.
  if (sent.size() < bytes.size()) return "<short>";
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), sent.begin())) << "echo differs";
  // Only what follows the echo is returned: for QZ~E\r the five echo bytes are skipped, leaving
  // OK\r\nVK-N52E V02.60\r\n.
  return std::string(sent.begin() + static_cast<long>(bytes.size()), sent.end());
}

Bytes Packet(char first, char second, const Bytes& payload) {
  // Every packet is 1032 bytes: the FF FE header, two letters, payload from index 4 up to 1030,
  // and the check byte at 1031. Payload bytes not given stay 0xFF.
  Bytes packet(1032, 0xFF);
  packet[0] = 0xFF;
  packet[1] = 0xFE;
  packet[2] = static_cast<std::uint8_t>(first);
  packet[3] = static_cast<std::uint8_t>(second);
  std::copy(payload.begin(), payload.end(), packet.begin() + 4);
  // The check byte is the sum of bytes 2 to 1030 cut to its low 8 bits, so the header is not part
  // of it.
  packet[1031] =
      static_cast<std::uint8_t>(std::accumulate(packet.begin() + 2, packet.begin() + 1031, 0u));
  return packet;
}

Bytes EraseAll() {
  Bytes list;
  // Thirteen block names, matching the log's "erased 13 blocks". Each is packed below as four
  // big-endian bytes, 52 bytes in all.
  for (std::uint32_t named : {0xFFFFEu, 0xFEFFEu, 0xFDFFEu, 0xFBFFEu, 0xF9FFEu, 0xF7FFEu, 0xEFFFEu,
                              0xDFFFEu, 0xCFFFEu, 0xBFFFEu, 0xAFFFEu, 0x9FFFEu, 0x8FFFEu}) {
    list.insert(list.end(),
                {static_cast<std::uint8_t>(named >> 24), static_cast<std::uint8_t>(named >> 16),
                 static_cast<std::uint8_t>(named >> 8), static_cast<std::uint8_t>(named)});
  }
  return Packet('B', 'E', list);
}

Bytes Program(std::uint32_t address, std::uint8_t value) {
  Bytes payload = {static_cast<std::uint8_t>(address >> 16),
                   static_cast<std::uint8_t>(address >> 8), static_cast<std::uint8_t>(address)};
  // Three address bytes plus 1024 data bytes fill the payload exactly. Program(0x80400, 0x5A)
  // therefore writes 0x5A to 0x80400 through 0x807FF, as the checks below show.
  payload.resize(3 + 1024, value);
  return Packet('P', 'G', payload);
}

TEST(ReceiverCommands, AnswersEachTextCommandBehindItsEcho) {
  struct Row {
    const char* name;
    ReceiverOptions options;
    std::string command;
    std::string answer;
  };
  // Each row gets a fresh receiver, so no row's state, such as being in the loader, carries into
  // the next.
  const Row rows[] = {
      {"identified at home", {}, "QZ~VK-N52E\r", "\r\nOK\r\n"},
      {"other region", {.region = Region::kForeign}, "QZ~VK-N52E\r", "\r\nRE\r\n"},
      {"loader switch", {}, "QZ~FLASH\r", "CT\r\n"},
      {"text route", {}, "QZ~E\r", "OK\r\nVK-N52E V02.60\r\n"},
      {"prefixed text route", {}, "FL\r", "OK\r\nVK-N52E V02.60\r\n"},
      {"read an unset pin", {}, "QZ~P053\r", "\r\n02\r\n"},
      {"pin driven high", {}, "QZ~P051\r", "\r\n01\r\n"},
      {"unknown command", {}, "QZ~XYZ\r", "NG\r\n"},
      {"noise without prefix", {}, "hello\r", ""},
  };
  for (const Row& row : rows) {
    Receiver receiver(row.options);
    EXPECT_EQ(AnswerTo(receiver, Text(row.command)), row.answer) << row.name;
  }
}

TEST(ReceiverCommands, RemembersPinStatesPerPin) {
  Receiver receiver;
  // The last digit sets (0 or 1) or reads (3) the pin named by the two digits before it, so pin 07
  // then reads 00 and pin 08 reads 01.
  AnswerTo(receiver, Text("QZ~P070\r"));
  AnswerTo(receiver, Text("QZ~P081\r"));
  EXPECT_EQ(AnswerTo(receiver, Text("QZ~P073\r")), "\r\n00\r\n");
  EXPECT_EQ(AnswerTo(receiver, Text("QZ~P083\r")), "\r\n01\r\n");
}

TEST(ReceiverCommands, IgnoresBytesAtAnotherSpeed) {
  Receiver receiver({.line_speed = 38400});
  // At a speed other than line_speed nothing comes back, not even the echo.
  EXPECT_EQ(Feed(receiver, Text("QZ~VK-N52E\r"), 9600), Bytes{});
  EXPECT_EQ(AnswerTo(receiver, Text("QZ~VK-N52E\r"), 38400), "\r\nOK\r\n");
}

TEST(ReceiverLoader, ErasesProgramsAndLeavesTheLoader) {
  Receiver receiver;
  EXPECT_EQ(AnswerTo(receiver, Text("QZ~FLASH\r")), "CT\r\n");
  EXPECT_TRUE(receiver.InLoader());
  // Before any erase the flash holds kOldFirmware, so the 0xFF checks after BE show that the erase
  // really happened.
  EXPECT_EQ(receiver.FlashByte(0x80400), SimFlash::kOldFirmware);

  EXPECT_EQ(AnswerTo(receiver, EraseAll()), "BE\r\n");
  EXPECT_EQ(receiver.FlashByte(0x80000), 0xFF);
  EXPECT_EQ(receiver.FlashByte(0xFFFFF), 0xFF);
  // Only erased cells can be programmed, which is why BE comes first; the cells just outside the
  // 1024-byte page stay 0xFF.
  EXPECT_EQ(AnswerTo(receiver, Program(0x80400, 0x5A)), "PG\r\n");
  EXPECT_EQ(receiver.FlashByte(0x803FF), 0xFF);
  EXPECT_EQ(receiver.FlashByte(0x80400), 0x5A);
  EXPECT_EQ(receiver.FlashByte(0x807FF), 0x5A);
  EXPECT_EQ(receiver.FlashByte(0x80800), 0xFF);
  EXPECT_EQ(AnswerTo(receiver, Packet('E', 'D', {})), "ED\r\n");
  EXPECT_FALSE(receiver.InLoader());
  // Three packets are counted, BE, PG and ED; the text command before them is not a packet.
  EXPECT_EQ(receiver.AcceptedPackets(), 3);
  EXPECT_TRUE(receiver.ProgrammingFaults().empty());
  EXPECT_EQ(receiver.TakeLog(),
            (std::vector<std::string>{"switched to the loader", "BE packet: erased 13 blocks",
                                      "PG 0x80400 accepted", "ED packet: left the loader"}));
}

// For example, 0x8FFFE erases 0x80000 to 0x8FFFF; the bytes just outside each block must keep the
// old firmware.
TEST(ReceiverLoader, EraseNamesBlocksByTheirHighestEvenAddress) {
  struct Row {
    std::uint32_t named;
    std::uint32_t first, last;  // the block it erases
  };
  const Row rows[] = {
      {0x8FFFE, 0x80000, 0x8FFFF}, {0xEFFFE, 0xE0000, 0xEFFFF}, {0xF7FFE, 0xF0000, 0xF7FFF},
      {0xF9FFE, 0xF8000, 0xF9FFF}, {0xFEFFE, 0xFE000, 0xFEFFF}, {0xFFFFE, 0xFF000, 0xFFFFF},
  };
  for (const Row& row : rows) {
    Receiver receiver({.start_in_loader = true});
    // One 4-byte big-endian name followed by four 0xFF bytes.
    const Bytes entry = {0,
                         static_cast<std::uint8_t>(row.named >> 16),
                         static_cast<std::uint8_t>(row.named >> 8),
                         static_cast<std::uint8_t>(row.named),
                         0xFF,
                         0xFF,
                         0xFF,
                         0xFF};
    EXPECT_EQ(AnswerTo(receiver, Packet('B', 'E', entry)), "BE\r\n");
    // The neighbour check is skipped where the block sits at an end of the flash.
    if (row.first > SimFlash::kFirstAddress) {
      EXPECT_EQ(receiver.FlashByte(row.first - 1), SimFlash::kOldFirmware) << std::hex << row.named;
    }
    EXPECT_EQ(receiver.FlashByte(row.first), 0xFF) << std::hex << row.named;
    EXPECT_EQ(receiver.FlashByte(row.last), 0xFF) << std::hex << row.named;
    if (row.last < SimFlash::kLastAddress) {
      EXPECT_EQ(receiver.FlashByte(row.last + 1), SimFlash::kOldFirmware) << std::hex << row.named;
    }
  }
}

TEST(ReceiverLoader, RefusesFaultyPackets) {
  struct Row {
    const char* name;
    Bytes packet;
  };
  Bytes bad_sum = Packet('E', 'D', {});
  // Flipping the lowest bit of the check byte puts the sum off by one.
  bad_sum[1031] ^= 1;
  // 0xFFC01 plus 1023 is 0x100000, one past 0xFFFFF, the top of the last block the erase test
  // names.
  const Row rows[] = {
      {"wrong sum", bad_sum},
      {"unknown letters", Packet('X', 'X', {})},
      {"erase entry naming no block", Packet('B', 'E', {0x00, 0x0F, 0xFF, 0xF0})},
      {"program outside the flash", Program(0x7FC00, 0x00)},
      {"program running past the top of the flash", Program(0xFFC01, 0x00)},
      // The 24-bit address can name far more than the flash holds.
      {"program above the flash", Program(0x100400, 0x00)},
      {"program at the top of the address space", Program(0xFFFC00, 0x00)},
      {"program into a cell that was not erased", Program(0x80000, 0x12)},
  };
  // A refused packet answers NG and is not counted as accepted.
  for (const Row& row : rows) {
    Receiver receiver({.start_in_loader = true});
    EXPECT_EQ(AnswerTo(receiver, row.packet), "NG\r\n") << row.name;
    EXPECT_EQ(receiver.AcceptedPackets(), 0) << row.name;
  }
}

TEST(ReceiverLoader, ReportsEveryCellProgrammedWithoutErase) {
  Receiver receiver({.start_in_loader = true});
  AnswerTo(receiver, Program(0x80000, 0x12));
  // The unerased PG is refused, yet logs one fault for each of its 1024 cells, the first at the
  // page's start.
  ASSERT_EQ(receiver.ProgrammingFaults().size(), 1024u);
  EXPECT_EQ(receiver.ProgrammingFaults().front(), (ProgrammingFault{0x80000, 0x00, 0x12}));
}

TEST(ReceiverLoader, FindsThePacketHeaderAfterNoise) {
  Receiver receiver({.start_in_loader = true});
  Feed(receiver, Text("junk\r"));
  EXPECT_EQ(AnswerTo(receiver, Packet('E', 'D', {})), "ED\r\n");
}

TEST(ReceiverLoader, LineIdleDropsAPartPacket) {
  Receiver receiver({.start_in_loader = true});
  const Bytes packet = Packet('E', 'D', {});
  Feed(receiver, Bytes(packet.begin(), packet.begin() + 700));
  // The idle line discards the 700 bytes held so far, so the full packet that follows is read from
  // its own header.
  receiver.LineIdle();
  EXPECT_EQ(AnswerTo(receiver, packet), "ED\r\n");
}

TEST(ReceiverFaults, FollowTheirPlan) {
  const Bytes ed = Packet('E', 'D', {});
  {
    // Packet 0 is refused twice; the same packet sent a third time is accepted.
    Receiver receiver(
        {.start_in_loader = true, .faults = {.refusals = {{.packet = 0, .times = 2}}}});
    EXPECT_EQ(AnswerTo(receiver, ed), "NG\r\n");
    EXPECT_EQ(AnswerTo(receiver, ed), "NG\r\n");
    EXPECT_EQ(AnswerTo(receiver, ed), "ED\r\n");
  }
  {
    Receiver receiver({.faults = {.silent = true}});
    EXPECT_EQ(Feed(receiver, Text("QZ~VK-N52E\r")), Bytes{});
  }
  {
    // Only the byte that completes the command carries the delay; every earlier byte is answered
    // at once.
    Receiver receiver({.faults = {.late = AnswerLate{std::chrono::milliseconds(700)}}});
    const Bytes command = Text("QZ~FLASH\r");
    for (std::size_t i = 0; i + 1 < command.size(); ++i) {
      EXPECT_EQ(receiver.Hear(command[i], kSpeed).delay.count(), 0);
    }
    EXPECT_EQ(receiver.Hear(command.back(), kSpeed).delay, std::chrono::milliseconds(700));
  }
  {
    // Positions count the receiver's outgoing bytes from zero, echo included. Position 2 is the
    // echoed CR of FL\r and is dropped; position 3 is the O of OK and is inverted.
    Receiver receiver({.faults = {.drop = DropByte{2}, .corrupt = CorruptByte{3}}});
    EXPECT_EQ(Feed(receiver, Text("FL\r")), (Bytes{'F', 'L',  static_cast<std::uint8_t>(~'O'),
                                                   'K', '\r', '\n',
                                                   'V', 'K',  '-',
                                                   'N', '5',  '2',
                                                   'E', ' ',  'V',
                                                   '0', '2',  '.',
                                                   '6', '0',  '\r',
                                                   '\n'}))
        << "the echoed CR is dropped and the O inverted";
  }
  {
    Receiver receiver({.faults = {.corrupt = CorruptByte{1, 2}, .insert = InsertBytes{3, 2}}});
    const Bytes sent = Feed(receiver, Text("QZ~E\r"));
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 7),
              (Bytes{'Q', static_cast<std::uint8_t>(~'Z'), static_cast<std::uint8_t>(~'~'), 'E',
                     0xA5, 0xA5, '\r'}))
        << "two bytes inverted, two noise bytes after the fourth echo byte";
  }
  {
    // The delay comes with the packet's last byte, which completes it.
    const Bytes be = Packet('B', 'E', {});
    // All but the last byte go in first, so the delay read back belongs to the byte that completes
    // the packet.
    const auto delay_of_last_byte = [&](Receiver& receiver) {
      Feed(receiver, Bytes(be.begin(), be.end() - 1));
      return receiver.Hear(be.back(), kSpeed).delay;
    };
    // Packets count from 0, so only the second packet's answer is 3000 ms late.
    Receiver receiver({.start_in_loader = true,
                       .faults = {.late_packet = LatePacket{1, std::chrono::milliseconds(3000)}}});
    EXPECT_EQ(delay_of_last_byte(receiver).count(), 0) << "packet 0 keeps time";
    EXPECT_EQ(delay_of_last_byte(receiver), std::chrono::milliseconds(3000))
        << "packet 1's answer is late";
  }
  {
    // Packet 0 is refused once; after that, the given letters replace the usual answer.
    Receiver receiver({.start_in_loader = true,
                       .faults = {.refusals = {{0, 1}}, .answer_with = AnswerWith{"RA"}}});
    EXPECT_EQ(AnswerTo(receiver, ed), "NG\r\n") << "a refusal stays a refusal";
    EXPECT_EQ(AnswerTo(receiver, ed), "RA\r\n");
    EXPECT_FALSE(receiver.InLoader()) << "it still did what the packet asked";
  }
  {
    // After one packet the receiver acts as pulled from the line, and later bytes get not even an
    // echo.
    Receiver receiver({.start_in_loader = true, .faults = {.unplug = Unplug{1}}});
    EXPECT_EQ(AnswerTo(receiver, ed), "ED\r\n");
    EXPECT_TRUE(receiver.Unplugged());
    EXPECT_EQ(Feed(receiver, Text("QZ~FLASH\r")), Bytes{});
  }
}

TEST(ReceiverTextRoute, EchoesFramesAndAnswersToTheAwaitedLength) {
  // Both frames are 20 bytes, and so is each answer below: OK\r\n plus 16 spaces, or the line
  // frame's own bytes repeated.
  const Bytes erase = {0x01, 0x01, 0x0D, 0x0A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Bytes line = {0x0F, 0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0};
  Bytes end = erase;
  // The end frame is the erase frame with its first two bytes set to zero.
  end[0] = end[1] = 0x00;
  // The route entered by QZ~E\r takes bare frames; the one entered by FL\r wants CL~ before each
  // frame, and AnswerTo expects that prefix echoed too.
  for (bool prefixed : {false, true}) {
    Receiver receiver;
    AnswerTo(receiver, Text(prefixed ? "FL\r" : "QZ~E\r"));
    const Bytes prefix = prefixed ? Text("CL~") : Bytes{};
    auto framed = [&](const Bytes& frame) {
      Bytes sent = prefix;
      sent.insert(sent.end(), frame.begin(), frame.end());
      return sent;
    };
    const std::string status_ok = "OK\r\n" + std::string(16, ' ');
    EXPECT_EQ(AnswerTo(receiver, framed(erase)), status_ok);
    EXPECT_EQ(receiver.FlashByte(0x80000), 0xFF);
    EXPECT_EQ(AnswerTo(receiver, framed(line)), std::string(line.begin(), line.end()));
    EXPECT_EQ(AnswerTo(receiver, framed(end)), status_ok);
    EXPECT_EQ(AnswerTo(receiver, Text("QZ~FLASH\r")), "CT\r\n") << "back to text commands";
  }
}

}  // namespace
}  // namespace vk::sim
