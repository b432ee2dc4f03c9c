// The receiver's text commands. Each is one timed exchange; the receiver
// echoes the command, CR included, so its status starts at the command's
// length.
#include "link/TextCommands.h"

#include <array>
#include <optional>

#include "link/Intervals.h"
#include "link/ReplyClassifier.h"

namespace vk {
namespace {

struct TextCommand {
  const char* name;  // as the exchange records call it
  const char* text;  // as sent, CR included
  int status_offset;
  int awaited_count;
  SpeedSet speeds;
};

constexpr TextCommand kIdentify = {"identify", "QZ~VK-N52E\r", 11, 17, SpeedSet::kThreeSpeeds};

// OpenLink by link mode 0, 1, 2. "QZ~E" and "FL" answer 16 more bytes after
// the status, which the tool waits for but never reads.
constexpr std::array<TextCommand, 3> kOpenLink = {{
    {"open text link", "QZ~E\r", 5, 25, SpeedSet::kTwoSpeeds},
    {"open prefixed text link", "FL\r", 3, 23, SpeedSet::kTwoSpeeds},
    {"switch to loader", "QZ~FLASH\r", 9, 13, SpeedSet::kThreeSpeeds},
}};

// Fixed for a two-character pin text: "QZ~P", pin, digit, CR.
constexpr TextCommand kPortControl = {"port control", "QZ~P", 8, 14, SpeedSet::kTwoSpeeds};
constexpr std::array<char, 4> kPinDigits = {'0', '1', '2', '3'};

// One exchange of `command` sent as `text`; the count, or nullopt on a port
// failure. `judge` turns a complete reply into the result; the exchange is
// recorded with it.
template <typename Judge>
ReplyCode Exchange(RadioLink& link, const TextCommand& command, const std::string& text,
                   std::optional<std::chrono::milliseconds> interval, Judge judge) {
  const auto started = link.Timer().Now();
  const std::optional<int> count =
      link.TimedExchange(text, command.awaited_count, command.speeds, interval);
  ReplyCode result = kProcedureError;
  if (count) result = *count < command.awaited_count ? kNoCompleteReply : judge(link.ReplyBuffer());
  // A port that never opened had no exchange with anyone.
  if (!link.LastExchangeOpened()) return result;
  link.Events().ExchangeDone({.name = command.name,
                              .speed = link.Port().Speed(),
                              .bytes_out = link.LastExchangeSent(),
                              .bytes_in = count.value_or(0),
                              .result = result,
                              .duration = link.Timer().Now() - started});
  return result;
}

ReplyCode OnlyFailureAs(ReplyCode result, ReplyCode failure) {
  return result == kProcedureError || result == kNoCompleteReply ? failure : result;
}

}  // namespace

ReplyCode IdentifyRadio(RadioLink& link) {
  const ReplyCode result =
      Exchange(link, kIdentify, kIdentify.text, kIdentifyInterval, [](const Bytes& reply) {
        const ReplyCode code = ClassifyFramedReply(reply, kIdentify.status_offset);
        return code == kReplyOk || code == kReplyRegionError ? code : kReplyUnrecognised;
      });
  // A port failure is an unrecognised answer; silence is the time-out.
  return result == kProcedureError ? kReplyUnrecognised : result;
}

ReplyCode OpenLink(RadioLink& link, LinkMode mode) {
  const auto index = static_cast<std::size_t>(mode);
  if (index >= kOpenLink.size()) return kReplyUnrecognised;
  const TextCommand& command = kOpenLink[index];
  const ReplyCode result = Exchange(link, command, command.text, {}, [&](const Bytes& reply) {
    const ReplyCode code = ClassifyReply(reply, command.status_offset);
    return code == kReplyOk || code == kReplyCt ? code : kReplyUnrecognised;
  });
  return OnlyFailureAs(result, kReplyUnrecognised);
}

ReplyCode SendPortControl(RadioLink& link, const std::string& pin_text, PinRequest request) {
  const auto index = static_cast<std::size_t>(request);
  if (index >= kPinDigits.size()) return kReplyUnrecognised;
  const std::string text = kPortControl.text + pin_text + kPinDigits[index] + '\r';
  const ReplyCode result = Exchange(link, kPortControl, text, {}, [](const Bytes& reply) {
    return ClassifyFramedReply(reply, kPortControl.status_offset);
  });
  return OnlyFailureAs(result, kReplyUnrecognised);
}

}  // namespace vk
