// Colours as style sheets write them: reading the sRGB forms of a CSS colour value, and writing a
// colour as #rrggbb, rgb() and hsl().
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "colortable/color_table.h"

namespace velmora {

// A colour read from CSS text. `color` has bits 24-31 zero.
struct CssColor {
  ColorValue color = 0;
  // The text gave an opacity below 1, which a colour table cannot hold; the colour is the
  // opaque one.
  bool alphaDropped = false;
};

// Reads one CSS colour value, or nothing when `text` is none of these forms:
// - "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", and six hexadecimal digits without the '#';
// - rgb() or rgba() with three numbers (0..255) or three percentages separated by commas, and
//   an optional fourth alpha after a comma; or with three numbers or percentages, mixed as
//   wished, separated by white space and an optional "/ alpha" after them, where `none` is 0;
// - hsl() or hsla() with a hue (a number of degrees, or an angle in deg, grad, rad or turn) and
//   saturation and lightness: with commas as percentages and an optional fourth alpha; with
//   white space as percentages or plain numbers (meaning percent), `none` for 0 and an optional
//   "/ alpha";
// - one of the 148 named colours of CSS Color 4.
// An alpha is a number 0..1 or a percentage; it is read, then dropped. Names, units and `none`
// are matched in any letter case; numbers take CSS's form (sign, decimals, exponent). White
// space around the value and one ';' after it are allowed. Channel values beyond their range
// are clamped, and a fraction of a channel is rounded half up, as HslToColor says.
std::optional<CssColor> ParseCssColor(std::string_view text);

// `text` without the white space that CSS counts (space, tab, line feed, carriage return, form
// feed) at either end.
std::string_view TrimCssSpace(std::string_view text);

// hsl(hue, saturation%, lightness%) in sRGB, as a browser computes it: CSS Color 4's hslToRgb
// in double precision (the hue taken modulo 360 into 0..360, saturation and lightness clamped
// to 0..100 and divided by 100), then each channel multiplied by 255 and rounded to the nearest
// whole number, a half rounding up (JavaScript's Math.round). The hue must be finite.
ColorValue HslToColor(double hue, double saturation, double lightness);

// "#rrggbb" in lower case, and "rgb(r, g, b)" in decimal. Only bits 0-23 of `color` count.
std::string FormatCssHex(ColorValue color);
std::string FormatCssRgb(ColorValue color);

// "hsl(h, s%, l%)" with the colour's hue, saturation and lightness, each a whole number where
// HslToColor gives the colour back from it, and otherwise rounded to one decimal (with one
// decimal each, every colour comes back). Where several mixes of whole and one-decimal numbers
// give the colour back, the one with the fewest decimals wins, the lightness taking a decimal
// before the saturation and the saturation before the hue. Greys have hue and saturation 0.
// Only bits 0-23 of `color` count.
std::string FormatCssHsl(ColorValue color);

}  // namespace velmora
