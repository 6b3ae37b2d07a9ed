// How well text of one colour reads on another: the WCAG 2.2 contrast ratio with its levels, the
// APCA lightness contrast, and the line of text that shows both for the new colour.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "colortable/color_table.h"

namespace velmora {

// WCAG 2.2's relative luminance, 0..1: the sRGB channels made linear (a channel c/255 of 0.04045
// or less divided by 12.92, above it ((c + 0.055) / 1.055) ^ 2.4), weighted 0.2126, 0.7152 and
// 0.0722. Only bits 0-23 of `color` count.
double RelativeLuminance(ColorValue color);

// WCAG 2.2's contrast ratio (L1 + 0.05) / (L2 + 0.05) of the lighter luminance L1 to the darker
// L2: 1 for equal colours up to 21 for black and white, the same in either order.
double ContrastRatio(ColorValue a, ColorValue b);

enum class WcagLevel { Fail, AA, AAA };

// The levels a ratio meets, decided on the ratio as computed, never on its rounded text.
struct WcagVerdict {
  WcagLevel normalText = WcagLevel::Fail;  // AA from 4.5, AAA from 7
  WcagLevel largeText = WcagLevel::Fail;   // AA from 3, AAA from 4.5
};
WcagVerdict JudgeContrast(double ratio);

// The ratio with two decimals, rounded down, without trailing zeros, then ":1": "4.54:1",
// "4.5:1", "21:1". Rounded down, a shown ratio never reaches a level that the ratio misses
// (4.4999 shows as 4.49:1, not 4.5:1).
std::string FormatContrastRatio(double ratio);

// APCA 0.0.98G-4g's lightness contrast Lc of text in `text` on `background`, as its published
// constants and formulas compute it: positive for dark text on a light background, negative for
// light text on a dark one, 0 where the difference is below its clip; about -108 to 106.
double ApcaContrast(ColorValue text, ColorValue background);

// What the new colour's contrast is measured against, taking the new colour as text colour: the
// colour of the selected list entry, or with no entry selected white and then black (two lines).
std::vector<ColorValue> ContrastBackgrounds(std::optional<ColorValue> selectedEntryColor);

// One line, for a row of about 330 pixels at an 8-point font (UTF-8, "·" is U+00B7):
//   "On white: 4.54:1 AA · large AAA · Lc 71.6"
// The background is named "white" or "black" for those two colours and as #rrggbb otherwise; the
// ratio as FormatContrastRatio writes it; then the level for normal text and for large text
// ("AAA", "AA" or "fail"); then APCA's Lc of `text` on `background`, one decimal, rounded half
// away from zero.
std::string ContrastLineText(ColorValue text, ColorValue background);

// The lines the window shows for the new colour, one per entry of ContrastBackgrounds.
std::vector<std::string> ContrastLines(ColorValue newColor,
                                       std::optional<ColorValue> selectedEntryColor);

// The same in one row of about 330 pixels, for the window's readout (UTF-8): ContrastLineText's
// line against a selected entry; with none, each background's ratio and normal-text level, then
// both Lc values: "White 4.54:1 AA \u00B7 Black 4.62:1 AA \u00B7 Lc 71.6 / -70.2". The full
// lines (ContrastLines) go where there is room for them: the readout's tip and its accessible
// description.
std::string ContrastRowText(ColorValue newColor, std::optional<ColorValue> selectedEntryColor);

}  // namespace velmora
