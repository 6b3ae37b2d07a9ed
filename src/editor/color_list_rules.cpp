/*
 * Computes the painted list's rectangles, hit-testing and scroll positions from plain numbers,
 * without drawing or keeping state. The swatch rectangles and ListHitAt use the same constants, so
 * a press on a scheme swatch finds the scheme painted there.
 */
#include "editor/color_list_rules.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr int kSchemeSwatchLeft = 85;
constexpr int kSchemeSwatchTop = 35;
constexpr int kSchemeSwatchSize = 20;

}  // namespace

PixelRect SchemeSwatchRect(int scheme) {
  const int left = kSchemeSwatchLeft + kSchemeSwatchSize * scheme;
  return {left, kSchemeSwatchTop, left + kSchemeSwatchSize, kSchemeSwatchTop + kSchemeSwatchSize};
}

PixelRect ChosenSchemeOutline(int scheme) {
  const int left = kSchemeSwatchLeft + kSchemeSwatchSize * scheme;
  // One pixel beyond the 20-pixel swatch to the right and below: 56 is 35 + 21.
  return {left, kSchemeSwatchTop, left + 21, 56};
}

PixelRect RowHighlightRect(int rowTop) {
  return {25, rowTop - 2, 25 + 185, rowTop - 2 + 24};
}

PixelRect RowSwatchRect(int rowTop) {
  return {30, rowTop, 50, rowTop + 20};
}

ListHit ListHitAt(int x, int y, int scrollPosition) {
  if (!kListArea.Contains({x, y})) {
    return {};
  }
  if (y < kFirstRowTop) {
    if (y < 35 || y > 55) {
      return {};
    }
    if (x >= 70 && x < kSchemeSwatchLeft) {
      return {ListHit::Kind::ToggleCodes, 0};
    }
    if (x >= kSchemeSwatchLeft && x <= 204) {
      // x is 85 to 204 here, so the scheme stays within 0 to 5: 204 gives 119 / 20 = 5.
      return {ListHit::Kind::ChooseScheme, (x - kSchemeSwatchLeft) / kSchemeSwatchSize};
    }
    return {};
  }
  if (y == kFirstRowTop || y >= kRowsBottom) {
    return {};
  }
  // At y = 110 with the list scrolled to 4, this gives 4 + 50 / 25 = 6.
  return {ListHit::Kind::SelectEntry, scrollPosition + (y - kFirstRowTop) / kRowPitch};
}

int NextScrollPosition(ScrollRequest request, int position, int trackPosition, int maximum) {
  switch (request) {
    case ScrollRequest::LineUp:
      return std::max(position - 1, 0);
    case ScrollRequest::LineDown:
      return std::min(position + 1, maximum);
    case ScrollRequest::PageUp:
      return std::max(position - kPageRows, 0);
    case ScrollRequest::PageDown:
      return std::min(position + kPageRows, maximum);
    case ScrollRequest::ThumbPosition:
    case ScrollRequest::ThumbTrack:
      return trackPosition;
    case ScrollRequest::Top:
      return 0;
    case ScrollRequest::Bottom:
      return maximum;
    case ScrollRequest::EndScroll:
      break;
  }
  return position;
}

int ScrollMaximumFor(int count) {
  return std::max(0, count - VisibleRows);
}

int ScrollPositionForIndex(int index, int minimum, int maximum) {
  return minimum <= index && index < maximum ? index : maximum;
}

int ScrollPositionShowing(int index, int position, int maximum) {
  if (index < 0)
    return position;
  // The inner clamp moves no further than needed to show the entry: index 30 from position 5 gives
  // 14, with the entry in the last row. The outer clamp then keeps the bar's range, its upper
  // bound raised to 0 because std::clamp needs ordered bounds.
  return std::clamp(std::clamp(position, index - (VisibleRows - 1), index), 0,
                    std::max(maximum, 0));
}

}  // namespace velmora
