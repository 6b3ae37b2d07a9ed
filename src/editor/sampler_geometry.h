// The screen sampler's geometry in physical desktop pixels, free of any toolkit: where the
// magnified square lies, which pixels lie outside every monitor, and how the square's 20 x 20
// colours are put together from the monitors' pixels.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "colortable/color_table.h"
#include "editor/pixel_rect.h"

namespace velmora {

// The common part of two rectangles; empty when they do not meet.
PixelRect Intersection(const PixelRect& a, const PixelRect& b);

// The smallest rectangle holding every non-empty rectangle of `rects`; empty for none.
PixelRect BoundingRect(std::span<const PixelRect> rects);

// The screen square shown magnified, and its magnification: each of its pixels is drawn as a
// block of kSamplerZoom x kSamplerZoom in the window's own (unscaled) layout.
inline constexpr int kSamplerSquare = 20;
inline constexpr int kSamplerZoom = 4;

// Where a sampler pass paints in the client area, for the sampler's source rectangle (its
// left/top is the magnified view's, its size the square's): the view, the cursor marker at its
// centre, the frames around the view and the swatch, and the swatch of the pointer's colour.
// The marker and the frames are outlines of kSamplerPen pixels (OutlineBands).
struct SamplerLayout {
  PixelRect view;
  PixelRect marker;
  PixelRect viewFrame;
  PixelRect swatchFrame;
  PixelRect swatch;
};
inline constexpr int kSamplerPen = 2;
SamplerLayout SamplerLayoutOf(const PixelRect& source);

// The top-left of the square around the cursor, kept on the desktop's bounding rectangle: the
// left edge stays between desktop.left and desktop.right - 21, the top edge between desktop.top
// and desktop.bottom - 21, so the last column and row are never shown.
PixelPoint SamplerOrigin(PixelPoint cursor, const PixelRect& desktop);

// The same on one screen of W x H pixels at (0,0).
PixelPoint SamplerOrigin(int cursorX, int cursorY, int screenWidth, int screenHeight);

// The pointer and the monitors at one moment, in physical desktop pixels.
struct DesktopLayout {
  PixelPoint cursor;
  std::vector<PixelRect> screens;
};

// Where the sampler reads the screen.
class ScreenSource {
 public:
  virtual ~ScreenSource() = default;
  // Nothing when the pointer or the monitors cannot be found.
  virtual std::optional<DesktopLayout> ReadLayout() = 0;
  // Reads `area`, which lies inside one monitor of the layout, into `pixels` row by row
  // (area.Width() x area.Height() values). False when the screen cannot be read.
  virtual bool ReadPixels(const PixelRect& area, std::span<ColorValue> pixels) = 0;
  // Moves the point that the sampler shows and takes by (dx, dy) physical pixels: the pointer
  // itself where a program may move it, else an offset from the pointer that the next layouts
  // report as the pointer. False where nothing moved (no pointer, or no way to move it).
  virtual bool MovePointerBy(int /*dx*/, int /*dy*/) { return false; }
};

// What one sampler pass shows.
struct SamplerBlock {
  // The square's top-left on the desktop.
  PixelPoint origin;
  // The square's colours row by row; a pixel outside every monitor is black.
  std::array<ColorValue, kSamplerSquare * kSamplerSquare> pixels{};
  // The colour of the pixel under the pointer, which lies outside the square at the desktop's
  // right and bottom edges.
  ColorValue cursorColor = 0;

  ColorValue At(int column, int row) const { return pixels[row * kSamplerSquare + column]; }
  friend bool operator==(const SamplerBlock&, const SamplerBlock&) = default;
};

// Reads the square around the pointer with one read per monitor that it meets, and the
// pointer's pixel from the square or, outside it, with one more read. Nothing when the layout
// is unknown, no monitor is known or a read fails.
std::optional<SamplerBlock> ComposeSamplerBlock(ScreenSource& source);

// The sampler's reads between the window's paints. A timer pass reads the square and asks for a
// paint only when it differs from what the view shows, so that a still screen costs one read a
// tick and no painting; the paint then shows the block that the pass read.
class SamplerPasses {
 public:
  // A timer pass: reads the square; true when the view must be painted anew (the square or the
  // pointer's pixel changed, or the screen cannot be read), the block then waiting for ForPaint.
  bool NeedsPaint(ScreenSource& source);
  // The block that a paint shows, which becomes the shown one: the one a pass left waiting, else
  // a fresh read (a paint for another cause, as an uncovered window).
  std::optional<SamplerBlock> ForPaint(ScreenSource& source);

 private:
  std::optional<SamplerBlock> shown_;
  std::optional<SamplerBlock> waiting_;
  bool hasWaiting_ = false;
};

// The colour of the pixel under the pointer, black outside every monitor. Nothing when the
// layout is unknown or the read fails.
std::optional<ColorValue> ReadCursorPixel(ScreenSource& source);

}  // namespace velmora
