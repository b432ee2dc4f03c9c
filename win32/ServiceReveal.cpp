/*
 * Finds the client-area rectangle that holds every revealed service control by turning each
 * control's twip placement into pixels and joining the results.
 */
#include "win32/ServiceReveal.h"

#include <algorithm>

namespace vk::win32 {
RECT RevealedArea() {
  RECT area{};
  for (Control control : kRevealedControls) {
    const TwipsRect place = PlaceInWindow(SpecOf(control));
    // The right and bottom edges add separately converted widths and heights, so rounding is done
    // on each part and never on their sum.
    const RECT pixels{Pixels(place.left), Pixels(place.top),
                      Pixels(place.left) + Pixels(place.width),
                      Pixels(place.top) + Pixels(place.height)};
    // UnionRect with an empty rectangle gives back the other one, so the first control sets the
    // starting area.
    UnionRect(&area, &area, &pixels);
  }
  return area;
}

}  // namespace vk::win32
