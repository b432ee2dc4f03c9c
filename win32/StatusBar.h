// The status bar below the layout: where the run is (or how the last one
// ended) above the image Start writes. The start-up window is narrow, so each
// line is cut with an ellipsis to the room it has and the tooltip shows both
// whole; the bar never makes the window wider.
#pragma once

#include "win32/WindowsApi.h"

#include <string>

namespace vk::win32 {

class StatusBar {
 public:
  // Creates the bar at the bottom of `window`, in `font`.
  void Create(HWND window, HFONT font);

  void SetRunStatus(const std::string& text);
  void SetImageSource(const std::string& text);
  const std::string& RunStatus() const { return run_status_; }
  const std::string& ImageSource() const { return image_source_; }

  int Height() const;
  // The window's WM_SIZE: the bar keeps to the bottom edge.
  void FollowWindow() const;
  // The window's WM_DRAWITEM; false when the item is not the bar's.
  bool Draw(const DRAWITEMSTRUCT& item) const;

 private:
  void Refresh();

  HWND bar_ = nullptr;
  HWND tip_ = nullptr;
  HFONT font_ = nullptr;
  std::string run_status_ = "Ready";
  std::string image_source_;
  std::wstring tip_text_;
};

}  // namespace vk::win32
