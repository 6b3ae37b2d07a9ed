// Rectangle outlines drawn as four filled bands, so that a frame covers exactly the pixels its
// rule names, whatever the painter's pen and antialiasing would do.
#pragma once

#include <QColor>

class QPainter;

namespace velmora {

// The outline of (left, top)-(right, bottom), right and bottom exclusive, with a solid pen of
// `penWidth` pixels and no fill. Each side is centred on the rectangle's edge pixels, leaning
// outwards for an even width: a 2-pixel frame around (279,351)-(362,434) covers columns 278-279
// and 360-361, so it wraps an 80-pixel-wide picture at 280 exactly.
void DrawRectangleOutline(QPainter& painter, int left, int top, int right, int bottom, int penWidth,
                          const QColor& color);

}  // namespace velmora
