// The new-colour panel's rules: related colours, the pick region and the R/G/B edit texts.
#pragma once

#include <array>
#include <string_view>

#include "colortable/color_table.h"

namespace velmora {

// Complement; red/green and red/blue exchanged; channels rotated; 100, 50 and 25 lighter;
// 25, 50 and 100 darker; each channel stays within 0..255.
std::array<ColorValue, 10> RelatedColors(ColorValue color);

// Client points where a press or drag takes the screen colour: the palette, the colour boxes and
// the background around them.
bool InPickRegion(int x, int y);

// A number typed by the user: leading blanks, an optional sign, then digits up to the first
// other character; no digits gives 0. Values beyond int saturate.
int DecimalFromText(std::string_view text);

// The colour of three channel texts, each converted by DecimalFromText and cut to its low byte.
ColorValue ColorFromChannelTexts(std::string_view red, std::string_view green,
                                 std::string_view blue);

}  // namespace velmora
