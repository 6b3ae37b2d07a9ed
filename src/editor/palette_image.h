// The palette picture of the new-colour panel, computed rather than stored.
#pragma once

#include <string>

#include "colortable/color_table.h"

namespace velmora {

inline constexpr int kPaletteWidth = 322;
inline constexpr int kPaletteHeight = 132;

// The colour of pixel (x, y) of the kPaletteWidth x kPaletteHeight picture, y counted from the
// top: a black frame, a column of 13 greys, a field of six hue ramps with tints above and shades
// below, and a row of twelve swatches.
ColorValue PalettePixel(int x, int y);

// The whole picture as the bytes of a BMP file of 24 bits per pixel, as a resource compiler takes
// it for the Windows program's bitmap resource.
std::string PaletteBitmapFile();

}  // namespace velmora
