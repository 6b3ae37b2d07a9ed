// The screen sampler's geometry.
#pragma once

#include <QPoint>

namespace velmora {

// The screen square shown magnified, and its magnification.
inline constexpr int kSamplerSquare = 20;
inline constexpr int kSamplerZoom = 4;

// The top-left of the square around the cursor, kept on a W x H screen. The bound is W - 21 and
// H - 21, so the last column and row are never shown.
QPoint SamplerOrigin(int cursorX, int cursorY, int screenWidth, int screenHeight);

}  // namespace velmora
