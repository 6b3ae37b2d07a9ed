// Where Velmora's window first appears, free of any toolkit. Positions are desktop pixels.
#pragma once

#include <optional>

#include "editor/pixel_rect.h"

namespace velmora {

// The work area (the monitor less its task bars and panels) that the window opens on: that of
// the monitor under the pointer, else the primary monitor's.
PixelRect OpeningWorkArea(const std::optional<PixelRect>& underPointer, const PixelRect& primary);

// The top-left corner of a window of `width` x `height` (its frame included) centred on
// `workArea`. A window larger than the area keeps its title bar and left edge inside it.
PixelPoint CentredWindowOrigin(const PixelRect& workArea, int width, int height);

}  // namespace velmora
