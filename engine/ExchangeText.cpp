/*
 * Turns one exchange record into text: its name, line speed, bytes out and in, the numeric result
 * with its name, and the duration. ExchangeLogLine adds a prefix of "exchange", or "retry N" for a
 * later attempt.
 */
#include "engine/ExchangeText.h"

#include <array>
#include <cstdio>
#include <utility>

namespace vk {

std::string_view ReplyCodeName(ReplyCode code) {
  static constexpr std::array<std::pair<ReplyCode, std::string_view>, 16> kNames = {{
      {kProcedureError, "port failed"},
      {kReplyOk, "OK"},
      {kReplyNg, "NG"},
      {kReplyEd, "ED"},
      {kReplyCt, "CT"},
      {kReplyBe, "BE"},
      {kReplyPg, "PG"},
      {kReplyRa, "RA"},
      {kReplyEe, "EE"},
      {kReplyUnrecognised, "unrecognised"},
      {kPinOutputLow, "00"},
      {kPinOutputHigh, "01"},
      {kPinInputLow, "02"},
      {kPinInputHigh, "03"},
      {kReplyRegionError, "RE"},
      {kNoCompleteReply, "no complete reply"},
  }};
  for (const auto& [each, name] : kNames)
    if (each == code) return name;
  // A code missing from the table prints as "?".
  return "?";
}

std::string ExchangeText(const ExchangeRecord& exchange, PortEnd port_end) {
  // Only a port failure in a run the user stopped is named "stopped by the user"; every other code
  // keeps its table name.
  const bool stopped = port_end == PortEnd::kStoppedByUser && exchange.result == kProcedureError;
  const std::string_view result = stopped ? "stopped by the user" : ReplyCodeName(exchange.result);
  char millis[32];
  // duration.count() is divided by 1000 and shown with one decimal as ms: a count of 12345 prints
  // "12.3 ms".
  std::snprintf(millis, sizeof millis, "%.1f ms",
                static_cast<double>(exchange.duration.count()) / 1000.0);
  return exchange.name + " at " + std::to_string(BitsPerSecond(exchange.speed)) + " bit/s: out " +
         std::to_string(exchange.bytes_out) + ", in " + std::to_string(exchange.bytes_in) +
         ", result " + std::to_string(exchange.result) + " (" + std::string(result) + "), " +
         millis;
}

std::string ExchangeLogLine(const ExchangeRecord& exchange, PortEnd port_end) {
  // Attempt 1 prints "exchange"; attempt 3 prints "retry 3".
  const std::string kind =
      exchange.attempt > 1 ? "retry " + std::to_string(exchange.attempt) : "exchange";
  return kind + ": " + ExchangeText(exchange, port_end);
}

}  // namespace vk
