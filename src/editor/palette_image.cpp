/*
 * Works out each pixel of the palette picture from its coordinates alone. PalettePixel sorts a
 * point into frame, grey column, swatch row or hue field; in the field the column picks a pure hue
 * and the row mixes it towards white or black. PaletteBitmapFile asks it for each pixel in turn
 * and packs the answers behind a BMP header, so the file can't differ from the single pixels.
 */
#include "editor/palette_image.h"

#include <array>
#include <cstdint>

#include "editor/color_value.h"

namespace velmora {

namespace {

struct Rgb {
  int red;
  int green;
  int blue;
};

// Walks the colour circle in six ramps of 50 columns, with one channel moving in each. Column 75
// is segment 1, step 25, so red has fallen to 127 and the result is (127, 255, 0). The field
// passes columns 0 to 299, which keeps the segment within 0 to 5.
Rgb PureHue(int column) {
  const int segment = column / 50;
  const int step = column % 50;
  // Multiplying before dividing matters, because step / 50 alone would be 0 in whole numbers.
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

// Moves a channel towards 255, the more so the smaller y is: a channel of 0 becomes 249 at y = 1
// and 5 at y = 49, while 255 stays 255.
int Tint(int channel, int y) {
  return channel + (255 - channel) * (50 - y) / 50;
}
// Scales a channel down from the full hue, which y = 61 would give: 255 becomes 249 at y = 62 and
// 5 at y = 110.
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

ColorValue PalettePixel(int x, int y) {
  // Points outside the picture count as frame too, so the column and swatch index worked out below
  // stay in range.
  if (x <= 0 || y <= 0 || x >= kPaletteWidth - 1 || y >= kPaletteHeight - 1) {
    return MakeColorValue(0, 0, 0);
  }
  if (x <= 20) {
    // Rows 1 to 130 give bands 0 to 12, from white to black; band 1 is 255 * 11 / 12 = 233.
    const int band = (y - 1) / 10;
    const int grey = 255 * (12 - band) / 12;
    return MakeColorValue(grey, grey, grey);
  }
  const int column = x - 21;
  if (y >= 111) {
    // The last column inside the frame is 299, and 299 / 25 = 11 is the last swatch.
    const Rgb swatch = kSwatches[static_cast<std::size_t>(column / 25)];
    return MakeColorValue(swatch.red, swatch.green, swatch.blue);
  }
  const Rgb hue = PureHue(column);
  if (y <= 49) {
    return MakeColorValue(Tint(hue.red, y), Tint(hue.green, y), Tint(hue.blue, y));
  }
  if (y <= 61) {
    return MakeColorValue(hue.red, hue.green, hue.blue);
  }
  return MakeColorValue(Shade(hue.red, y), Shade(hue.green, y), Shade(hue.blue, y));
}

std::string PaletteBitmapFile() {
  // Rows run from the bottom up, each blue, green, red per pixel and padded to 4 bytes.
  constexpr int kRowBytes = (kPaletteWidth * 3 + 3) / 4 * 4;
  constexpr int kHeaderBytes = 14 + 40;
  constexpr int kFileBytes = kHeaderBytes + kRowBytes * kPaletteHeight;
  std::string file;
  file.reserve(kFileBytes);
  // Appends the low `bytes` bytes of a value, lowest first, as BMP stores its numbers.
  const auto put = [&file](std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) {
      file.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
    }
  };
  file += "BM";
  put(kFileBytes, 4);
  put(0, 4);
  put(kHeaderBytes, 4);
  put(40, 4);  // BITMAPINFOHEADER
  put(kPaletteWidth, 4);
  // A positive height declares the rows bottom-up, so the pixel loop has to start at the last row.
  put(kPaletteHeight, 4);
  put(1, 2);   // planes
  put(24, 2);  // bits per pixel
  put(0, 4);   // no compression
  put(kRowBytes * kPaletteHeight, 4);
  put(3780, 4);  // 96 dots per inch, in dots per metre
  put(3780, 4);
  put(0, 4);
  put(0, 4);
  for (int y = kPaletteHeight - 1; y >= 0; --y) {
    for (int x = 0; x < kPaletteWidth; ++x) {
      const ColorValue color = PalettePixel(x, y);
      file.push_back(static_cast<char>(BlueOf(color)));
      file.push_back(static_cast<char>(GreenOf(color)));
      file.push_back(static_cast<char>(RedOf(color)));
    }
    // A row has 322 * 3 = 966 colour bytes, so two zero bytes fill it up to 968.
    file.append(kRowBytes - kPaletteWidth * 3, '\0');
  }
  return file;
}

}  // namespace velmora
