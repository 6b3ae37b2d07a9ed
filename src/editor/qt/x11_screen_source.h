// The screen of an X11 display as the sampler reads it: the pointer, the monitors and the pixels
// of the root window, all in the server's physical pixels whatever Qt's scale factor.
#pragma once

#include <vector>

#include "editor/sampler_geometry.h"

struct xcb_connection_t;

namespace velmora {

// Reads the server that Qt runs on through a connection of its own; finds nothing where Qt does
// not run on X11 (the sampler then says that the screen cannot be read).
class X11ScreenSource : public ScreenSource {
 public:
  X11ScreenSource() = default;
  X11ScreenSource(const X11ScreenSource&) = delete;
  X11ScreenSource& operator=(const X11ScreenSource&) = delete;
  ~X11ScreenSource() override;

  std::optional<DesktopLayout> ReadLayout() override;
  bool ReadPixels(const PixelRect& area, std::span<ColorValue> pixels) override;
  // Warps the pointer itself, in the server's pixels; the server keeps it on the screen.
  bool MovePointerBy(int dx, int dy) override;

 private:
  // A read of the root window's pixels sent and not yet answered: its area and the request's
  // sequence number on the connection.
  struct PendingRead {
    PixelRect area;
    unsigned int sequence;
  };
  void DiscardPendingReads();
  // The sampler's own connection, opened at the first pass, else Qt's. On Qt's connection each
  // answer first wakes Qt's X event thread, which then wakes this one; on its own connection
  // this thread reads its answers itself, one wake-up fewer at every pass.
  xcb_connection_t* Connection();

  xcb_connection_t* own_ = nullptr;
  bool triedOwn_ = false;

  // The areas that the last pass read. A layout read asks for their pixels again in the same
  // round trip, as the pointer mostly stays where it was: a pass at rest then waits for the
  // server once, not twice. Pixels asked for with the layout are as new as the layout.
  std::vector<PixelRect> lastAreas_;
  std::vector<PendingRead> pending_;
};

}  // namespace velmora
