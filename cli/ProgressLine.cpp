/*
 * Formats one progress line per port: the name padded to 14 columns, the phase name padded to 20,
 * then a detail chosen by phase. Trailing spaces are trimmed.
 */
#include "cli/ProgressLine.h"

#include <cstdio>

namespace vk::cli {
namespace {

// Enough for "COM16" and most device paths.
constexpr int kPortColumn = 14;
constexpr int kPhaseColumn = 20;

// Text longer than the 160-byte buffer is cut short by snprintf.
std::string Format(const char* format, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

std::string MinutesAndSeconds(double seconds) {
  // Rounds to whole seconds before splitting, so 125.6 s gives 126 and "2:06".
  const long whole = static_cast<long>(seconds + 0.5);
  return Format("%ld:%02ld", whole / 60, whole % 60);
}

std::string ProgrammingDetail(const PortStatus& status, Clock::time_point now) {
  if (status.blocks == 0) return {};  // known from the first block on
  const int percent = status.blocks > 0 ? status.block * 100 / status.blocks : 0;
  std::string detail = Format("block %d/%d %3d%%", status.block, status.blocks, percent);
  const std::chrono::duration<double> elapsed = now - status.programming_started;
  // Rate and time left wait for the first block and for elapsed time above zero, so neither
  // divides by zero.
  if (status.block == 0 || elapsed.count() <= 0) return detail;
  // The rate counts only the bytes sent since programming began. Time left assumes each remaining
  // block takes the mean time so far: 30 s for 10 of 40 blocks leaves 90 s, shown as "1:30".
  const double bytes =
      static_cast<double>(status.bytes_sent - status.bytes_sent_before_programming);
  const double seconds_per_block = elapsed.count() / status.block;
  detail += Format("  %.1f kB/s", bytes / elapsed.count() / 1000);
  detail += "  " + MinutesAndSeconds(seconds_per_block * (status.blocks - status.block)) + " left";
  return detail;
}

std::string Detail(const PortStatus& status, Clock::time_point now) {
  switch (status.phase) {
    case PortPhase::kSearchingSpeed:
    case PortPhase::kSwitchingToLoader:
    case PortPhase::kErasing:
    case PortPhase::kFinishing:
      return Format("at %d bit/s", status.speed);
    case PortPhase::kProgramming:
      return ProgrammingDetail(status, now);
    case PortPhase::kEnded:
      return status.outcome ? std::string(TextOf(*status.outcome).box) : std::string();
    case PortPhase::kWaiting:
      break;
  }
  return {};
}

}  // namespace

std::string ProgressLine(const std::string& port, const PortStatus& status, Clock::time_point now) {
  const std::string phase(PhaseName(status.phase));
  std::string line = Format("%-*s %-*s %s", kPortColumn, port.c_str(), kPhaseColumn, phase.c_str(),
                            Detail(status, now).c_str());
  // An empty detail leaves padding spaces after the phase; they are removed here.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

}  // namespace vk::cli
