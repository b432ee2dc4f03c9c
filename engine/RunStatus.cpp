/*
 * Holds the status line's phase and text, and each event method sets both. Programming estimates
 * the time left from the blocks remaining and the line speed. Finished replaces the line with the
 * outcome and the time since Started, and puts the phase back to idle.
 */
#include "engine/RunStatus.h"

#include "flash/LoaderPacket.h"

namespace vk {
namespace {

// Start bit, 8 data bits, stop bit.
constexpr long long kBitsPerByte = 10;

std::string AtSpeed(int bits_per_second) { return std::to_string(bits_per_second) + " bit/s"; }

}  // namespace

std::chrono::seconds TimeLeft(int blocks_left, int bits_per_second) {
  if (blocks_left <= 0 || bits_per_second <= 0) return std::chrono::seconds(0);
  const long long bits = kBitsPerByte * kLoaderReplySize * blocks_left;
  // This is 10 bits per byte of kLoaderReplySize for each block left, rounded up to whole seconds.
  // A product of 19200 bits at 9600 bit/s gives 2 s, and 19201 bits gives 3 s.
  return std::chrono::seconds((bits + bits_per_second - 1) / bits_per_second);
}

std::string DurationText(std::chrono::microseconds duration) {
  const auto seconds = std::chrono::round<std::chrono::seconds>(duration).count();
  const auto rest = seconds % 60;
  // Rounded to the nearest second, then split: 65.4 s gives "1:05". Minutes have no upper limit,
  // so 3600 s gives "60:00".
  return std::to_string(seconds / 60) + ":" + (rest < 10 ? "0" : "") + std::to_string(rest);
}

void RunStatus::Started(Time now) {
  started_ = now;
  phase_ = RunPhase::kSearching;
  line_ = {"Starting"};
}

void RunStatus::SearchingSpeed(int bits_per_second) {
  phase_ = RunPhase::kSearching;
  line_ = {"Trying " + AtSpeed(bits_per_second)};
}

void RunStatus::TryingLoaderAt(int bits_per_second) {
  phase_ = RunPhase::kSearching;
  line_ = {"Loader at " + AtSpeed(bits_per_second)};
}

void RunStatus::SwitchingToLoader() {
  phase_ = RunPhase::kSwitching;
  line_ = {"Switching to loader"};
}

void RunStatus::Erasing() {
  phase_ = RunPhase::kErasing;
  line_ = {"Erasing"};
}

void RunStatus::Writing() {
  phase_ = RunPhase::kProgramming;
  line_ = {"Writing"};
}

void RunStatus::Programming(int sent, int total, int bits_per_second) {
  phase_ = RunPhase::kProgramming;
  // Shows the block going out next, counting from one: 0 sent of 40 shows "1/40". Once all 40 are
  // sent it stays at "40/40" rather than "41/40".
  const int current = sent < total ? sent + 1 : total;
  const std::string blocks = std::to_string(current) + "/" + std::to_string(total) + ", " +
                             DurationText(TimeLeft(total - sent, bits_per_second)) + " left";
  line_ = {"Block " + blocks, {blocks}};
}

void RunStatus::Finishing() {
  phase_ = RunPhase::kFinishing;
  line_ = {"Finishing"};
}

void RunStatus::Finished(std::string_view outcome, std::string_view port, Time now) {
  phase_ = RunPhase::kIdle;
  const std::string taken = DurationText(now - started_);
  const std::string said(outcome);
  // The full form has the port, and the shorter forms drop the port and then the time: "Completed.
  // COM1, 1:05", "Completed. 1:05", "Completed.".
  line_ = {said + " " + std::string(port) + ", " + taken, {said + " " + taken, said}};
}

bool RunStatus::WritesFlash() const {
  return phase_ == RunPhase::kErasing || phase_ == RunPhase::kProgramming ||
         phase_ == RunPhase::kFinishing;
}

}  // namespace vk
