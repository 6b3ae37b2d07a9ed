/*
 * Turns the last pictures of a screen cast's streams into the small snapshot that the sampler
 * passes read. SnapshotOfCast places the streams on one desktop, turns the pointer's position in
 * its stream into a desktop point, and lets ComposeSamplerBlock read the pixels through a
 * temporary screen over the frames. CastSnapshotScreen then answers later reads from the snapshot
 * it was last given, without going back to the frames.
 */
#include "editor/screen_cast_frames.h"

#include <algorithm>
#include <cmath>

#include "editor/color_value.h"

namespace velmora {

namespace {

// The streams' last pictures read as a screen, in the desktop's physical pixels.
class CastFramesScreen : public ScreenSource {
 public:
  CastFramesScreen(std::span<const CastStream> streams, std::vector<PixelRect> places,
                   PixelPoint cursor)
      : streams(streams), places(std::move(places)), cursor(cursor) {}

  std::optional<DesktopLayout> ReadLayout() override {
    DesktopLayout layout;
    layout.cursor = cursor;
    for (const PixelRect& place : places) {
      if (!place.IsEmpty()) {
        layout.screens.push_back(place);
      }
    }
    return layout;
  }

  bool ReadPixels(const PixelRect& area, std::span<ColorValue> pixels) override {
    for (std::size_t k = 0; k < streams.size(); ++k) {
      const PixelRect& place = places[k];
      // One stream must hold the whole area: an area across two monitors is not put together from
      // both, and the read fails.
      if (place.IsEmpty() || Intersection(area, place) != area) {
        continue;
      }
      const CastFrame& frame = streams[k].frame;
      std::size_t n = 0;
      for (int y = area.top; y < area.bottom; ++y) {
        const std::uint8_t* row =
            frame.data + static_cast<std::size_t>(y - place.top) * frame.stride;
        // Desktop coordinates become frame coordinates by taking off the stream's corner: with
        // place.left at 1920, x = 1925 reads from byte 20 of the row.
        for (int x = area.left; x < area.right; ++x) {
          pixels[n++] =
              CastPixelColor(row + static_cast<std::size_t>(x - place.left) * 4, frame.order);
        }
      }
      return true;
    }
    return false;
  }

 private:
  // Only a view: the streams and the memory of their frames must outlive this object.
  std::span<const CastStream> streams;
  // Goes by the same index as `streams`, so empty places must stay in it.
  std::vector<PixelRect> places;
  PixelPoint cursor;
};

}  // namespace

ColorValue CastPixelColor(const std::uint8_t* pixel, CastPixelOrder order) {
  int red = 0;
  int green = 0;
  int blue = 0;
  switch (order) {
    case CastPixelOrder::BGRx:
      blue = pixel[0], green = pixel[1], red = pixel[2];
      break;
    case CastPixelOrder::RGBx:
      red = pixel[0], green = pixel[1], blue = pixel[2];
      break;
    case CastPixelOrder::xRGB:
      red = pixel[1], green = pixel[2], blue = pixel[3];
      break;
    case CastPixelOrder::xBGR:
      blue = pixel[1], green = pixel[2], red = pixel[3];
      break;
  }
  return MakeColorValue(red, green, blue);
}

bool CastFrameFits(int width, int height, int stride, std::size_t offset, std::size_t size) {
  if (width <= 0 || height <= 0 || stride < 0) {
    return false;
  }
  // Counted in 64 bits, as four times a large width would overflow an int.
  const std::uint64_t rowBytes = std::uint64_t{4} * static_cast<std::uint64_t>(width);
  if (static_cast<std::uint64_t>(stride) < rowBytes) {
    return false;
  }
  // The last row needs only its pixels, not its full stride: 10 x 3 pixels at stride 48 need 2 *
  // 48 + 40 = 136 bytes, not 144.
  const std::uint64_t end = std::uint64_t{offset} +
                            static_cast<std::uint64_t>(stride) * (std::uint64_t(height) - 1) +
                            rowBytes;
  // The offset is also tested by itself, as a huge one could wrap the sum round to a small end.
  return offset <= size && end <= size;
}

std::vector<PixelRect> PlaceCastStreams(std::span<const CastStream> streams) {
  double scale = 0;
  for (const CastStream& stream : streams) {
    // Streams without a logical width or a picture would divide by zero or say nothing of the
    // scale.
    if (stream.logicalPlace && stream.logicalPlace->Width() > 0 && stream.frame.width > 0) {
      scale = std::max(scale, static_cast<double>(stream.frame.width) /
                                  static_cast<double>(stream.logicalPlace->Width()));
    }
  }
  if (scale <= 0) {
    scale = 1;
  }
  std::vector<PixelRect> places(streams.size());
  int right = 0;  // of the streams placed so far, or the desktop's left edge
  for (std::size_t pass = 0; pass < 2; ++pass) {
    // First the streams with a place of their own, then the others to their right.
    for (std::size_t k = 0; k < streams.size(); ++k) {
      const CastStream& stream = streams[k];
      // Leaves out the streams of the other pass and those without a picture. The order matters:
      // `right` is final for the placed streams before the first of the others is set beside them.
      if (stream.logicalPlace.has_value() != (pass == 0) || stream.frame.width <= 0 ||
          stream.frame.height <= 0) {
        continue;
      }
      PixelPoint at{right, 0};
      if (stream.logicalPlace) {
        // With streams of scale 1 and 2 the scale is 2, so a logical left of 1920 becomes 3840,
        // whichever stream it belongs to.
        at = {static_cast<int>(std::lround(stream.logicalPlace->left * scale)),
              static_cast<int>(std::lround(stream.logicalPlace->top * scale))};
      }
      places[k] = {at.x, at.y, at.x + stream.frame.width, at.y + stream.frame.height};
      // Starts at 0 and never shrinks: two streams without places, 1920 and 1280 wide, take
      // 0..1920 and 1920..3200.
      right = std::max(right, places[k].right);
    }
  }
  return places;
}

bool SameSnapshot(const CastSnapshot& a, const CastSnapshot& b) {
  return a.layout.cursor == b.layout.cursor && a.layout.screens == b.layout.screens &&
         a.block.origin == b.block.origin && a.block.pixels == b.block.pixels &&
         a.block.cursorColor == b.block.cursorColor;
}

std::optional<CastSnapshot> SnapshotOfCast(std::span<const CastStream> streams,
                                           const std::optional<CastPointer>& pointer,
                                           PointerOffset* offset) {
  // The pointer may name a stream that is not in the list; its index is checked before it is used
  // below.
  if (!pointer || pointer->stream >= streams.size()) {
    return std::nullopt;
  }
  std::vector<PixelRect> places = PlaceCastStreams(streams);
  const PixelRect& home = places[pointer->stream];
  if (home.IsEmpty()) {
    return std::nullopt;
  }
  PixelPoint cursor{home.left + pointer->position.x, home.top + pointer->position.y};
  if (offset != nullptr) {
    cursor = offset->PickPoint(cursor, BoundingRect(places));
  }
  // `places` is moved away here, so the pointer's home and the bounding rectangle have to be read
  // before.
  CastFramesScreen screen(streams, std::move(places), cursor);
  std::optional<SamplerBlock> block = ComposeSamplerBlock(screen);
  if (!block) {
    return std::nullopt;
  }
  // The layout is there in any case, as CastFramesScreen returns one even without screens.
  return CastSnapshot{*screen.ReadLayout(), *block};
}

std::optional<DesktopLayout> CastSnapshotScreen::ReadLayout() {
  if (!snapshot) {
    return std::nullopt;
  }
  return snapshot->layout;
}

bool CastSnapshotScreen::ReadPixels(const PixelRect& area, std::span<ColorValue> pixels) {
  if (!snapshot || area.IsEmpty() ||
      pixels.size() < static_cast<std::size_t>(area.Width()) * area.Height()) {
    return false;
  }
  const SamplerBlock& block = snapshot->block;
  const PixelRect square{block.origin.x, block.origin.y, block.origin.x + kSamplerSquare,
                         block.origin.y + kSamplerSquare};
  // Inside the square the pixels are copied row by row, with the area's own width as the row
  // length in `pixels`.
  if (Intersection(area, square) == area) {
    std::size_t n = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        pixels[n++] = block.At(x - square.left, y - square.top);
      }
    }
    return true;
  }
  const PixelPoint cursor = snapshot->layout.cursor;
  // The pointer's colour is kept apart from the square, so this one pixel can be read even where
  // the square does not reach it.
  if (area == PixelRect{cursor.x, cursor.y, cursor.x + 1, cursor.y + 1}) {
    pixels[0] = block.cursorColor;
    return true;
  }
  return false;
}

}  // namespace velmora
