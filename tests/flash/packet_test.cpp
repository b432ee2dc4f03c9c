// Loader packets and text-route frames, byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "flash/LoaderPacket.h"
#include "flash/TextFrame.h"

namespace vk {
namespace {

// The final byte of each packet is its checksum. These four values pin it down for the end packet,
// the erase packet without and with the service code, and a program packet built from an image
// holding no data.
TEST(LoaderPacket, SumsOfTheKnownPackets) {
  MemoryImage erased;
  PacketBuffer packet;
  FillEndPacket(packet);
  EXPECT_EQ(packet[1031], 0x86);
  FillErasePacket(packet, false);
  EXPECT_EQ(packet[1031], 0xD8);
  FillErasePacket(packet, true);
  EXPECT_EQ(packet[1031], 0xE8);
  FillProgramPacket(packet, erased, 0x8000);
  EXPECT_EQ(packet[1031], 0x9F);
}

TEST(LoaderPacket, EraseListRunsFromTheTopAndEndsByServiceCode) {
  PacketBuffer packet;
  // The filler differs from both 0xFF and 0x00, so any byte that FillErasePacket leaves untouched
  // would show up as 0x11.
  packet.fill(0x11);  // every byte must be defined anew
  FillErasePacket(packet, false);
  const Bytes head(packet.begin(), packet.begin() + 12);
  // After the FF FE header and the letters "BE", the list holds four-byte entries, with each
  // address lower than the one before it.
  EXPECT_EQ(head, (Bytes{0xFF, 0xFE, 'B', 'E', 0x00, 0x0F, 0xEF, 0xFE, 0x00, 0x0F, 0xDF, 0xFE}));
  // Without the service code, four 0xFF bytes follow the last entry and end the list.
  EXPECT_EQ(Bytes(packet.begin() + 48, packet.begin() + 56),
            (Bytes{0x00, 0x08, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Every byte from the end of the list up to the checksum at 1031 is 0xFF.
  EXPECT_TRUE(
      std::all_of(packet.begin() + 56, packet.begin() + 1031, [](auto b) { return b == 0xFF; }));

  // The same buffer is filled again; with the service code, the four end bytes become one more
  // entry.
  FillErasePacket(packet, true);
  EXPECT_EQ(Bytes(packet.begin() + 52, packet.begin() + 56), (Bytes{0x00, 0x0F, 0xFF, 0xFE}));
}

TEST(LoaderPacket, ProgramPacketCarriesAddressAndSixtyFourLines) {
  MemoryImage image;
  for (int column = 0; column < 16; ++column) {
    image.Store(0x8400, column, static_cast<std::uint8_t>(column));
    image.Store(0x843F, column, static_cast<std::uint8_t>(0xA0 + column));
    image.Store(0x8440, column, 0x55);  // first line of the next block
  }
  PacketBuffer packet;
  FillProgramPacket(packet, image, 0x8400);
  EXPECT_EQ(Bytes(packet.begin(), packet.begin() + 9),
            (Bytes{0xFF, 0xFE, 'P', 'G', 0x08, 0x40, 0x00, 0x00, 0x01}));
  EXPECT_EQ(packet[7 + 16 * 0x3F], 0xA0);
  EXPECT_EQ(packet[1030], 0xAF);
  EXPECT_EQ(packet[7 + 16], 0xFF) << "an unused line goes as the image holds it";
  unsigned sum = 0;
  // The checksum is the low byte of the sum of bytes 2 through 1030, so the FF FE header is not
  // counted.
  for (std::size_t i = 2; i < 1031; ++i) sum += packet[i];
  EXPECT_EQ(packet[1031], sum & 0xFF);
}

TEST(TextFrame, BuildersWriteOnlyTheirBytes) {
  MemoryImage image;
  TextFrame frame{};
  ASSERT_TRUE(BuildLineFrame(frame, image, 0x0FFF));
  EXPECT_EQ(frame[0], 0xFF);
  EXPECT_EQ(frame[1], 0xF0);
  EXPECT_EQ(frame[17], 0xFF) << "a line outside the image reads as erased";
  // The marker checks that the later builders leave byte 10 alone.
  frame[10] = 0x42;
  BuildEraseFrame(frame);
  // Only the first four bytes change. The rest still hold what the line frame left.
  EXPECT_EQ(Bytes(frame.begin(), frame.end()),
            (Bytes{0x01, 0x01, 0x0D, 0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                   0x42, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
  BuildOkFrame(frame);
  EXPECT_EQ(frame[0], 'O');
  BuildNgFrame(frame);
  EXPECT_EQ(frame[1], 'G');
  BuildEndFrame(frame);
  // Both bytes are unsigned, so a sum of zero means each of them is zero.
  EXPECT_EQ(frame[0] + frame[1], 0);
  EXPECT_EQ(frame[10], 0x42);
}

TEST(TextFrame, LineAboveFFFIsRefusedWithoutWritingAnything) {
  MemoryImage image;
  TextFrame frame{};
  BuildOkFrame(frame);
  const TextFrame before = frame;
  EXPECT_FALSE(BuildLineFrame(frame, image, 0x1000));
  EXPECT_FALSE(BuildLineFrame(frame, image, 0x8000));
  EXPECT_EQ(frame, before);
}

TEST(TextFrame, PrefixedFrameIsClTildeAndTheFrame) {
  TextFrame frame{};
  BuildOkFrame(frame);
  const PrefixedFrame prefixed = MakePrefixedFrame(frame);
  // The prefixed frame is 23 bytes: "CL~" and then the 20-byte frame, so index 22 holds the
  // frame's last byte.
  EXPECT_EQ(Bytes(prefixed.begin(), prefixed.begin() + 7),
            (Bytes{'C', 'L', '~', 'O', 'K', 0x0D, 0x0A}));
  EXPECT_EQ(prefixed[22], 0);
}

TEST(CompareLineEcho, EqualDifferentOrShort) {
  TextFrame frame{};
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i + 1);
  // Twenty bytes of other traffic come before the echo, matching the offset of 20 passed to
  // CompareLineEcho.
  Bytes reply(20, 0xEE);
  for (std::uint8_t byte : frame) reply.push_back(byte);
  struct Row {
    const char* name;
    Bytes reply;
    std::int16_t result;
  };
  Bytes differs_early = reply;
  // This flips frame byte 5.
  differs_early[25] ^= 1;
  // Thirty-nine bytes is one byte short of the whole echo.
  Bytes differs_short = Bytes(reply.begin(), reply.begin() + 39);
  // A short reply still returns 0 when a byte it does hold differs. Only a short reply that
  // matches as far as it goes returns -1.
  differs_short[38] ^= 1;
  const Row rows[] = {
      {"whole frame returned", reply, 1},
      {"one byte differs", differs_early, 0},
      {"39 bytes, equal as far as they go", Bytes(reply.begin(), reply.begin() + 39), -1},
      {"39 bytes, the last one differs", differs_short, 0},
      {"empty", {}, -1},
  };
  for (const Row& row : rows)
    EXPECT_EQ(CompareLineEcho(frame, row.reply, 20), row.result) << row.name;
}

}  // namespace
}  // namespace vk
