// Where the shared rules' colour values, rectangles and palette meet Qt's types.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QRgb>

#include "editor/color_value.h"
#include "editor/pixel_rect.h"

namespace velmora {

// Bits 24-31, which a table read from a file may carry, play no part in what is shown.
inline QColor ToQColor(ColorValue color) {
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

inline ColorValue FromQRgb(QRgb rgb) {
  return MakeColorValue(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

inline QRect ToQRect(const PixelRect& rect) {
  return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}

// The palette picture (PalettePixel), in Format_RGB32.
QImage PaletteImage();

}  // namespace velmora
