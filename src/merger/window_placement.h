// Where Quorlin's main dialog first appears, whatever the toolkit: centred on the work area (the
// screen without its task bars and panels) of the monitor that holds the pointer, or of the
// primary monitor when none does. Pixels of the desktop's coordinates.
#pragma once

namespace quorlin {

// A rectangle with its right and bottom edges excluded.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool operator==(const ScreenRect&) const = default;
};

struct ScreenPoint {
  int x = 0;
  int y = 0;

  bool operator==(const ScreenPoint&) const = default;
};

// The top-left corner of a window of `width` by `height` centred on `workArea`. A window larger
// than the work area keeps its top-left corner in it, so that its caption stays within reach.
ScreenPoint CentredTopLeft(const ScreenRect& workArea, int width, int height);

}  // namespace quorlin
