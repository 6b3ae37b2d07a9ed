// The palette picture of the new-colour panel, computed rather than stored.
#pragma once

#include <QImage>
#include <QRgb>

namespace velmora {

inline constexpr int kPaletteWidth = 322;
inline constexpr int kPaletteHeight = 132;

// The colour of pixel (x, y), y counted from the top: a black frame, a column of 13 greys, a
// field of six hue ramps with tints above and shades below, and a row of twelve swatches.
QRgb PalettePixel(int x, int y);

// All kPaletteWidth x kPaletteHeight pixels, in Format_RGB32.
QImage PaletteImage();

}  // namespace velmora
