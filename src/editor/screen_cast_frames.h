// The desktop as a screen cast shows it, free of any toolkit: where the frames of the cast's
// streams lie on the desktop in physical pixels, how their pixels read as colours, and the
// sampler's square taken from the streams' last frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "colortable/color_table.h"
#include "editor/pixel_rect.h"
#include "editor/pointer_nudge.h"
#include "editor/sampler_geometry.h"

namespace velmora {

// The order of the four bytes of a stream's pixel in memory; x is a byte of no meaning (or an
// alpha, which a screen's picture does not use).
enum class CastPixelOrder { BGRx, RGBx, xRGB, xBGR };

// The colour of the 4-byte pixel at `pixel`.
ColorValue CastPixelColor(const std::uint8_t* pixel, CastPixelOrder order);

// One picture of a stream: `height` rows of `width` pixels of 4 bytes, each row `stride` bytes
// after the one before. No data: no picture yet.
struct CastFrame {
  const std::uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  CastPixelOrder order = CastPixelOrder::BGRx;
};

// Whether a picture of width x height pixels, `stride` bytes a row, starting `offset` bytes into
// a memory of `size` bytes, lies wholly inside it (and a row holds its pixels).
bool CastFrameFits(int width, int height, int stride, std::size_t offset, std::size_t size);

// What the sampler knows of one stream of the cast.
struct CastStream {
  // The stream's place on the desktop in the compositor's logical pixels, as the desktop portal
  // gives it; nothing where the portal does not say.
  std::optional<PixelRect> logicalPlace;
  // Its last picture.
  CastFrame frame;
};

// The pointer as the cursor metadata last reported it: on stream `stream`, at `position` in that
// stream's (physical) pixels.
struct CastPointer {
  std::size_t stream = 0;
  PixelPoint position;
};

// Where each stream's frames lie on the desktop, in physical pixels, one rectangle per stream
// (empty for a stream without a picture yet). A stream's pixels are physical ones: a monitor at
// scale 2 sends twice its logical size. Logical places are scaled by the largest scale among the
// streams, so that monitors of one scale keep their exact arrangement and monitors of mixed
// scales never overlap (a gap, shown black, may open between them). Streams without a place lie
// side by side to the right of the others, from the desktop's left edge when alone.
std::vector<PixelRect> PlaceCastStreams(std::span<const CastStream> streams);

// What the window needs of the cast for its sampler passes: the pointer and the monitors on the
// desktop, and the square around the pointer with the pointer's colour.
struct CastSnapshot {
  DesktopLayout layout;
  SamplerBlock block;
};
bool SameSnapshot(const CastSnapshot& a, const CastSnapshot& b);

// A sampler pass over the streams' last pictures: reads only the 20 x 20 pixels of the square
// (SamplerOrigin on the streams' bounding rectangle) and the pointer's pixel. Nothing while the
// pointer is unknown or lies on a stream without a picture. With `offset`, the snapshot's
// pointer is its PickPoint on the streams' bounding rectangle: the nudged pick point, which the
// square centres on and the pointer's colour is taken at.
std::optional<CastSnapshot> SnapshotOfCast(std::span<const CastStream> streams,
                                           const std::optional<CastPointer>& pointer,
                                           PointerOffset* offset = nullptr);

// The screen as the last snapshot shows it, for the window's sampler passes: its layout, the
// pixels of its square and the pointer's pixel. Without a snapshot the layout is unknown.
class CastSnapshotScreen : public ScreenSource {
 public:
  void Show(std::optional<CastSnapshot> shown) { snapshot = std::move(shown); }
  const std::optional<CastSnapshot>& Shown() const { return snapshot; }

  std::optional<DesktopLayout> ReadLayout() override;
  // Only the snapshot's pixels can be read: areas inside its square, and the pointer's pixel.
  bool ReadPixels(const PixelRect& area, std::span<ColorValue> pixels) override;

 private:
  std::optional<CastSnapshot> snapshot;
};

}  // namespace velmora
