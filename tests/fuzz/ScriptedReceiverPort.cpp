#include "ScriptedReceiverPort.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vk::fuzz {
namespace {

using namespace std::chrono_literals;

// What a receiver answers: the loader's statuses and the framed answers to
// identification (accepted, wrong region, refused).
constexpr std::array<std::string_view, 9> kAnswers = {
    "OK\r\n", "BE\r\n",     "PG\r\n",     "ED\r\n",     "CT\r\n",
    "NG\r\n", "\r\nOK\r\n", "\r\nRE\r\n", "\r\nNG\r\n",
};

constexpr LinkTime kChunkGap = 2ms;       // from one chunk to the next
constexpr LinkTime kLateStep = 100ms;     // one unit of a "late" step
constexpr std::size_t kNoiseMask = 0x0F;  // noise chunks are 1..16 bytes

// A whole update, every exchange timed out and every resend resynchronised,
// stays far below both: beyond them the tool is looping.
constexpr long kMostPortCalls = 200'000;
constexpr LinkTime kLongestRun = 4h;

[[noreturn]] void Hang(const char* what) {
  std::fprintf(stderr, "update run does not end: %s\n", what);
  std::abort();
}

}  // namespace

bool ScriptedReceiverPort::Open() {
  CountCall();
  open_ = true;
  return true;
}

void ScriptedReceiverPort::Close() {
  open_ = false;
  waiting_.clear();
}

bool ScriptedReceiverPort::Write(std::span<const std::uint8_t> bytes) {
  CountCall();
  if (!open_) return false;
  written_.insert(written_.end(), bytes.begin(), bytes.end());
  return true;
}

Bytes ScriptedReceiverPort::ReadAll() {
  CountCall();
  Bytes read;
  read.swap(waiting_);
  return read;
}

WaitEnd ScriptedReceiverPort::WaitForBytes(int count, LinkTime deadline) {
  CountCall();
  while (open_ && BytesWaiting() < count) {
    if (!on_its_way_) on_its_way_ = NextChunk();
    if (!on_its_way_ || on_its_way_->op == ScriptOp::kSilence) {
      on_its_way_.reset();
      now_ = std::max(now_, deadline);
      return WaitEnd::kTimedOut;
    }
    if (on_its_way_->arrival > deadline) {
      now_ = std::max(now_, deadline);
      return WaitEnd::kTimedOut;
    }
    now_ = std::max(now_, on_its_way_->arrival);
    const Chunk chunk = *on_its_way_;
    on_its_way_.reset();
    Deliver(chunk);
  }
  return open_ ? WaitEnd::kReached : WaitEnd::kPortFailed;
}

// Reads the next step that sends something (or stays silent, or fails);
// "late" and "lose" act at once and are folded into it.
std::optional<ScriptedReceiverPort::Chunk> ScriptedReceiverPort::NextChunk() {
  while (!script_.AtEnd()) {
    Chunk chunk;
    chunk.op = static_cast<ScriptOp>(script_.Byte() % static_cast<int>(ScriptOp::kCount));
    switch (chunk.op) {
      case ScriptOp::kLate:
        extra_delay_ += script_.Byte() * kLateStep;
        continue;
      case ScriptOp::kLose:
        echoed_ = std::min(written_.size(), echoed_ + script_.Byte() + 1);
        continue;
      case ScriptOp::kEchoSome:
      case ScriptOp::kAnswer:
        chunk.operand = script_.Byte();
        break;
      case ScriptOp::kNoise:
        chunk.noise.resize((script_.Byte() & kNoiseMask) + 1);
        for (std::uint8_t& byte : chunk.noise) byte = script_.Byte();
        break;
      default:
        break;
    }
    chunk.arrival = now_ + kChunkGap + extra_delay_;
    extra_delay_ = LinkTime{0};
    return chunk;
  }
  return std::nullopt;
}

void ScriptedReceiverPort::Deliver(const Chunk& chunk) {
  switch (chunk.op) {
    case ScriptOp::kEchoAll:
      Echo(written_.size() - echoed_);
      break;
    case ScriptOp::kEchoSome:
      Echo(std::min<std::size_t>(written_.size() - echoed_, chunk.operand + 1u));
      break;
    case ScriptOp::kAnswer: {
      const std::string_view answer = kAnswers[chunk.operand % kAnswers.size()];
      Receive({reinterpret_cast<const std::uint8_t*>(answer.data()), answer.size()});
      break;
    }
    case ScriptOp::kNoise:
      Receive(chunk.noise);
      break;
    case ScriptOp::kFail:
      Close();
      break;
    default:
      break;
  }
}

void ScriptedReceiverPort::Echo(std::size_t count) {
  Receive(std::span<const std::uint8_t>(written_).subspan(echoed_, count));
  echoed_ += count;
}

void ScriptedReceiverPort::Receive(std::span<const std::uint8_t> bytes) {
  waiting_.insert(waiting_.end(), bytes.begin(), bytes.end());
  delivered_.insert(delivered_.end(), bytes.begin(), bytes.end());
}

void ScriptedReceiverPort::CountCall() {
  if (++calls_ > kMostPortCalls) Hang("too many port calls");
  if (now_ > kLongestRun) Hang("too much virtual time");
}

}  // namespace vk::fuzz
