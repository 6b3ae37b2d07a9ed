// Points and rectangles in whole pixels: of the whole desktop for the screen sampler, of the
// dialog's client area for what the window paints and hit-tests.
#pragma once

#include <array>

namespace velmora {

// A position in pixels. Desktop monitors left of or above the primary one have negative
// coordinates on some systems.
struct PixelPoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// (left, top)-(right, bottom), right and bottom exclusive.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool Contains(PixelPoint point) const {
    return left <= point.x && point.x < right && top <= point.y && point.y < bottom;
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The outline of `rect` drawn with a solid pen of `penWidth` pixels and no fill, as four filled
// bands (top, bottom, left, right), so that a frame covers exactly the same pixels whatever
// draws it. Each side is centred on the rectangle's edge pixels, leaning outwards for an even
// width: a 2-pixel outline of (279,351)-(362,434) covers columns 278-279 and 360-361, so it
// wraps an 80-pixel-wide picture at 280 exactly.
constexpr std::array<PixelRect, 4> OutlineBands(const PixelRect& rect, int penWidth) {
  const int before = penWidth / 2;
  // The ideal lines run through the first and the last pixel of each side.
  const int left = rect.left - before;
  const int top = rect.top - before;
  const int right = rect.right - 1 - before + penWidth;
  const int bottom = rect.bottom - 1 - before + penWidth;
  return {{{left, top, right, top + penWidth},
           {left, bottom - penWidth, right, bottom},
           {left, top, left + penWidth, bottom},
           {right - penWidth, top, right, bottom}}};
}

}  // namespace velmora
