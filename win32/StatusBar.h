// The status bar below the layout, one line per text: where the run is (or
// how the last one ended), the port and speed the next run uses, the image
// that Start writes, and, only while it is so, that the run log could not be
// written (an empty text hides that line, and the bar loses its height).
// The start-up window is narrow, so each line shows
// the longest of its forms that fits, else the shortest cut with an ellipsis,
// and the tooltip shows every line whole; the bar never makes the window
// wider.
#pragma once

#include <array>
#include <string>

#include "engine/LineText.h"
#include "win32/WindowsApi.h"

namespace vk::win32 {

class StatusBar {
 public:
  enum class Line { kRunStatus, kNextRun, kImageSource, kLogTrouble };
  static constexpr int kLineCount = 4;

  // Creates the bar at the bottom of `window`, in `font`.
  void Create(HWND window, HFONT font);

  // The bar's height changes when the log trouble line comes or goes.
  void Show(Line line, const LineText& text);
  const LineText& Shown(Line line) const { return lines_[static_cast<int>(line)]; }

  int Height() const;
  // The window's WM_SIZE: the bar keeps to the bottom edge.
  void FollowWindow() const;
  // The window's WM_DRAWITEM; false when the item is not the bar's.
  bool Draw(const DRAWITEMSTRUCT& item) const;

 private:
  void Refresh();
  // The lines with a text, but always the first three.
  int ShownLineCount() const;
  void FitHeight();

  HWND bar_ = nullptr;
  int line_height_ = 0;
  HWND tip_ = nullptr;
  HFONT font_ = nullptr;
  std::array<LineText, kLineCount> lines_{LineText{"Ready"}, LineText{}, LineText{}, LineText{}};
  std::wstring tip_text_;
};

}  // namespace vk::win32
