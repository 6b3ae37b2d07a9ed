/*
 * Turns arrow keys into pixel steps and keeps the summed steps as an offset from the reported
 * pointer.
 */
#include "editor/pointer_nudge.h"

#include <algorithm>

namespace velmora {

std::optional<PixelPoint> NudgeStep(ArrowKey key, bool control, bool shift, bool otherModifier) {
  if (!control || otherModifier) {
    return std::nullopt;
  }
  const int step = shift ? kLongNudgeStep : kNudgeStep;
  switch (key) {
    case ArrowKey::Left:
      return PixelPoint{-step, 0};
    case ArrowKey::Up:
      return PixelPoint{0, -step};
    case ArrowKey::Right:
      return PixelPoint{step, 0};
    case ArrowKey::Down:
      return PixelPoint{0, step};
  }
  return std::nullopt;
}

void PointerOffset::Nudge(PixelPoint step) {
  offset.x += step.x;
  offset.y += step.y;
}

PixelPoint PointerOffset::PickPoint(PixelPoint pointer, const PixelRect& desktop) {
  // The first call also lands here, as nothing has been reported yet, so steps added before it are
  // dropped.
  if (reported != pointer) {
    reported = pointer;
    offset = {};
  }
  if (offset == PixelPoint{}) {
    return pointer;
  }
  PixelPoint point{pointer.x + offset.x, pointer.y + offset.y};
  if (!desktop.IsEmpty()) {
    point.x = std::clamp(point.x, desktop.left, desktop.right - 1);
    point.y = std::clamp(point.y, desktop.top, desktop.bottom - 1);
    // With the pointer at x = 1918 on a desktop ending at 1920, an offset of 5 is clamped to 1919
    // and stored as 1.
    offset = {point.x - pointer.x, point.y - pointer.y};
  }
  return point;
}

}  // namespace velmora
