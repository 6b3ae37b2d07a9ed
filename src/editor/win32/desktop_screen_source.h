// The screen as Windows shows it, for the sampler: the cursor, the monitors and their pixels in
// physical pixels of the virtual screen, whose monitors left of or above the primary one have
// negative coordinates.
#pragma once

#include "editor/sampler_geometry.h"

namespace velmora {

// Reads through the desktop's device context. The calling thread must be aware of each
// monitor's DPI (the program's manifest makes it so), so that positions and pixels are
// physical ones.
class DesktopScreenSource : public ScreenSource {
 public:
  std::optional<DesktopLayout> ReadLayout() override;
  bool ReadPixels(const PixelRect& area, std::span<ColorValue> pixels) override;
  // Moves the cursor itself, in the same physical pixels; the system keeps it on the desktop.
  bool MovePointerBy(int dx, int dy) override;
};

}  // namespace velmora
