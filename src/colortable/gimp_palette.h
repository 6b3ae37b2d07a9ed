// GIMP palette files (.gpl): a "GIMP Palette" line, optional "Name:" and "Columns:" lines,
// '#' comments, and one "red green blue name" row per colour.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "colortable/color_table.h"

namespace velmora {

enum class GimpPaletteError {
  None,
  NoHeader,       // the first line does not begin with "GIMP Palette"
  BadRow,         // a line is not three whole numbers, white space and an optional name
  ValueAbove255,  // a row's red, green or blue is above 255
};

struct GimpPaletteReading {
  GimpPaletteError error = GimpPaletteError::None;
  std::size_t line = 0;  // the line of a BadRow or ValueAbove255, counted from 1
};

// Whether `bytes` begin, after an optional UTF-8 byte-order mark, with "GIMP Palette".
bool StartsAsGimpPalette(std::string_view bytes);

// Reads the bytes of a palette file into `target`, which is replaced on success and unchanged
// otherwise. Lines end in LF, CR LF or CR. After the header line: blank lines, lines whose first
// non-blank character is '#', and lines beginning with "Name:" or "Columns:" are skipped; every
// other line is a row: optional white space (spaces, tabs, vertical tabs, form feeds), red,
// green and blue as decimal digits (0..255) separated by white space, then optionally white
// space and the name, which runs to the line's end. A row without a name gives an empty name.
// Names are taken as bytes (UTF-8 in such files), made storable with StorableColorName, then
// trimmed of white space, and of backslashes that trimming leaves at the end. Linear in the size
// of `bytes`.
GimpPaletteReading ParseGimpPalette(std::string_view bytes, ColorTable& target);

// `name` changed as little as needed to pass CanWriteMarkupText, so that a table imported from
// any palette can always be saved as color.xml: zero bytes are removed, a double quote that
// does not follow a backslash becomes a single quote ('), and backslashes at the end are
// removed. A name that passes CanWriteMarkupText comes back unchanged.
std::string StorableColorName(std::string_view name);

// The file's bytes: "GIMP Palette", "Name: " and `paletteName`, a "#" line, then one row per
// entry, "%3d %3d %3d" of its red, green and blue (bits 0-23 of the colour), a tab and the
// name, each line ending in LF. Line feeds and carriage returns in a name or in `paletteName`
// are written as spaces, which is all that would break a row. A name with white space at either
// end reads back trimmed.
std::string FormatGimpPalette(const ColorTable& table, std::string_view paletteName);

}  // namespace velmora
