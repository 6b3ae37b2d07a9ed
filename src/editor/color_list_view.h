// The painted colour list: its constants, colour schemes and scrolling rule.
#pragma once

#include <array>

#include "colortable/color_table.h"

namespace velmora {

inline constexpr int VisibleRows = 17;
inline constexpr int kFirstRowTop = 60;
inline constexpr int kRowPitch = 25;
// A page of the scroll bar is three rows, not a screenful.
inline constexpr int kPageRows = 3;
inline constexpr ColorValue kHighlightColor = 0xFF8000;

struct ListScheme {
  ColorValue background;
  ColorValue text;  // also the frame around the chosen scheme swatch
};

// Indexed by the dialog's backgroundScheme.
inline constexpr std::array<ListScheme, 6> ListSchemes = {{
    {0xFFFFFF, 0x000000},  // white, black text
    {0x808080, 0xFFFFFF},  // grey, white text
    {0x000000, 0xFFFFFF},  // black, white text
    {0x0000FF, 0xFFFFFF},  // red, white text
    {0x00FF00, 0x000000},  // green, black text
    {0xFF0000, 0xFFFFFF},  // blue, white text
}};

enum class ScrollRequest {
  LineUp,
  LineDown,
  PageUp,
  PageDown,
  ThumbPosition,
  ThumbTrack,
  Top,
  Bottom,
  EndScroll,
};

// The scroll position after `request`, for a bar whose range is 0..maximum; `trackPosition` is
// what a thumb request carries.
int NextScrollPosition(ScrollRequest request, int position, int trackPosition, int maximum);

// The request behind a QAbstractSlider::SliderAction.
ScrollRequest ScrollRequestForSliderAction(int action);

// The scroll bar's maximum for a table of `count` entries: the first row can show any entry
// from which VisibleRows entries remain.
int ScrollMaximumFor(int count);

// The entry that the row at client height `y` shows, for the scroll position and a table of
// `count` entries: -1 outside the rows (60 < y < 485) and below the last entry. Whether the
// point lies inside the list is the caller's test.
int ListRowAt(int y, int scrollPosition, int count);

}  // namespace velmora
