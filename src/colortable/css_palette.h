// A colour table as CSS custom properties: one "--name: #rrggbb;" per entry inside ":root { }".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "colortable/color_table.h"

namespace velmora {

// `name` as the body of a custom property's name (what follows "--"). The name is read as UTF-8.
// Kept: ASCII letters (in their case), digits, '-' and '_', and the non-ASCII characters that CSS
// allows in identifiers everywhere (U+00B7, U+00C0-U+00D6, U+00D8-U+00F6, U+00F8-U+037D,
// U+037F-U+1FFF, U+200C, U+200D, U+203F, U+2040, U+2070-U+218F, U+2C00-U+2FEF, U+3001-U+D7FF,
// U+F900-U+FDCF, U+FDF0-U+FFFD, U+10000 and above). Every other character, and every byte that
// is not part of a well-formed UTF-8 sequence, is dropped; where such characters stood, the
// stretch of them together with the hyphens beside it becomes one '-', or nothing at either
// end. So "Royal Blue" gives "Royal-Blue", "gray(deep)" gives "gray-deep", and "a--b" stays.
// May be empty.
std::string CssIdentifierOf(std::string_view name);

// The custom-property names of the entries, in table order, each with its leading "--":
// CssIdentifierOf the entry's name, or "color-" and its position (from 1) where that is empty;
// a name that an earlier entry already has gets "-2", "-3", ... (the first free) after it.
// Names compare byte for byte, as CSS compares custom properties with case.
std::vector<std::string> CssPropertyNames(const ColorTable& table);

// The file's bytes, each line ending in LF:
//   :root {
//     --black: #000000;
//     --gray-deep: #555555; /* gray(deep) */
//   }
// A comment gives the entry's name wherever it is not empty and its property name is not "--"
// and the name itself; in it, control characters are spaces, bytes that are not well-formed UTF-8
// are U+FFFD, and
// "*/" is "* /", so that the comment never ends early.
std::string FormatCssPalette(const ColorTable& table);

}  // namespace velmora
