// Colour values in the table's COLORREF layout, and their meeting point with Qt's colours.
#pragma once

#include <QColor>
#include <QRgb>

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

// Bits 24-31, which a table read from a file may carry, play no part in what is shown.
inline QColor ToQColor(ColorValue color) {
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

inline ColorValue FromQRgb(QRgb rgb) {
  return MakeColorValue(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

}  // namespace velmora
