#include "sim/pty/GapLog.h"

#include <algorithm>
#include <cmath>

namespace vk::sim {
namespace {

constexpr std::chrono::milliseconds kStall{5};

long long Microseconds(std::chrono::nanoseconds span) {
  return std::chrono::duration_cast<std::chrono::microseconds>(span).count();
}

// The smallest gap that `share` of all gaps do not exceed.
std::chrono::nanoseconds Percentile(const std::vector<std::chrono::nanoseconds>& sorted,
                                    double share) {
  const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sorted.size())));
  return sorted[std::max<std::size_t>(rank, 1) - 1];
}

std::string Line(const char* name, std::vector<std::chrono::nanoseconds> gaps) {
  std::string line = std::string(name) + " count=" + std::to_string(gaps.size());
  if (gaps.empty()) return line + '\n';
  std::sort(gaps.begin(), gaps.end());
  line += " median_us=" + std::to_string(Microseconds(Percentile(gaps, 0.5)));
  line += " p99_us=" + std::to_string(Microseconds(Percentile(gaps, 0.99)));
  line += " max_us=" + std::to_string(Microseconds(gaps.back()));
  // Stalls are counted, not only ranked: a few long ones decide the 99th
  // percentile of a few hundred gaps but vanish among thousands of wakes.
  const auto over = std::count_if(gaps.begin(), gaps.end(), [](auto gap) { return gap > kStall; });
  line += " over_5ms=" + std::to_string(over);
  return line + '\n';
}

}  // namespace

void GapLog::Record(GapKind kind, std::chrono::nanoseconds gap) {
  switch (kind) {
    case GapKind::kTurnaround:
      turnarounds_.push_back(gap);
      break;
    case GapKind::kPiecePause:
      piece_pauses_.push_back(gap);
      break;
    case GapKind::kOwnWakeLate:
      own_wakes_late_.push_back(gap);
      break;
  }
}

std::string GapLog::Summary() const {
  return Line("turnaround", turnarounds_) + Line("piece-pause", piece_pauses_) +
         Line("receiver-wake-late", own_wakes_late_);
}

}  // namespace vk::sim
