// The painted colour list's rules, free of any toolkit: its constants and colour schemes, where
// it paints what, what a press hits, and how it scrolls. All positions are client pixels.
#pragma once

#include <array>

#include "colortable/color_table.h"
#include "editor/dialog_template.h"
#include "editor/pixel_rect.h"

namespace velmora {

inline constexpr int VisibleRows = 17;
inline constexpr int kFirstRowTop = 60;
inline constexpr int kRowPitch = 25;
// Below the last row: the 17 rows end at 485.
inline constexpr int kRowsBottom = kFirstRowTop + VisibleRows * kRowPitch;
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

// The list's font: Arial, a character cell of 18 pixels, weight 800.
inline constexpr int kListFontHeight = 18;
inline constexpr int kListFontWeight = 800;

// The texts' top-left corners: the entry count and the "N"/"C" letter of the header, and the
// three code columns of a row (the name starts at the first).
inline constexpr PixelPoint kCountTextAt{30, 36};
inline constexpr PixelPoint kLetterTextAt{70, 36};
inline constexpr std::array<int, 3> kRowTextColumns{60, 100, 140};
// Row texts stop 10 pixels inside the list's right edge; the header's texts are not clipped.
inline constexpr PixelRect kRowTextClip{kListArea.left, kListArea.top, kListArea.right - 10,
                                        kListArea.bottom};
// The outline of the list (black, 1 pixel) and of the chosen scheme swatch (2 pixels).
inline constexpr int kListFramePen = 1;
inline constexpr int kChosenSchemePen = 2;

// The swatch of scheme `scheme` in the header.
PixelRect SchemeSwatchRect(int scheme);
// The outline drawn around the chosen scheme's swatch.
PixelRect ChosenSchemeOutline(int scheme);
// The top of visible row `row` (0..VisibleRows - 1).
constexpr int RowTop(int row) {
  return kFirstRowTop + row * kRowPitch;
}
// The selection's highlight and the entry's swatch in the row at `rowTop`.
PixelRect RowHighlightRect(int rowTop);
PixelRect RowSwatchRect(int rowTop);

// What a left-button press at a client point does to the list.
struct ListHit {
  enum class Kind {
    Nothing,
    ToggleCodes,   // the "N"/"C" letter: names and codes change places
    ChooseScheme,  // a scheme swatch: `value` is the scheme
    SelectEntry,   // a row: `value` is the entry's index, which may lie beyond the table
  };
  Kind kind = Kind::Nothing;
  int value = 0;
  friend bool operator==(const ListHit&, const ListHit&) = default;
};

// The press at (x, y) with the list scrolled to `scrollPosition`. The band below the last row
// would name an entry that is not drawn: it hits nothing.
ListHit ListHitAt(int x, int y, int scrollPosition);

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

// The scroll bar's maximum for a table of `count` entries: the first row can show any entry
// from which VisibleRows entries remain.
int ScrollMaximumFor(int count);

// Where ScrollToIndex puts a bar of range minimum..maximum to show entry `index` first: there
// when the range allows, else at its end.
int ScrollPositionForIndex(int index, int minimum, int maximum);

// The position nearest to `position`, in 0..maximum, at which entry `index` is among the
// VisibleRows rows shown; `position` itself for no entry (a negative index).
int ScrollPositionShowing(int index, int position, int maximum);

}  // namespace velmora
