// Dialog templates are laid out in dialog units; the windows convert them to pixels at the scale
// the templates were designed for.
#pragma once

#include <QRect>
#include <QSize>
#include <cmath>

#include "merger/dialog_templates.h"

namespace quorlin {

inline constexpr double kPixelsPerHorizontalUnit = 1.5;
inline constexpr double kPixelsPerVerticalUnit = 1.625;

// Each value is scaled and rounded on its own, halves away from zero, as the template's own
// mapping does, so sizes do not drift with the position.
inline int HorizontalUnitsToPixels(int units) {
  return static_cast<int>(std::lround(units * kPixelsPerHorizontalUnit));
}
inline int VerticalUnitsToPixels(int units) {
  return static_cast<int>(std::lround(units * kPixelsPerVerticalUnit));
}

inline QRect DialogUnitsToPixels(int x, int y, int width, int height) {
  return QRect(HorizontalUnitsToPixels(x), VerticalUnitsToPixels(y), HorizontalUnitsToPixels(width),
               VerticalUnitsToPixels(height));
}

inline QRect DialogUnitsToPixels(const DialogUnitsRect& rect) {
  return DialogUnitsToPixels(rect.x, rect.y, rect.width, rect.height);
}

inline QSize DialogUnitsToPixels(int width, int height) {
  return QSize(HorizontalUnitsToPixels(width), VerticalUnitsToPixels(height));
}

}  // namespace quorlin
