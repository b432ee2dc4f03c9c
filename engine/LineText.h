// A line of a narrow status bar: the whole text, and shorter forms of it,
// longest first. A front end shows the longest form that fits and keeps the
// whole text in its tooltip, so nothing is cut without a way to read it.
#pragma once

#include <string>
#include <vector>

namespace vk {

struct LineText {
  std::string full;
  std::vector<std::string> shorter = {};

  friend bool operator==(const LineText&, const LineText&) = default;
};

}  // namespace vk
