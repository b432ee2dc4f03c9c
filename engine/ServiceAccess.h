// How the window leads to the service functions, the same in every window:
// the service-code box names the Start button after what it holds, and the
// fifth double-click on the status box (or the version label) reveals the
// service controls.
#pragma once

#include <cstdint>
#include <string_view>

namespace vk {

// "乙π" while the box holds the service code (case-sensitive), "Corvel"
// otherwise; the layout's "Start" stands only until the box first changes.
std::string_view StartCaption(std::string_view service_code_box);

// Counts one double-click, up to the fifth, which reveals; every later one
// reveals again.
bool CountsToReveal(std::int16_t& clicks);

}  // namespace vk
