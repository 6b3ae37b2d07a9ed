// The named colours of CSS Color 4: one table, for reading a name and for finding the name
// nearest to a colour.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "colortable/color_table.h"

namespace velmora {

struct CssNamedColor {
  std::string_view name;  // lower case
  std::uint32_t rgb;      // 0xrrggbb, as style sheets write it
};

// The 148 names, sorted by name. Names that share a value are all listed: aqua and cyan, fuchsia
// and magenta, and the seven pairs of "gray" and "grey" spellings.
extern const std::array<CssNamedColor, 148> kCssNamedColors;

// The colour of `entry` in the table's layout (red in bits 0-7).
constexpr ColorValue ColorOfNamedColor(const CssNamedColor& entry) {
  return static_cast<ColorValue>((entry.rgb >> 16) | (entry.rgb & 0xFF00) |
                                 (entry.rgb & 0xFF) << 16);
}

// The entry named `name` in any letter case; nothing for any other text.
const CssNamedColor* FindCssNamedColor(std::string_view name);

}  // namespace velmora
