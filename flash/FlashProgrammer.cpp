// Erase, program and finish over the loader, and the text route's control
// frames and image lines. Every procedure runs inside one port frame: speed,
// open, its own steps, close.
#include "flash/FlashProgrammer.h"

#include <limits>

#include "flash/Attempts.h"
#include "image/AddressText.h"
#include "link/Intervals.h"

namespace vk {
namespace {

// The "BE" packet is sent once: the receiver may have erased although its
// answer got lost. Every other repeated exchange gets ten attempts.
constexpr AttemptPlan kErasePlan = {
    1, kLoaderReplySize, kLoaderAnswerOffset, {kReplyBe, kReplyOk, kProcedureError}};
constexpr AttemptPlan kBlockPlan = {
    10, kLoaderReplySize, kLoaderAnswerOffset, {kReplyPg, kReplyOk, kProcedureError}};
constexpr AttemptPlan kFinishPlan = {
    10, kLoaderReplySize, kLoaderAnswerOffset, {kReplyEd, kReplyOk, kProcedureError}};

// The text routes' replies: the frame's echo and a 20-byte answer, which
// starts behind the echo.
struct FrameReply {
  Outbound outbound;
  int reply_size;
  int answer_offset;
};
constexpr FrameReply kFrameReplies[] = {
    {Outbound::kTextFrame, 40, 20},
    {Outbound::kPrefixedFrame, 43, 23},
};
constexpr int kFrameAttempts = 10;

const FrameReply& FrameReplyOf(LinkMode route) {
  return kFrameReplies[static_cast<std::size_t>(route)];
}

AttemptPlan ControlPlan(LinkMode route) {
  const FrameReply& reply = FrameReplyOf(route);
  return {kFrameAttempts, reply.reply_size, reply.answer_offset, {kReplyOk, kReplyEd, kReplyBe}};
}

AttemptPlan LinePlan(LinkMode route) {
  const FrameReply& reply = FrameReplyOf(route);
  return {kFrameAttempts,
          reply.reply_size,
          reply.answer_offset,
          {kReplyOk, kProcedureError, kProcedureError}};
}

// A flood of noise must neither wrap the 16-bit count into a negative one nor
// pass for a reply: it is an error of the exchange.
std::int16_t CheckedCount(int count) {
  if (count > std::numeric_limits<std::int16_t>::max()) throw CountOverflow();
  return static_cast<std::int16_t>(count);
}

// Raised inside a procedure when a line's address does not fit a frame.
struct LineOutOfFrame : std::runtime_error {
  LineOutOfFrame() : std::runtime_error("line above what a frame addresses") {}
};

}  // namespace

FlashProgrammer::FlashProgrammer(RadioLink& link, const MemoryImage& image)
    : link_(link), image_(image), transfer_(link) {}

template <typename Steps>
ReplyCode FlashProgrammer::InPortFrame(SpeedSet speeds, Steps steps) {
  link_.ApplyLinkSpeed(speeds);
  ReplyCode result = kProcedureError;
  try {
    if (link_.EnsurePortOpen()) result = steps();
  } catch (const std::runtime_error&) {  // PortFailure, CountOverflow, LineOutOfFrame
    link_.Timer().Disarm();
    result = kProcedureError;
  }
  link_.ClosePortIfOpen();
  return result;
}

std::int16_t FlashProgrammer::TransferPacket(Outbound outbound) {
  switch (outbound) {
    case Outbound::kLoaderPacket:
      return CheckedCount(transfer_.LoaderPacket(packet_buffer_));
    case Outbound::kTextFrame:
      return CheckedCount(transfer_.Frame(text_frame_, kFrameReplies[0].reply_size));
    case Outbound::kPrefixedFrame:
      return CheckedCount(
          transfer_.Frame(MakePrefixedFrame(text_frame_), kFrameReplies[1].reply_size));
  }
  return 0;
}

ReplyCode FlashProgrammer::BootErase() {
  link_.Events().StepStarted(FlashStep::kErase);
  return InPortFrame(SpeedSet::kThreeSpeeds, [this] {
    FillErasePacket(packet_buffer_, ServiceCodeEntered());
    link_.Timer().SetInterval(kEraseInterval);
    return RunAttempts(link_, transfer_, "erase packet", kErasePlan,
                       [this](int) { return SentReply(TransferPacket(Outbound::kLoaderPacket)); });
  });
}

ReplyCode FlashProgrammer::BootProgram() {
  link_.Events().StepStarted(FlashStep::kProgram);
  return InPortFrame(SpeedSet::kThreeSpeeds, [this] {
    const int last_line = ServiceCodeEntered() ? kLastLineWithTopBlock : kLastLineBelowTopBlock;
    BlockReached block{.data_blocks = CountDataBlocks(last_line)};
    for (block.first_line = MemoryImage::kFirstLine; block.first_line <= last_line;
         block.first_line += kProgramBlockLines) {
      link_.Events().BlockVisited(block);
      if (!BlockUsed(block.first_line)) continue;
      if (!ProgramBlock(block.first_line)) return kProcedureFailed;
      ++block.sent_blocks;
    }
    return kReplyOk;
  });
}

int FlashProgrammer::CountDataBlocks(int last_line) const {
  int blocks = 0;
  for (int first_line = MemoryImage::kFirstLine; first_line <= last_line;
       first_line += kProgramBlockLines) {
    if (BlockUsed(first_line)) ++blocks;
  }
  return blocks;
}

bool FlashProgrammer::BlockUsed(int first_line) const {
  for (int line = first_line; line < first_line + kProgramBlockLines; ++line) {
    if (image_.LineUsed(line)) return true;
  }
  return false;
}

bool FlashProgrammer::ProgramBlock(int first_line) {
  const ReplyCode answer = RunAttempts(
      link_, transfer_, "program block " + LineAddressText(first_line), kBlockPlan, [&](int) {
        FillProgramPacket(packet_buffer_, image_, first_line);
        link_.Timer().SetInterval(kProgramInterval);
        return SentReply(TransferPacket(Outbound::kLoaderPacket));
      });
  return answer != kProcedureFailed;
}

ReplyCode FlashProgrammer::BootFinish() {
  link_.Events().StepStarted(FlashStep::kFinish);
  return InPortFrame(SpeedSet::kThreeSpeeds, [this] {
    FillEndPacket(packet_buffer_);
    // Runs with the interval the previous exchange left.
    return RunAttempts(link_, transfer_, "finish packet", kFinishPlan,
                       [this](int) { return SentReply(TransferPacket(Outbound::kLoaderPacket)); });
  });
}

ReplyCode FlashProgrammer::SendControlCommand(const std::string& command, LinkMode route) {
  const bool erase = command == "ERASE";
  const bool end = command == "END";
  if (erase || end) link_.Events().StepStarted(erase ? FlashStep::kTextErase : FlashStep::kTextEnd);
  return InPortFrame(SpeedSet::kTwoSpeeds, [&] {
    // Another command (the comparison is exact) still opens and closes the port.
    if (!IsTextRoute(route) || !(erase || end)) return kProcedureFailed;
    if (erase) {
      BuildEraseFrame(text_frame_);
    } else {
      BuildEndFrame(text_frame_);
    }
    const Outbound outbound = FrameReplyOf(route).outbound;
    return RunAttempts(link_, transfer_, erase ? "erase frame" : "end frame", ControlPlan(route),
                       [&](int) { return SentReply(TransferPacket(outbound)); });
  });
}

ReplyCode FlashProgrammer::WriteImageLines(LinkMode route) {
  link_.Events().StepStarted(FlashStep::kTextWrite);
  return InPortFrame(SpeedSet::kTwoSpeeds, [&] {
    if (!IsTextRoute(route)) return kProcedureFailed;
    for (int line = MemoryImage::kFirstLine; line <= kLastLineBelowTopBlock; ++line) {
      link_.Events().LineVisited(line);
      if (!image_.LineUsed(line)) continue;
      const ReplyCode result = WriteLine(line, route);
      if (result != kReplyOk) return result;
    }
    return kReplyOk;
  });
}

// One line: send it, let the receiver return it, confirm it with "OK" when
// the echo matches, reject it with "NG" otherwise, and try again. The "OK"
// frame's reply decides the attempt.
ReplyCode FlashProgrammer::WriteLine(int line, LinkMode route) {
  const FrameReply& reply = FrameReplyOf(route);
  return RunAttempts(
      link_, transfer_, "line at " + LineAddressText(line), LinePlan(route), [&](int) {
        // A line whose address does not fit a frame is never sent elsewhere.
        if (!BuildLineFrame(text_frame_, image_, line)) throw LineOutOfFrame();
        const int count = TransferPacket(reply.outbound);
        if (count < reply.reply_size) return SentReply(count);
        if (CompareLineEcho(text_frame_, link_.ReplyBuffer(), reply.answer_offset) != 1) {
          BuildNgFrame(text_frame_);
          TransferPacket(reply.outbound);
          return SentReply();
        }
        BuildOkFrame(text_frame_);
        return SentReply(TransferPacket(reply.outbound));
      });
}

}  // namespace vk
