// Every interval the reply timer is given, in one place. The interval is
// window-wide: whoever sets it last decides every later wait, and nothing
// restores it.
#pragma once

#include <chrono>

namespace vk {

using namespace std::chrono_literals;

inline constexpr std::chrono::milliseconds kStartUpInterval = 10000ms;  // before any procedure
inline constexpr std::chrono::milliseconds kIdentifyInterval = 500ms;   // set by identification
inline constexpr std::chrono::milliseconds kEraseInterval = 10000ms;    // the "BE" packet
inline constexpr std::chrono::milliseconds kProgramInterval = 1500ms;   // each "PG" packet

// Before a resend or an identification the line must have been quiet for the
// line time of the longest reply the receiver sends (a loader packet's echo
// and answer, 1036 bytes) plus this margin, which covers an adapter that
// hands bytes over in batches.
inline constexpr std::chrono::milliseconds kQuietMargin = 50ms;
inline constexpr int kLongestReplyBytes = 1036;
// Resynchronising gives up after this long even on a line that never falls
// quiet (a flood of noise): the resend then meets the noise and fails as such.
inline constexpr std::chrono::milliseconds kLongestResynchronisation = 10000ms;

}  // namespace vk
