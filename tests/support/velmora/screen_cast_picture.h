// The picture that the screen-cast tests' source streams, known to the tests: no two pixels of
// up to four streams of up to 2048 x 1024 pixels are alike, and none is black.
#pragma once

#include <cstdint>

namespace lumen_test {

struct CastRgb {
  std::uint8_t red;
  std::uint8_t green;
  std::uint8_t blue;
};

// The colour of pixel (x, y) of stream `stream`; another `generation` changes every pixel, for
// a picture that changes while the pointer stays.
constexpr CastRgb CastPictureRgb(int stream, int x, int y, int generation = 0) {
  return {
      static_cast<std::uint8_t>(x & 0xFF), static_cast<std::uint8_t>((y + generation) & 0xFF),
      static_cast<std::uint8_t>(0x80 | (stream & 3) << 5 | ((x >> 8) & 7) << 2 | ((y >> 8) & 3))};
}

}  // namespace lumen_test
