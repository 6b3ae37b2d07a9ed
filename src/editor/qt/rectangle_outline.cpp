/*
 * Fills each band that OutlineBands gives for a rectangle with one colour. The overload with four
 * edges packs them into a PixelRect and forwards, so both draw the same pixels.
 */
#include "editor/qt/rectangle_outline.h"

#include <QPainter>

#include "editor/qt/qt_color.h"

namespace velmora {

void DrawRectangleOutline(QPainter& painter, int left, int top, int right, int bottom, int penWidth,
                          const QColor& color) {
  DrawRectangleOutline(painter, PixelRect{left, top, right, bottom}, penWidth, color);
}

void DrawRectangleOutline(QPainter& painter, const PixelRect& rect, int penWidth,
                          const QColor& color) {
  for (const PixelRect& band : OutlineBands(rect, penWidth)) {
    painter.fillRect(ToQRect(band), color);
  }
}

}  // namespace velmora
