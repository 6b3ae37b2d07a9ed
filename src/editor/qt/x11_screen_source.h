// The screen of an X11 display as the sampler reads it: the pointer, the monitors and the pixels
// of the root window, all in the server's physical pixels whatever Qt's scale factor.
#pragma once

#include "editor/sampler_geometry.h"

namespace velmora {

// Reads through the application's own X11 connection; finds nothing where Qt does not run on
// X11 (the sampler then says that the screen cannot be read).
class X11ScreenSource : public ScreenSource {
 public:
  std::optional<DesktopLayout> ReadLayout() override;
  bool ReadPixels(const PixelRect& area, std::span<ColorValue> pixels) override;
  // Warps the pointer itself, in the server's pixels; the server keeps it on the screen.
  bool MovePointerBy(int dx, int dy) override;
};

}  // namespace velmora
