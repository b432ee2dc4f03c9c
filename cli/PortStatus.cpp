/*
 * Gives each PortPhase the short word the progress line shows, e.g. kSearchingSpeed reads
 * "identifying".
 */
#include "cli/PortStatus.h"

#include <array>
#include <utility>

namespace vk::cli {

std::string_view PhaseName(PortPhase phase) {
  static constexpr std::array<std::pair<PortPhase, std::string_view>, 7> kNames = {{
      {PortPhase::kWaiting, "waiting"},
      {PortPhase::kSearchingSpeed, "identifying"},
      {PortPhase::kSwitchingToLoader, "switching to loader"},
      {PortPhase::kErasing, "erasing"},
      {PortPhase::kProgramming, "programming"},
      {PortPhase::kFinishing, "finishing"},
      {PortPhase::kEnded, "ended"},
  }};
  for (const auto& [known, name] : kNames) {
    if (known == phase) return name;
  }
  // A value not in the table, such as one cast from an int, reads as "?".
  return "?";
}

}  // namespace vk::cli
