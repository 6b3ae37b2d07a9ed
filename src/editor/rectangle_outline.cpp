/*
 * Works out the outline's outer bounds first, then fills four bands laid against the inside of
 * those bounds.
 */
#include "editor/rectangle_outline.h"

#include <QPainter>
#include <QRect>

namespace velmora {

void DrawRectangleOutline(QPainter& painter, int left, int top, int right, int bottom, int penWidth,
                          const QColor& color) {
  const int before = penWidth / 2;
  // The ideal lines run through the first and the last pixel of each side.
  const int outerLeft = left - before;
  const int outerTop = top - before;
  // With penWidth 3 and right 10 this gives 10 - 1 - 1 + 3 = 11, so the right band covers columns
  // 8 to 10, centred on edge column 9.
  const int outerRight = right - 1 - before + penWidth;  // exclusive
  const int outerBottom = bottom - 1 - before + penWidth;
  const int width = outerRight - outerLeft;
  const int height = outerBottom - outerTop;
  painter.fillRect(QRect(outerLeft, outerTop, width, penWidth), color);
  painter.fillRect(QRect(outerLeft, outerBottom - penWidth, width, penWidth), color);
  painter.fillRect(QRect(outerLeft, outerTop, penWidth, height), color);
  painter.fillRect(QRect(outerRight - penWidth, outerTop, penWidth, height), color);
}

}  // namespace velmora
