/*
 * Picks the Start caption by comparing the box exactly with kServiceCode. It also counts
 * double-clicks in a caller-held counter that stops rising at kRevealClicks.
 */
#include "engine/ServiceAccess.h"

#include "flash/FlashProgrammer.h"

namespace vk {
namespace {

constexpr std::string_view kServiceCaption = "乙π";
constexpr std::string_view kPlainCaption = "Corvel";
constexpr std::int16_t kRevealClicks = 5;

}  // namespace

std::string_view StartCaption(std::string_view service_code_box) {
  return service_code_box == kServiceCode ? kServiceCaption : kPlainCaption;
}

bool CountsToReveal(std::int16_t& clicks) {
  // Clicks 1 to 4 return false, and the fifth returns true. The counter then stays at 5, so every
  // later click returns true and it never overflows.
  if (clicks < kRevealClicks) ++clicks;
  return clicks >= kRevealClicks;
}

}  // namespace vk
