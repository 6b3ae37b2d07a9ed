/*
 * Chooses the work area to open on and centres the window in it.
 */
#include "editor/window_place.h"

#include <algorithm>

namespace velmora {

PixelRect OpeningWorkArea(const std::optional<PixelRect>& underPointer, const PixelRect& primary) {
  return underPointer && !underPointer->IsEmpty() ? *underPointer : primary;
}

PixelPoint CentredWindowOrigin(const PixelRect& workArea, int width, int height) {
  // Width 1000 in an area 800 wide from 0 gives -100, raised to 0.
  return {std::max(workArea.left, workArea.left + (workArea.Width() - width) / 2),
          std::max(workArea.top, workArea.top + (workArea.Height() - height) / 2)};
}

}  // namespace velmora
