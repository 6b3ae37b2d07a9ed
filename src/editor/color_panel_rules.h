// The new-colour panel's rules, free of any toolkit: related colours, where the colour boxes lie,
// the pick region and the R/G/B edit texts. Positions are client pixels.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "colortable/color_table.h"
#include "editor/pixel_rect.h"

namespace velmora {

// Complement; red/green and red/blue exchanged; channels rotated; 100, 50 and 25 lighter;
// 25, 50 and 100 darker; each channel stays within 0..255.
std::array<ColorValue, 10> RelatedColors(ColorValue color);

// The colour being composed when the window opens: red 0, green 128, blue 255.
inline constexpr ColorValue kInitialNewColor = 0xFF8000;

// The box of the colour being composed, and related box k (0..9, in RelatedColors' order): four
// in a first row, six in a second.
PixelRect CurrentColorBox();
PixelRect RelatedColorBox(int k);

// Client points where a press or drag takes the screen colour: the palette, the colour boxes and
// the background around them.
bool InPickRegion(int x, int y);

// A number typed by the user: leading blanks, an optional sign, then digits up to the first
// other character; no digits gives 0. Values beyond int saturate.
int DecimalFromText(std::string_view text);

// What a channel edit's text is corrected to once the user typed `value`: "0" below the range,
// "255" above it, nothing within.
std::optional<std::string_view> CorrectedChannelText(int value);

// The colour of three channel texts, each converted by DecimalFromText and cut to its low byte.
ColorValue ColorFromChannelTexts(std::string_view red, std::string_view green,
                                 std::string_view blue);

}  // namespace velmora
