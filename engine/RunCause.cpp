/*
 * Builds the second paragraph of a failed run's box from RunFacts, choosing one explanation in a
 * fixed order: the port's fault, then a finish that failed after every block was accepted, then an
 * identification answer that was not a VK-N52's, then a receiver that never answered; otherwise
 * nothing. The helpers compose sentences from the port, device and speeds. FrontEndWords lets a
 * command line reuse the same text with its own commands in place of the window's button and menu.
 */
#include "engine/RunCause.h"

#include <algorithm>
#include <cstdio>

namespace vk {
namespace {

// Garbled bytes beyond these are not spelled out.
constexpr std::size_t kBytesShown = 12;

// "9600, 38400 and 57600 bit/s".
std::string SpeedList(const std::vector<int>& speeds) {
  std::string list;
  for (std::size_t index = 0; index < speeds.size(); ++index) {
    // Separators go between entries, with " and " before the last: {9600, 38400, 57600} gives
    // "9600, 38400 and 57600 bit/s", and {9600} gives "9600 bit/s". Every caller here passes at
    // least one speed.
    if (index > 0) list += index + 1 == speeds.size() ? " and " : ", ";
    list += std::to_string(speeds[index]);
  }
  return list + " bit/s";
}

std::string PortAndDevice(const RunFacts& facts) {
  // "COM1" when no device is known, otherwise "COM1 (device)".
  return facts.device.empty() ? facts.port : facts.port + " (" + facts.device + ")";
}

// What was asked: the speed search and the loader-only attempts of a Start
// run, or the one speed of a single step.
std::string WhatWasAsked(const RunFacts& facts) {
  std::string text;
  // Both lists can appear together, e.g. ": not the identification at 9600 and 38400 bit/s, nor
  // the loader at 57600 bit/s".
  if (!facts.identify_speeds.empty())
    text += ": not the identification at " + SpeedList(facts.identify_speeds);
  if (!facts.loader_speeds.empty())
    text += (text.empty() ? ": not the loader at " : ", nor the loader at ") +
            SpeedList(facts.loader_speeds);
  // The last exchange's speed is used only when neither list has speeds, giving " at 9600 bit/s".
  // With last_speed still 0, the text stays empty and the sentence ends right after the port.
  if (text.empty() && facts.last_speed > 0) text = " at " + SpeedList({facts.last_speed});
  return text;
}

std::string SilentReceiver(const RunFacts& facts, const FrontEndWords& words) {
  return "Nothing answered on " + PortAndDevice(facts) + WhatWasAsked(facts) +
         ". Check that the receiver is switched on and its cable plugged in at both ends, and "
         "that " +
         facts.port + " is the receiver's adapter (" + std::string(words.port_list) +
         " shows where each port leads).";
}

// Printable text in quotes; anything else as hexadecimal bytes.
std::string WhatArrived(const std::string& heard) {
  // The bytes count as text only if every one is CR, LF or printable ASCII from 0x20 to 0x7E. A
  // byte at or above 0x7F, or any other control byte, sends the whole answer to hexadecimal.
  // NotAVkN52 is only reached with a non-empty answer.
  const bool text = std::ranges::all_of(
      heard, [](char c) { return c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7F); });
  if (text) {
    std::string shown;
    // CR and LF are written as escapes, so the quoted answer stays on one line of the box.
    for (char c : heard) shown += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return "an answer of another kind of device, \"" + shown + "\"";
  }
  std::string bytes;
  // Only the first kBytesShown bytes are spelled out. The cast to unsigned char makes 0xFF print
  // as "FF", and the 4-byte buffer holds two digits and the terminator. For example, bytes 00 FF
  // 7F give "3 garbled bytes (00 FF 7F)", while 20 bytes list 12 and end in " ...".
  for (std::size_t at = 0; at < heard.size() && at < kBytesShown; ++at) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(heard[at]));
    bytes += (at == 0 ? "" : " ") + std::string(hex);
  }
  if (heard.size() > kBytesShown) bytes += " ...";
  return std::to_string(heard.size()) + " garbled bytes (" + bytes + ")";
}

std::string NotAVkN52(const RunFacts& facts, const FrontEndWords& words) {
  return "Identification at " + std::to_string(facts.identification_speed) + " bit/s on " +
         PortAndDevice(facts) + " got " + WhatArrived(facts.identification_heard) +
         ", not a VK-N52's answer. Check that " + facts.port +
         " is the receiver's adapter and not another device (" + std::string(words.port_list) +
         " shows where each port leads), and that nothing else shares the line; then " +
         std::string(words.start) + " again.";
}

std::string FinishFailed(const RunFacts& facts, const FrontEndWords& words) {
  return "Every block was written and accepted on " + PortAndDevice(facts) +
         ", but the loader's finish was not acknowledged. The receiver may already have "
         "restarted with the new firmware; if it does not work, " +
         std::string(words.start) + " again.";
}

// The port layer's causes send the user to the window's Start button.
std::string InFrontEndWords(std::string text, const FrontEndWords& words) {
  // The port layer's texts use the default start phrase. Text for the window is returned
  // unchanged; for any other front end, each occurrence is replaced.
  const std::string_view window_start = FrontEndWords{}.start;
  if (words.start == window_start) return text;
  // The search resumes after the inserted words, so a replacement that itself contains the default
  // phrase is not replaced again.
  for (std::size_t at = text.find(window_start); at != std::string::npos;
       at = text.find(window_start, at + words.start.size()))
    text.replace(at, window_start.size(), words.start);
  return text;
}

}  // namespace

// A port fault wins over every other fact, and an accepted image wins over identification facts.
// When the facts fit none of the causes, the result is empty and the box keeps only its first
// paragraph.
std::string FailureCause(const RunFacts& facts, const FrontEndWords& words) {
  if (facts.fault) return InFrontEndWords(PortFaultCause(*facts.fault), words);
  if (facts.every_block_accepted) return FinishFailed(facts, words);
  if (!facts.identification_heard.empty()) return NotAVkN52(facts, words);
  if (!facts.receiver_answered) return SilentReceiver(facts, words);
  return {};
}

}  // namespace vk
