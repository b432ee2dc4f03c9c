#include "engine/RunCause.h"

namespace vk {
namespace {

// "9600, 38400 and 57600 bit/s".
std::string SpeedList(const std::vector<int>& speeds) {
  std::string list;
  for (std::size_t index = 0; index < speeds.size(); ++index) {
    if (index > 0) list += index + 1 == speeds.size() ? " and " : ", ";
    list += std::to_string(speeds[index]);
  }
  return list + " bit/s";
}

std::string PortAndDevice(const RunFacts& facts) {
  return facts.device.empty() ? facts.port : facts.port + " (" + facts.device + ")";
}

// What was asked: the speed search and the loader-only attempts of a Start
// run, or the one speed of a single step.
std::string WhatWasAsked(const RunFacts& facts) {
  std::string text;
  if (!facts.identify_speeds.empty())
    text += ": not the identification at " + SpeedList(facts.identify_speeds);
  if (!facts.loader_speeds.empty())
    text += (text.empty() ? ": not the loader at " : ", nor the loader at ") +
            SpeedList(facts.loader_speeds);
  if (text.empty() && facts.last_speed > 0) text = " at " + SpeedList({facts.last_speed});
  return text;
}

std::string SilentReceiver(const RunFacts& facts) {
  return "Nothing answered on " + PortAndDevice(facts) + WhatWasAsked(facts) +
         ". Check that the receiver is switched on and its cable plugged in at both ends, and "
         "that " +
         facts.port +
         " is the receiver's adapter (the port menu shows where each "
         "port leads).";
}

std::string FinishFailed(const RunFacts& facts) {
  return "Every block was written and accepted on " + PortAndDevice(facts) +
         ", but the loader's finish was not acknowledged. The receiver may already have "
         "restarted with the new firmware; if it does not work, press Start again.";
}

}  // namespace

std::string FailureCause(const RunFacts& facts) {
  if (facts.fault) return PortFaultCause(*facts.fault);
  if (facts.every_block_accepted) return FinishFailed(facts);
  if (!facts.receiver_answered) return SilentReceiver(facts);
  return {};
}

}  // namespace vk
