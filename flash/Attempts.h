// The attempt loop every repeated exchange of the flash procedures shares:
// clear the line before a resend, send, collect the reply, classify the
// answer, and stop at the first answer the procedure takes. Each attempt is
// recorded as one exchange.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "flash/Transfer.h"
#include "link/RadioLink.h"
#include "link/ReplyClassifier.h"

namespace vk {

struct AttemptPlan {
  int attempts = 1;
  int minimum_count = 0;  // a reply with fewer bytes came short
  int answer_offset = 0;  // where ClassifyReply reads the answer
  // The answers that end the attempts; slots left over hold kProcedureError,
  // which no classified answer is.
  std::array<ReplyCode, 3> accepted = {kProcedureError, kProcedureError, kProcedureError};

  bool Takes(ReplyCode answer) const {
    return std::ranges::find(accepted, answer) != accepted.end();
  }
};

// What one attempt's sending gave: the count of the reply to judge, or
// nullopt when the attempt failed already without a reply to judge.
using SentReply = std::optional<int>;

// Runs up to plan.attempts attempts of `send(attempt)`, which writes what the
// attempt sends and returns the reply count. Returns the first accepted
// answer, or kProcedureFailed when every attempt failed.
template <typename Send>
ReplyCode RunAttempts(RadioLink& link, Transfer& transfer, const std::string& name,
                      const AttemptPlan& plan, Send send) {
  for (int attempt = 1; attempt <= plan.attempts; ++attempt) {
    if (attempt > 1) transfer.BeforeResend();
    const auto started = link.Timer().Now();
    const auto record = [&](ReplyCode answer, int bytes_in) {
      link.Events().ExchangeDone({.name = name,
                                  .speed = link.Port().Speed(),
                                  .bytes_out = transfer.BytesOut(),
                                  .bytes_in = bytes_in,
                                  .result = answer,
                                  .attempt = attempt,
                                  .duration = link.Timer().Now() - started});
    };
    SentReply count;
    transfer.StartCounting();
    try {
      count = send(attempt);
    } catch (const PortFailure&) {
      // The exchange the port failed under belongs in the record too: it is
      // the last thing a log of an unplugged run shows.
      record(kProcedureError, 0);
      throw;
    }
    const bool short_reply = count && *count < plan.minimum_count;
    ReplyCode answer = kNoCompleteReply;
    // An answer behind an echo of another packet is no answer to this one.
    if (count && !short_reply)
      answer = transfer.EchoMatched() ? ClassifyReply(link.ReplyBuffer(), plan.answer_offset)
                                      : kReplyUnrecognised;
    record(answer, count.value_or(0));
    if (plan.Takes(answer)) return answer;
  }
  return kProcedureFailed;
}

}  // namespace vk
