// The channels of colour values in the table's COLORREF layout.
#pragma once

#include "colortable/color_table.h"

namespace velmora {

constexpr int RedOf(ColorValue color) {
  return color & 0xFF;
}
constexpr int GreenOf(ColorValue color) {
  return (color >> 8) & 0xFF;
}
constexpr int BlueOf(ColorValue color) {
  return (color >> 16) & 0xFF;
}

// Channels must be 0..255.
constexpr ColorValue MakeColorValue(int red, int green, int blue) {
  return red | green << 8 | blue << 16;
}

}  // namespace velmora
