/*
 * Places a small square around the pointer and fills it with screen colours taken through a
 * ScreenSource. ComposeSamplerBlock reads the layout once, fits the square into the monitors'
 * bounds and copies in each monitor's share; whatever no monitor covers keeps the block's initial
 * black. SamplerPasses holds the last painted block and one waiting block, so a timer pass and the
 * paint after it share one read. A failed read travels through all of this as an empty optional.
 */
#include "editor/sampler_geometry.h"

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

// One read of a pixel that lies in a monitor of `screens`; black outside all of them, as no
// monitor shows anything there.
std::optional<ColorValue> PixelAt(ScreenSource& source, const std::vector<PixelRect>& screens,
                                  PixelPoint point) {
  // Checked before reading because ReadPixels accepts only areas inside one monitor.
  const bool onScreen =
      std::any_of(screens.begin(), screens.end(),
                  [point](const PixelRect& screen) { return screen.Contains(point); });
  if (!onScreen) {
    return ColorValue{0};
  }
  ColorValue color = 0;
  if (!source.ReadPixels({point.x, point.y, point.x + 1, point.y + 1}, std::span(&color, 1))) {
    return std::nullopt;
  }
  return color;
}

}  // namespace

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
  const PixelRect common{std::max(a.left, b.left), std::max(a.top, b.top),
                         std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // Rectangles that lie apart give a right below the left; returning the default rectangle keeps
  // such negative sizes from callers.
  return common.IsEmpty() ? PixelRect{} : common;
}

PixelRect BoundingRect(std::span<const PixelRect> rects) {
  // Seeded by the first non-empty rectangle, not by zeros, which would pull (0,0) into the bounds
  // of a desktop starting elsewhere.
  std::optional<PixelRect> bounds;
  for (const PixelRect& rect : rects) {
    if (rect.IsEmpty()) {
      continue;
    }
    if (!bounds) {
      bounds = rect;
      continue;
    }
    bounds->left = std::min(bounds->left, rect.left);
    bounds->top = std::min(bounds->top, rect.top);
    bounds->right = std::max(bounds->right, rect.right);
    bounds->bottom = std::max(bounds->bottom, rect.bottom);
  }
  return bounds.value_or(PixelRect{});
}

SamplerLayout SamplerLayoutOf(const PixelRect& source) {
  const int left = source.left;
  const int top = source.top;
  const int width = source.Width();
  const int height = source.Height();
  // The swatch lies 10 pixels right of the view.
  const int swatchShift = kSamplerZoom * width + 10;
  SamplerLayout layout;
  layout.view = {left, top, left + kSamplerZoom * width, top + kSamplerZoom * height};
  // 2 * width is half the view's width: for a 20-pixel square the marker starts 40 pixels in,
  // where magnified column 10 begins, the pointer's own column unless SamplerOrigin had to shift
  // the square.
  layout.marker = {left + 2 * width, top + 2 * height, left + 2 * width + 6, top + 2 * height + 6};
  layout.viewFrame = {left - 1, top - 1, left + kSamplerZoom * width + 2,
                      top + kSamplerZoom * height + 2};
  layout.swatchFrame = {layout.viewFrame.left + swatchShift, layout.viewFrame.top,
                        layout.viewFrame.right + swatchShift, layout.viewFrame.bottom};
  layout.swatch = {layout.view.left + swatchShift, layout.view.top, layout.view.right + swatchShift,
                   layout.view.bottom};
  return layout;
}

PixelPoint SamplerOrigin(PixelPoint cursor, const PixelRect& desktop) {
  // The lower bound first, then the upper one, so that a desktop narrower than the square
  // starts the square at its far edge less 21.
  int x = cursor.x - kSamplerSquare / 2;
  if (x <= desktop.left) {
    x = desktop.left;
  }
  // On a desktop 1920 wide, a pointer at 1919 gives 1909, pulled back to 1899; the square then
  // ends at column 1918 and misses the pointer's pixel.
  if (x >= desktop.right - kSamplerSquare - 1) {
    x = desktop.right - kSamplerSquare - 1;
  }
  int y = cursor.y - kSamplerSquare / 2;
  if (y <= desktop.top) {
    y = desktop.top;
  }
  if (y >= desktop.bottom - kSamplerSquare - 1) {
    y = desktop.bottom - kSamplerSquare - 1;
  }
  return {x, y};
}

PixelPoint SamplerOrigin(int cursorX, int cursorY, int screenWidth, int screenHeight) {
  return SamplerOrigin({cursorX, cursorY}, {0, 0, screenWidth, screenHeight});
}

bool SamplerPasses::NeedsPaint(ScreenSource& source) {
  std::optional<SamplerBlock> block = ComposeSamplerBlock(source);
  // The comparison includes the origin, so a square that moved over a plain area still counts as
  // changed.
  if (block && shown_ && *block == *shown_) {
    return false;
  }
  waiting_ = std::move(block);
  // Set even for a failed read, so that ForPaint hands out that empty result instead of reading
  // again.
  hasWaiting_ = true;
  return true;
}

std::optional<SamplerBlock> SamplerPasses::ForPaint(ScreenSource& source) {
  shown_ = hasWaiting_ ? std::move(waiting_) : ComposeSamplerBlock(source);
  waiting_.reset();
  hasWaiting_ = false;
  return shown_;
}

std::optional<SamplerBlock> ComposeSamplerBlock(ScreenSource& source) {
  // The layout read must come before the pixel reads: X11ScreenSource sends the last pass's pixel
  // requests along with it and answers matching areas from them.
  const std::optional<DesktopLayout> layout = source.ReadLayout();
  if (!layout || BoundingRect(layout->screens).IsEmpty()) {
    return std::nullopt;
  }
  SamplerBlock block;
  block.origin = SamplerOrigin(layout->cursor, BoundingRect(layout->screens));
  const PixelRect square{block.origin.x, block.origin.y, block.origin.x + kSamplerSquare,
                         block.origin.y + kSamplerSquare};
  std::vector<ColorValue> part;
  for (std::size_t k = 0; k < layout->screens.size(); ++k) {
    const PixelRect& screen = layout->screens[k];
    // A cloned monitor shows the same pixels again; one read of them is enough.
    if (std::find(layout->screens.begin(), layout->screens.begin() + k, screen) !=
        layout->screens.begin() + k) {
      continue;
    }
    // With monitors meeting at column 1920 and a square from 1912, the left one supplies 8 columns
    // and the right one 12, copied in from column 8.
    const PixelRect area = Intersection(square, screen);
    if (area.IsEmpty()) {
      continue;
    }
    part.resize(static_cast<std::size_t>(area.Width()) * area.Height());
    // One failed part drops the whole block, as its black pixels would pass for screen content.
    if (!source.ReadPixels(area, part)) {
      return std::nullopt;
    }
    for (int y = area.top; y < area.bottom; ++y) {
      std::copy_n(
          part.begin() + (y - area.top) * area.Width(), area.Width(),
          block.pixels.begin() + (y - square.top) * kSamplerSquare + (area.left - square.left));
    }
  }
  // The pointer's pixel lies in the square except at the desktop's right and bottom edges;
  // taking it from there spares a second read of the screen.
  if (square.Contains(layout->cursor)) {
    block.cursorColor = block.At(layout->cursor.x - square.left, layout->cursor.y - square.top);
    return block;
  }
  const std::optional<ColorValue> cursorColor = PixelAt(source, layout->screens, layout->cursor);
  if (!cursorColor) {
    return std::nullopt;
  }
  block.cursorColor = *cursorColor;
  return block;
}

std::optional<ColorValue> ReadCursorPixel(ScreenSource& source) {
  const std::optional<DesktopLayout> layout = source.ReadLayout();
  if (!layout) {
    return std::nullopt;
  }
  // Without any monitors this gives black, whereas ComposeSamplerBlock returns nothing.
  return PixelAt(source, layout->screens, layout->cursor);
}

}  // namespace velmora
