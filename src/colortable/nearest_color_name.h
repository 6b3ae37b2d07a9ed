// The CSS named colour nearest to a colour, and the text that names it.
#pragma once

#include <string>

#include "colortable/css_named_colors.h"

namespace velmora {

struct NearestColorName {
  const CssNamedColor* entry = nullptr;  // an entry of kCssNamedColors, never null
  bool exact = false;                    // the entry's value is the colour itself
  double difference = 0;                 // CIEDE2000, 0 when exact
};

// The named colour nearest to `color` by CIEDE2000 between their CIE Lab values (D50, the Lab of
// CSS's lab()). Of names that share a value the first in alphabetical order is taken: aqua, not
// cyan; fuchsia, not magenta; the "gray" spellings, not "grey". Names of different values at the
// same difference go the same way. Only bits 0-23 of `color` count.
NearestColorName FindNearestColorName(ColorValue color);

// The nearest name as the window shows it (UTF-8): "royalblue (exact)" when the name's value is
// the colour, otherwise "≈ royalblue" (U+2248 and a space before the name).
std::string NearestColorNameText(ColorValue color);

}  // namespace velmora
