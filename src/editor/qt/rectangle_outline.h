// Rectangle outlines drawn as the four filled bands of OutlineBands, so that a frame covers
// exactly the pixels its rule names, whatever the painter's pen and antialiasing would do.
#pragma once

#include <QColor>

#include "editor/pixel_rect.h"

class QPainter;

namespace velmora {

// The outline of (left, top)-(right, bottom), right and bottom exclusive, with a solid pen of
// `penWidth` pixels and no fill (OutlineBands).
void DrawRectangleOutline(QPainter& painter, int left, int top, int right, int bottom, int penWidth,
                          const QColor& color);
void DrawRectangleOutline(QPainter& painter, const PixelRect& rect, int penWidth,
                          const QColor& color);

}  // namespace velmora
