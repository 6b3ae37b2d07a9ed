// Pixels of the palette picture by its formula, one list for the rule's test and for the Qt
// window's picture of it.
#pragma once

#include <array>

#include "editor/color_value.h"

namespace lumen_test {

// One pixel and its colour, with x and y counted from 0 at the top left. The frame rows put the
// border at x 0 and 321 and at y 0 and 131, so the inside runs from 1 to 320 and from 1 to 130.
struct PaletteRow {
  const char* name;
  int x;
  int y;
  velmora::ColorValue expected;
};

using velmora::MakeColorValue;
// Fractions are cut off: at x = 46, 25 columns into a hue segment of 50, green is 255 * 25 / 50 =
// 127.5, listed as 127. The swatch below that column has 128 instead.
inline constexpr std::array<PaletteRow, 18> kPaletteRows = {{
    {"FrameTop", 100, 0, MakeColorValue(0, 0, 0)},
    {"FrameBottom", 100, 131, MakeColorValue(0, 0, 0)},
    {"FrameLeft", 0, 60, MakeColorValue(0, 0, 0)},
    {"FrameRight", 321, 60, MakeColorValue(0, 0, 0)},
    {"GreyBand0", 1, 1, MakeColorValue(255, 255, 255)},
    {"GreyBand1", 20, 11, MakeColorValue(233, 233, 233)},
    {"GreyBand6", 10, 70, MakeColorValue(127, 127, 127)},
    {"GreyBand12", 10, 130, MakeColorValue(0, 0, 0)},
    {"PureRed", 21, 50, MakeColorValue(255, 0, 0)},
    {"PureHalfWayToYellow", 46, 61, MakeColorValue(255, 127, 0)},
    {"TintTopRow", 46, 1, MakeColorValue(255, 252, 249)},
    {"ShadeLastRow", 46, 110, MakeColorValue(5, 2, 0)},
    {"ShadeFirstRow", 21, 62, MakeColorValue(249, 0, 0)},
    {"FallingGreenBlueSegment", 181, 55, MakeColorValue(0, 204, 255)},
    {"LastHueColumn", 320, 55, MakeColorValue(255, 0, 5)},
    {"FirstSwatch", 21, 111, MakeColorValue(255, 0, 0)},
    {"SecondSwatch", 46, 130, MakeColorValue(255, 128, 0)},
    {"LastSwatch", 320, 120, MakeColorValue(255, 0, 128)},
}};

}  // namespace lumen_test
