/*
 * Draws the palette picture pixel by pixel, writing each row of a 32-bit image in place through
 * its scan line.
 */
#include "editor/qt/qt_color.h"

#include "editor/palette_image.h"

namespace velmora {

QImage PaletteImage() {
  QImage image(kPaletteWidth, kPaletteHeight, QImage::Format_RGB32);
  for (int y = 0; y < kPaletteHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kPaletteWidth; ++x) {
      line[x] = ToQColor(PalettePixel(x, y)).rgb();
    }
  }
  return image;
}

}  // namespace velmora
