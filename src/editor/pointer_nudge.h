// Nudging the sampler's pick point from the keyboard, free of any toolkit: which keys move it and
// how far, and, where no program may move the pointer (a Wayland screen cast), the offset from
// the pointer that stands in for a move.
#pragma once

#include <optional>

#include "editor/pixel_rect.h"

namespace velmora {

enum class ArrowKey { Left, Up, Right, Down };

// How far a key moves the pick point, in physical pixels: Ctrl+arrow one pixel, Ctrl+Shift+arrow
// ten. Nothing without Ctrl, or with Alt or the system key (`otherModifier`), which belong to
// other shortcuts.
inline constexpr int kNudgeStep = 1;
inline constexpr int kLongNudgeStep = 10;
std::optional<PixelPoint> NudgeStep(ArrowKey key, bool control, bool shift, bool otherModifier);

// The pick point as the pointer plus an offset that nudges add up, kept on the desktop; the
// offset is dropped as soon as the pointer is reported somewhere else, so that the user's own
// move of the pointer always wins.
class PointerOffset {
 public:
  // Adds a step; PickPoint applies it.
  void Nudge(PixelPoint step);
  // The pointer reported at `pointer` (desktop pixels) moved by the offset, kept inside
  // `desktop` (the monitors' bounding rectangle; no limit when empty); without an offset, the
  // pointer as it is. A pointer reported
  // elsewhere than last time drops the offset first. The offset is cut back to what the desktop
  // allowed, so that a nudge back from an edge moves at once.
  PixelPoint PickPoint(PixelPoint pointer, const PixelRect& desktop);
  PixelPoint Offset() const { return offset; }

 private:
  std::optional<PixelPoint> reported;
  PixelPoint offset;
};

}  // namespace velmora
