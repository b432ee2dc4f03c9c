// Erase, program and finish over the loader, and the text route's control
// frames and image lines. Every procedure runs inside one port frame: speed,
// open, its own steps, close.
#include "flash/FlashProgrammer.h"

#include <cstdio>

#include "link/ReplyCodes.h"

namespace vk {
namespace {

constexpr int kBlockAttempts = 10;
constexpr int kFinishAttempts = 10;
constexpr int kControlAttempts = 10;
constexpr int kLineAttempts = 10;

constexpr int kLastLineBelowTopBlock = 0xFEFF;
constexpr int kLastLineWithTopBlock = 0xFFFF;

constexpr std::int16_t kProcedureError = -1;
constexpr std::int16_t kProcedureFailed = 1;

// Minimum reply count and answer offset of the text route, by mode.
struct FrameReply {
  int minimum_count;
  int answer_offset;
};
constexpr FrameReply kFrameReplies[] = {{40, 20}, {43, 23}};

// The block's or line's flash address as the status box shows it: the line
// in upper-case hex, then "0".
std::string AddressText(int line) {
  char text[16];
  std::snprintf(text, sizeof text, "%X0", static_cast<unsigned>(line));
  return text;
}

}  // namespace

FlashProgrammer::FlashProgrammer(RadioLink& link, const MemoryImage& image)
    : link_(link), image_(image) {}

template <typename Steps>
std::int16_t FlashProgrammer::InPortFrame(SpeedSet speeds, Steps steps) {
  link_.ApplyLinkSpeed(speeds);
  std::int16_t result = kProcedureError;
  try {
    if (link_.EnsurePortOpen()) result = steps();
  } catch (const std::runtime_error&) {  // PortFailure, CountOverflow
    link_.Timer().Disarm();
    result = kProcedureError;
  }
  link_.ClosePortIfOpen();
  return result;
}

bool FlashProgrammer::ServiceCodeEntered() const { return link_.View().PinText() == kServiceCode; }

std::int16_t FlashProgrammer::BootErase() {
  return InPortFrame(SpeedSet::kThreeSpeeds, [this]() -> std::int16_t {
    FillErasePacket(packet_buffer_, ServiceCodeEntered());
    link_.Timer().SetInterval(kEraseInterval);
    // One attempt only: the receiver may have erased although its answer got lost.
    if (TransferPacket(2) < kLoaderReplySize) return kProcedureFailed;
    const std::int16_t code = ClassifyReply(link_.ReplyBuffer(), kLoaderAnswerOffset);
    if (code == kReplyBe || code == kReplyOk) return code;
    return kProcedureFailed;
  });
}

std::int16_t FlashProgrammer::BootProgram() {
  return InPortFrame(SpeedSet::kThreeSpeeds, [this]() -> std::int16_t {
    const int last_line = ServiceCodeEntered() ? kLastLineWithTopBlock : kLastLineBelowTopBlock;
    for (int first_line = MemoryImage::kFirstLine; first_line <= last_line;
         first_line += kProgramBlockLines) {
      ShowProgress(first_line, true);
      if (!BlockUsed(first_line)) continue;
      if (!ProgramBlock(first_line)) return kProcedureFailed;
    }
    return 0;
  });
}

bool FlashProgrammer::BlockUsed(int first_line) const {
  for (int line = first_line; line < first_line + kProgramBlockLines; ++line) {
    if (image_.LineUsed(line)) return true;
  }
  return false;
}

bool FlashProgrammer::ProgramBlock(int first_line) {
  bool short_reply = false;
  for (int attempt = 0; attempt < kBlockAttempts; ++attempt) {
    if (short_reply) SettleLine();
    FillProgramPacket(packet_buffer_, image_, first_line);
    link_.Timer().SetInterval(kProgramInterval);
    short_reply = TransferPacket(2) < kLoaderReplySize;
    if (short_reply) continue;
    const std::int16_t code = ClassifyReply(link_.ReplyBuffer(), kLoaderAnswerOffset);
    if (code == kReplyPg || code == kReplyOk) return true;
  }
  return false;
}

void FlashProgrammer::ShowProgress(int line, bool move_bar) {
  link_.View().SetStatusText(AddressText(line));
  if (move_bar) link_.View().SetProgress(line);
}

std::int16_t FlashProgrammer::BootFinish() {
  return InPortFrame(SpeedSet::kThreeSpeeds, [this]() -> std::int16_t {
    FillEndPacket(packet_buffer_);
    bool short_reply = false;
    for (int attempt = 0; attempt < kFinishAttempts; ++attempt) {
      if (short_reply) SettleLine();
      // Runs with the interval the previous exchange left.
      short_reply = TransferPacket(2) < kLoaderReplySize;
      if (short_reply) continue;
      const std::int16_t code = ClassifyReply(link_.ReplyBuffer(), kLoaderAnswerOffset);
      if (code == kReplyEd || code == kReplyOk) return code;
    }
    return kProcedureFailed;
  });
}

std::int16_t FlashProgrammer::SendControlCommand(const std::string& command, std::int16_t mode,
                                                 std::int16_t /*unused*/) {
  return InPortFrame(SpeedSet::kTwoSpeeds, [&]() -> std::int16_t {
    if (mode != 0 && mode != 1) return kProcedureFailed;
    if (command == "ERASE") {
      BuildEraseFrame(text_frame_);
    } else if (command == "END") {
      BuildEndFrame(text_frame_);
    } else {
      return kProcedureFailed;
    }
    const FrameReply reply = kFrameReplies[mode];
    bool short_reply = false;
    for (int attempt = 0; attempt < kControlAttempts; ++attempt) {
      if (short_reply) SettleLine();
      short_reply = TransferPacket(mode) < reply.minimum_count;
      if (short_reply) continue;
      const std::int16_t code = ClassifyReply(link_.ReplyBuffer(), reply.answer_offset);
      if (code == kReplyOk || code == kReplyEd || code == kReplyBe) return code;
    }
    return kProcedureFailed;
  });
}

std::int16_t FlashProgrammer::WriteImageLines(std::int16_t mode) {
  return InPortFrame(SpeedSet::kTwoSpeeds, [&]() -> std::int16_t {
    if (mode != 0 && mode != 1) return kProcedureFailed;
    for (int line = MemoryImage::kFirstLine; line <= kLastLineBelowTopBlock; ++line) {
      ShowProgress(line, false);
      if (!image_.LineUsed(line)) continue;
      const std::int16_t result = WriteLine(line, mode);
      if (result != 0) return result;
    }
    return 0;
  });
}

// One line: send it, let the receiver return it, confirm it with "OK" when
// the echo matches, reject it with "NG" otherwise, and try again.
std::int16_t FlashProgrammer::WriteLine(int line, std::int16_t mode) {
  const FrameReply reply = kFrameReplies[mode];
  bool short_reply = false;
  for (int attempt = 0; attempt < kLineAttempts; ++attempt) {
    if (short_reply) SettleLine();
    // A line whose address does not fit a frame is never sent elsewhere.
    if (!BuildLineFrame(text_frame_, image_, line)) return kProcedureError;
    short_reply = TransferPacket(mode) < reply.minimum_count;
    if (short_reply) continue;
    if (CompareLineEcho(text_frame_, link_.ReplyBuffer(), reply.answer_offset) != 1) {
      BuildNgFrame(text_frame_);
      TransferPacket(mode);
      continue;
    }
    BuildOkFrame(text_frame_);
    if (TransferPacket(mode) >= reply.minimum_count &&
        ClassifyReply(link_.ReplyBuffer(), reply.answer_offset) == kReplyOk) {
      return 0;
    }
  }
  return kProcedureFailed;
}

}  // namespace vk
