// The receiver's text commands. Each is one timed exchange; the receiver
// echoes the command, CR included, so its status starts at the command's
// length.
#include <array>

#include "link/RadioLink.h"
#include "link/ReplyCodes.h"

namespace vk {
namespace {

struct TextCommand {
  const char* text;  // as sent, CR included
  int status_offset;
  int awaited_count;
  SpeedSet speeds;
};

constexpr TextCommand kIdentify = {"QZ~VK-N52E\r", 11, 17, SpeedSet::kThreeSpeeds};

// OpenLink by link mode 0, 1, 2. "QZ~E" and "FL" answer 16 more bytes after
// the status, which the tool waits for but never reads.
constexpr std::array<TextCommand, 3> kOpenLink = {{
    {"QZ~E\r", 5, 25, SpeedSet::kTwoSpeeds},
    {"FL\r", 3, 23, SpeedSet::kTwoSpeeds},
    {"QZ~FLASH\r", 9, 13, SpeedSet::kThreeSpeeds},
}};

// Fixed for a two-character pin text: "QZ~P", pin, digit, CR.
constexpr int kPortControlStatusOffset = 8;
constexpr int kPortControlAwaitedCount = 14;
constexpr char kPinDigits[] = {'0', '1', '2', '3'};

}  // namespace

std::int16_t RadioLink::IdentifyRadio() {
  const auto count =
      TimedExchange(kIdentify.text, kIdentify.awaited_count, kIdentify.speeds, kIdentifyInterval);
  if (!count) return kReplyUnrecognised;
  if (*count < kIdentify.awaited_count) return kNoCompleteReply;
  const std::int16_t code = ClassifyFramedReply(reply_buffer_, kIdentify.status_offset);
  if (code == kReplyOk || code == kReplyRegionError) return code;
  return kReplyUnrecognised;
}

std::int16_t RadioLink::OpenLink(std::int16_t link_mode) {
  // Mode 3 assumes the loader runs already and has no command of its own.
  if (link_mode < 0 || link_mode >= static_cast<int>(kOpenLink.size())) {
    return kReplyUnrecognised;
  }
  const TextCommand& command = kOpenLink[link_mode];
  const auto count = TimedExchange(command.text, command.awaited_count, command.speeds);
  if (!count || *count < command.awaited_count) return kReplyUnrecognised;
  const std::int16_t code = ClassifyReply(reply_buffer_, command.status_offset);
  if (code == kReplyOk || code == kReplyCt) return code;
  return kReplyUnrecognised;
}

std::int16_t RadioLink::SendPortControl() {
  const int option = view_.SelectedPinOption();
  if (option < 0 || option >= static_cast<int>(std::size(kPinDigits))) return kReplyUnrecognised;
  const std::string command = "QZ~P" + view_.PinText() + kPinDigits[option] + '\r';
  const auto count = TimedExchange(command, kPortControlAwaitedCount, SpeedSet::kTwoSpeeds);
  if (!count || *count < kPortControlAwaitedCount) return kReplyUnrecognised;
  return ClassifyFramedReply(reply_buffer_, kPortControlStatusOffset);
}

}  // namespace vk
