// What one port's run is doing now (phase, speed, block k of n, bytes moved)
// and how it ended. The engine thread fills these; the terminal progress, the
// JSON report and the summary read them.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/PortOutcome.h"

namespace vk::cli {

using Clock = std::chrono::steady_clock;

enum class PortPhase {
  kWaiting,
  kSearchingSpeed,  // identification at `speed`
  kSwitchingToLoader,
  kErasing,
  kProgramming,  // block k of n
  kFinishing,
  kEnded,
};

std::string_view PhaseName(PortPhase phase);

struct PortStatus {
  PortPhase phase = PortPhase::kWaiting;
  int speed = 0;   // bit/s of the last exchange; 0 before the first
  int block = 0;   // blocks programmed so far
  int blocks = 0;  // blocks the image holds
  long long bytes_sent = 0;
  long long bytes_received = 0;
  Clock::time_point started{};
  // Where programming began, for the rate and the time left.
  Clock::time_point programming_started{};
  long long bytes_sent_before_programming = 0;
  std::optional<PortOutcome> outcome;  // set with kEnded
};

// A program block the receiver refused at least once, and how many times the
// tool sent it in all.
struct RefusedBlock {
  std::uint32_t address = 0;
  int attempts = 0;
};

struct PortReport {
  std::string port;    // as given: "COM3" or a device path
  std::string device;  // the device it opened, when known
  PortOutcome outcome = PortOutcome::kInternalError;
  // The window's boxes in the order it would show them ("Connect failed.",
  // "Error-00"); empty where the window shows none.
  std::vector<std::string> boxes;
  std::string cause;                         // a more specific cause than the outcome's, when known
  std::optional<int> speed;                  // bit/s at which the receiver answered
  std::optional<std::string> region_answer;  // "OK" or "RE"
  int blocks_programmed = 0;
  int blocks = 0;
  std::vector<RefusedBlock> refused_blocks;
  std::chrono::milliseconds duration{0};
  long long bytes_sent = 0;
  long long bytes_received = 0;
};

}  // namespace vk::cli
