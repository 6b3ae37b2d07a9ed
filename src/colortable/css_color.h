// Colours as style sheets write them: reading every form of an opaque CSS colour value, and writing
// a colour as #rrggbb, rgb(), hsl() and oklch().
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
  // The colour lay outside sRGB and was brought into it by CSS Color 4's gamut mapping
  // (MapIntoSrgb), not by clipping its channels.
  bool mapped = false;
};

// Why a text gave no colour.
enum class CssColorRefusal {
  NotAColor,        // no colour value of CSS, or one of a form not read
  NoColorOfItsOwn,  // `transparent` or `currentcolor`
  SystemColor,      // a system colour such as `Canvas`, whose value the user's system decides
};

struct CssColorReading {
  std::optional<CssColor> color;                         // nothing when the text is refused
  CssColorRefusal refusal = CssColorRefusal::NotAColor;  // why, when `color` is empty
  // For NoColorOfItsOwn and SystemColor: the keyword as CSS Color 4 spells it ("transparent",
  // "currentcolor", "ButtonFace"), whatever letter case the text had.
  std::string_view keyword;
};

// Reads one CSS colour value. The forms, in any letter case for names, functions, units and
// `none`, with white space around the value and one ';' after it:
// - "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", and six hexadecimal digits without the '#';
// - rgb() or rgba() with three numbers (0..255) or three percentages separated by commas, and
//   an optional fourth alpha after a comma; or with three numbers or percentages, mixed as
//   wished, separated by white space and an optional "/ alpha" after them;
// - hsl() or hsla() with a hue and saturation and lightness: with commas as percentages and an
//   optional fourth alpha; with white space as percentages or plain numbers (meaning percent)
//   and an optional "/ alpha";
// - hwb(hue whiteness blackness [/ alpha]), whiteness and blackness as percentages or plain
//   numbers meaning percent, each clamped to 0..100; where they add up to 100 or more the colour
//   is the grey whiteness / (whiteness + blackness);
// - lab(L a b), lch(L C h), oklab(L a b), oklch(L C h), each with an optional "/ alpha". A
//   percentage is a share of the reference range: L 100% is 100 in lab() and lch() and 1 in
//   oklab() and oklch(); a and b 100% are 125 in lab() and 0.4 in oklab(); C 100% is 150 in
//   lch() and 0.4 in oklch(). L is clamped to 0..100% and C to 0 or more, as CSS Color 4 clamps
//   them when it reads them;
// - color(space c1 c2 c3 [/ alpha]) with space srgb, srgb-linear, display-p3, a98-rgb,
//   prophoto-rgb, rec2020, xyz (meaning xyz-d65), xyz-d50 or xyz-d65; each channel a number or
//   a percentage (100% is 1), not clamped;
// - one of the 148 named colours of CSS Color 4.
// Only the syntaxes of rgb(), rgba(), hsl() and hsla() take commas. Without commas each value
// may be `none`, which is 0. A hue is a number of degrees or an angle in deg, grad, rad or turn.
// An alpha is a number 0..1 or a percentage; it is read, then dropped. Numbers take CSS's form
// (sign, decimals, exponent); coordinates beyond +-1,000,000 count as +-1,000,000. The channels
// of rgb(), hsl() and hwb() are clamped into range, and a fraction of a channel is rounded half
// up, as HslToColor says; a colour of the other functions outside sRGB is brought in by
// MapIntoSrgb (and `mapped` says so), then rounded in the same way.
// `transparent` and `currentcolor` are refused as NoColorOfItsOwn, the system colours of CSS
// Color 4 (also its deprecated ones) as SystemColor, and every other text as NotAColor.
CssColorReading ReadCssColor(std::string_view text);

// The colour of ReadCssColor, or nothing when the text is refused.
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

// "oklch(L% C H)" with the colour's OKLCH lightness in percent, chroma and hue in degrees, each
// with the fewest decimals that ReadCssColor takes back to the same colour without mapping it:
// "oklch(62.8% 0.2577 29.23)" for #ff0000. The fewest decimals in all win; of equal counts, the
// one with fewer decimals in the lightness, then in the chroma. A chroma written as 0 has the
// hue 0. Only bits 0-23 of `color` count.
std::string FormatCssOklch(ColorValue color);

}  // namespace velmora
