// The status line of a run, in the status bar: where the run is while it
// runs (the speed tried, switching to the loader, erasing, block k of n with
// the time left, finishing), and after it the outcome, the port and the time
// taken, until the next run starts. The start-up window is narrow, so the
// words are few, with shorter forms where they may not fit. It also knows
// whether the receiver's flash is being written, which is when closing the
// window asks. Plain C++: the window feeds it the engine's events and shows
// Line().
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "engine/LineText.h"

namespace vk {

enum class RunPhase { kIdle, kSearching, kSwitching, kErasing, kProgramming, kFinishing };

class RunStatus {
 public:
  using Time = std::chrono::microseconds;  // on the run's clock, from any start

  void Started(Time now);
  void SearchingSpeed(int bits_per_second);
  void TryingLoaderAt(int bits_per_second);
  void SwitchingToLoader();
  void Erasing();
  // The write step starts (the text route's lines, or the blocks before the
  // first is reached).
  void Writing();
  // `sent` of `total` blocks are written; the next goes out at this speed.
  void Programming(int sent, int total, int bits_per_second);
  void Finishing();
  // `outcome` is what the boxes said ("Completed.", "Error-01").
  void Finished(std::string_view outcome, std::string_view port, Time now);

  const std::string& Text() const { return line_.full; }
  const LineText& Line() const { return line_; }
  RunPhase Phase() const { return phase_; }
  // Erasing, programming or finishing: stopping now leaves the receiver in
  // its loader with part of its flash written.
  bool WritesFlash() const;

 private:
  RunPhase phase_ = RunPhase::kIdle;
  Time started_{0};
  LineText line_;
};

// What the blocks still to send take on the line: each block's packet goes
// out while its echo comes back, then the answer follows.
std::chrono::seconds TimeLeft(int blocks_left, int bits_per_second);

// Minutes and seconds: "0:45", "1:05".
std::string DurationText(std::chrono::microseconds duration);

}  // namespace vk
