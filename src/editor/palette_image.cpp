#include "editor/palette_image.h"

#include <array>

namespace velmora {

namespace {

struct Rgb {
  int red;
  int green;
  int blue;
};

Rgb PureHue(int column) {
  const int segment = column / 50;
  const int step = column % 50;
  const int up = 255 * step / 50;
  const int down = 255 * (50 - step) / 50;
  switch (segment) {
    case 0:
      return {255, up, 0};
    case 1:
      return {down, 255, 0};
    case 2:
      return {0, 255, up};
    case 3:
      return {0, down, 255};
    case 4:
      return {up, 0, 255};
    default:
      return {255, 0, down};
  }
}

int Tint(int channel, int y) {
  return channel + (255 - channel) * (50 - y) / 50;
}
int Shade(int channel, int y) {
  return channel * (111 - y) / 50;
}

constexpr std::array<Rgb, 12> kSwatches = {{{255, 0, 0},
                                            {255, 128, 0},
                                            {255, 255, 0},
                                            {128, 255, 0},
                                            {0, 255, 0},
                                            {0, 255, 128},
                                            {0, 255, 255},
                                            {0, 128, 255},
                                            {0, 0, 255},
                                            {128, 0, 255},
                                            {255, 0, 255},
                                            {255, 0, 128}}};

}  // namespace

QRgb PalettePixel(int x, int y) {
  if (x <= 0 || y <= 0 || x >= kPaletteWidth - 1 || y >= kPaletteHeight - 1) {
    return qRgb(0, 0, 0);
  }
  if (x <= 20) {
    const int band = (y - 1) / 10;
    const int grey = 255 * (12 - band) / 12;
    return qRgb(grey, grey, grey);
  }
  const int column = x - 21;
  if (y >= 111) {
    const Rgb swatch = kSwatches[static_cast<std::size_t>(column / 25)];
    return qRgb(swatch.red, swatch.green, swatch.blue);
  }
  const Rgb hue = PureHue(column);
  if (y <= 49) {
    return qRgb(Tint(hue.red, y), Tint(hue.green, y), Tint(hue.blue, y));
  }
  if (y <= 61) {
    return qRgb(hue.red, hue.green, hue.blue);
  }
  return qRgb(Shade(hue.red, y), Shade(hue.green, y), Shade(hue.blue, y));
}

QImage PaletteImage() {
  QImage image(kPaletteWidth, kPaletteHeight, QImage::Format_RGB32);
  for (int y = 0; y < kPaletteHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < kPaletteWidth; ++x) {
      line[x] = PalettePixel(x, y);
    }
  }
  return image;
}

}  // namespace velmora
