/*
 * Tests LinePacer, which times bytes across a simulated serial line. Hear returns when a received
 * byte has finished crossing. Queue schedules the reply for that byte, with any delay, after that
 * time. TakeDue releases the bytes whose time has come, and NextWake says when to look again. The
 * delivery mode decides whether bytes are gathered into bursts, handed over one per wake, or sent
 * immediately.
 */
#include <gtest/gtest.h>

#include "sim/pty/LinePacer.h"

namespace vk::sim {
namespace {

using namespace std::chrono_literals;

constexpr int kSpeed = 57600;
// Ten seconds after the LineTime epoch, so subtracting 1 ns stays well inside range.
const LineTime kStart = LineTime{} + 10s;

Answer Echo(std::uint8_t byte) { return Answer{{byte}, 0us}; }

// Feeds `count` bytes read at once at kStart; every byte is echoed, and the
// last one is answered with `answer` after `delay`.
LinePacer PacedPacket(int count, const Bytes& answer, std::chrono::microseconds delay) {
  // Each byte is heard at kStart, as if the whole packet were read in one go; the pacer spreads
  // the bytes out by byte time.
  LinePacer pacer(Delivery::kBursts);
  for (int i = 0; i < count; ++i) {
    const LineTime heard = pacer.Hear(kStart, kSpeed);
    Answer reply = Echo(static_cast<std::uint8_t>(i));
    if (i == count - 1) {
      reply.bytes.reserve(1 + answer.size());
      reply.bytes.insert(reply.bytes.end(), answer.begin(), answer.end());
      reply.delay = delay;
    }
    pacer.Queue(reply, heard, kSpeed);
  }
  return pacer;
}

TEST(LinePacerTest, ByteTimeIsTenBitsAtTheLineSpeed) {
  // At 10 bits per byte, 10/57600 s is 173611.1 ns and 10/9600 s is 1041666.7 ns; the expected
  // values drop the fraction. A speed of zero gives zero.
  EXPECT_EQ(LinePacer::ByteTime(57600), 173611ns);
  EXPECT_EQ(LinePacer::ByteTime(9600), 1041666ns);
  EXPECT_EQ(LinePacer::ByteTime(0), 0ns);
}

TEST(LinePacerTest, PacketReplyTakesItsWireTime) {
  LinePacer pacer = PacedPacket(1032, {'E', 'D', '\r', '\n'}, 0us);
  const auto byte_time = LinePacer::ByteTime(kSpeed);

  // Nothing before the first byte has crossed the line.
  EXPECT_TRUE(pacer.TakeDue(kStart + byte_time - 1ns).empty());
  // The last answer byte leaves after 1032 bytes heard and 4 more sent.
  const LineTime last = kStart + 1036 * byte_time;
  // 1032 echoes plus the first three answer bytes, 'E', 'D' and '\r', make 1035.
  EXPECT_EQ(pacer.TakeDue(last - 1ns).size(), 1035u);
  EXPECT_EQ(pacer.NextWake(), last);
  EXPECT_EQ(pacer.TakeDue(last), Bytes{'\n'});
  EXPECT_TRUE(pacer.Empty());
}

TEST(LinePacerTest, DelayHoldsTheAnswerButNotTheEcho) {
  LinePacer pacer = PacedPacket(2, {'P', 'G', '\r', '\n'}, 50ms);
  const auto byte_time = LinePacer::ByteTime(kSpeed);
  // Both echoes are due after two byte times, but the answer is held back by its 50 ms delay.
  EXPECT_EQ(pacer.TakeDue(kStart + 2 * byte_time), (Bytes{0, 1}));
  EXPECT_TRUE(pacer.TakeDue(kStart + 2 * byte_time + 49ms).empty());
  EXPECT_EQ(pacer.TakeDue(kStart + 2 * byte_time + 50ms), Bytes{'P'});
}

TEST(LinePacerTest, BytesGoOutInBurstsButTheLastOnTime) {
  LinePacer pacer = PacedPacket(100, {}, 0us);
  const auto byte_time = LinePacer::ByteTime(kSpeed);
  // The first wake lets a burst of bytes gather.
  EXPECT_EQ(pacer.NextWake(), kStart + byte_time + LinePacer::kBurst);
  pacer.TakeDue(kStart + 99 * byte_time);
  // After byte 99 is taken, the wake for the last byte has no burst allowance.
  EXPECT_EQ(pacer.NextWake(), kStart + 100 * byte_time);
}

TEST(LinePacerTest, ByteByByteWakesAtEveryByte) {
  LinePacer pacer(Delivery::kByteByByte);
  for (int i = 0; i < 3; ++i)
    pacer.Queue(Echo(static_cast<std::uint8_t>(i)), pacer.Hear(kStart, kSpeed), kSpeed);
  const auto byte_time = LinePacer::ByteTime(kSpeed);
  EXPECT_TRUE(pacer.OneByteAWrite());
  EXPECT_EQ(pacer.NextWake(), kStart + byte_time);
  EXPECT_EQ(pacer.TakeDue(kStart + byte_time), Bytes{0});
  EXPECT_EQ(pacer.NextWake(), kStart + 2 * byte_time);
}

TEST(LinePacerTest, UnpacedSendsEverythingAtOnce) {
  LinePacer pacer(Delivery::kUnpaced);
  for (std::uint8_t byte : {1, 2, 3}) pacer.Queue(Echo(byte), pacer.Hear(kStart, kSpeed), kSpeed);
  EXPECT_EQ(pacer.TakeDue(kStart), (Bytes{1, 2, 3}));
}

TEST(LinePacerTest, BytesTheLineRefusedGoFirst) {
  LinePacer pacer(Delivery::kUnpaced);
  for (std::uint8_t byte : {1, 2, 3, 4})
    pacer.Queue(Echo(byte), pacer.Hear(kStart, kSpeed), kSpeed);
  Bytes sent = pacer.TakeDue(kStart);
  // Bytes 3 and 4 are handed back as unwritten, and they must go out before byte 5, which was
  // queued later.
  pacer.PutBack(Bytes(sent.begin() + 2, sent.end()), kStart);
  pacer.Queue(Echo(5), pacer.Hear(kStart, kSpeed), kSpeed);
  EXPECT_EQ(pacer.TakeDue(kStart), (Bytes{3, 4, 5}));
}

}  // namespace
}  // namespace vk::sim
