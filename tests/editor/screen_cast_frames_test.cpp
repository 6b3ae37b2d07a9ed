// The screen cast's toolkit-free part: where the streams' frames lie on the desktop, how their
// pixels read, and the sampler's square taken from them and shown again on the window's side.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/color_value.h"
#include "editor/screen_cast_frames.h"
#include "support/named_rows.h"

namespace velmora {
namespace {

using lumen_test::PrintTo;

// Every pixel of a picture differs from every other one of a picture up to 4096 pixels wide.
ColorValue PictureColor(int x, int y) {
  return MakeColorValue(x & 0xFF, y & 0xFF, (x >> 8 & 0xF) << 4 | (y >> 8 & 0xF));
}

// A stream's picture in memory, in the byte order BGRx with `padding` bytes after each row.
struct Picture {
  Picture(int width, int height, int padding = 0)
      : width(width), height(height), stride(width * 4 + padding) {
    bytes.resize(static_cast<std::size_t>(stride) * height, 0xEE);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const ColorValue color = PictureColor(x, y);
        std::uint8_t* pixel = &bytes[static_cast<std::size_t>(y) * stride + x * 4];
        pixel[0] = static_cast<std::uint8_t>(BlueOf(color));
        pixel[1] = static_cast<std::uint8_t>(GreenOf(color));
        pixel[2] = static_cast<std::uint8_t>(RedOf(color));
        pixel[3] = 0xFF;
      }
    }
  }
  CastFrame Frame() const { return {bytes.data(), width, height, stride, CastPixelOrder::BGRx}; }

  int width;
  int height;
  int stride;
  std::vector<std::uint8_t> bytes;
};

struct PlacesCase {
  std::string name;
  // Each stream's logical place (empty: none given) and its frame's size.
  std::vector<std::pair<std::optional<PixelRect>, PixelPoint>> streams;
  std::vector<PixelRect> places;
};

class CastPlaces : public ::testing::TestWithParam<PlacesCase> {};

TEST_P(CastPlaces, StreamsLieOnTheDesktopInPhysicalPixels) {
  const PlacesCase& row = GetParam();
  std::vector<CastStream> streams;
  for (const auto& [place, size] : row.streams) {
    streams.push_back({place, {nullptr, size.x, size.y, size.x * 4, CastPixelOrder::BGRx}});
  }
  EXPECT_EQ(PlaceCastStreams(streams), row.places);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, CastPlaces,
    ::testing::Values(
        PlacesCase{"OneStreamWithoutAPlace", {{std::nullopt, {1920, 1080}}}, {{0, 0, 1920, 1080}}},
        PlacesCase{
            "OneScaledMonitor", {{PixelRect{0, 0, 960, 540}, {1920, 1080}}}, {{0, 0, 1920, 1080}}},
        PlacesCase{"TwoMonitorsSideBySide",
                   {{PixelRect{0, 300, 800, 900}, {800, 600}},
                    {PixelRect{800, 0, 2720, 1200}, {1920, 1200}}},
                   {{0, 300, 800, 900}, {800, 0, 2720, 1200}}},
        PlacesCase{"TwoScaledMonitorsKeepTheirArrangement",
                   {{PixelRect{0, 150, 400, 450}, {800, 600}},
                    {PixelRect{400, 0, 1360, 600}, {1920, 1200}}},
                   {{0, 300, 800, 900}, {800, 0, 2720, 1200}}},
        // The scale-2 monitor at logical 1920 is placed at 3840, after the scale-1 one's 1920
        // physical pixels: a gap, never an overlap.
        PlacesCase{"MixedScalesNeverOverlap",
                   {{PixelRect{0, 0, 1920, 1080}, {1920, 1080}},
                    {PixelRect{1920, 0, 3840, 1080}, {3840, 2160}}},
                   {{0, 0, 1920, 1080}, {3840, 0, 7680, 2160}}},
        PlacesCase{"MonitorLeftOfThePrimary",
                   {{PixelRect{-1280, 0, 0, 1024}, {1280, 1024}},
                    {PixelRect{0, 0, 1920, 1080}, {1920, 1080}}},
                   {{-1280, 0, 0, 1024}, {0, 0, 1920, 1080}}},
        PlacesCase{"StreamsWithoutPlacesSideBySide",
                   {{std::nullopt, {640, 480}},
                    {PixelRect{0, 0, 800, 600}, {800, 600}},
                    {std::nullopt, {320, 200}}},
                   {{800, 0, 1440, 480}, {0, 0, 800, 600}, {1440, 0, 1760, 200}}},
        PlacesCase{
            "AStreamWithoutAPictureYet",
            {{PixelRect{0, 0, 800, 600}, {0, 0}}, {PixelRect{800, 0, 1600, 600}, {800, 600}}},
            {{}, {800, 0, 1600, 600}}}),
    lumen_test::RowName);

TEST(CastPixels, EachByteOrderReadsItsChannels) {
  const std::uint8_t bytes[4] = {0x11, 0x22, 0x33, 0x44};
  EXPECT_EQ(CastPixelColor(bytes, CastPixelOrder::BGRx), MakeColorValue(0x33, 0x22, 0x11));
  EXPECT_EQ(CastPixelColor(bytes, CastPixelOrder::RGBx), MakeColorValue(0x11, 0x22, 0x33));
  EXPECT_EQ(CastPixelColor(bytes, CastPixelOrder::xRGB), MakeColorValue(0x22, 0x33, 0x44));
  EXPECT_EQ(CastPixelColor(bytes, CastPixelOrder::xBGR), MakeColorValue(0x44, 0x33, 0x22));
}

TEST(CastPixels, AFrameMustLieInsideItsMemory) {
  EXPECT_TRUE(CastFrameFits(10, 5, 40, 0, 200));
  // The last row needs only its pixels, not the whole stride.
  EXPECT_TRUE(CastFrameFits(10, 5, 48, 8, 8 + 48 * 4 + 40));
  EXPECT_FALSE(CastFrameFits(10, 5, 48, 9, 8 + 48 * 4 + 40));
  EXPECT_FALSE(CastFrameFits(10, 5, 36, 0, 1000));  // a row shorter than its pixels
  EXPECT_FALSE(CastFrameFits(0, 5, 40, 0, 1000));
  EXPECT_FALSE(CastFrameFits(10, 5, 40, 300, 200));
  EXPECT_FALSE(CastFrameFits(1 << 30, 1 << 30, 1 << 30, 0, 1000));  // no overflow
}

// The square that a snapshot shows, checked pixel by pixel against the stream pictures.
void ExpectSquare(const CastSnapshot& snapshot, const std::vector<PixelRect>& places,
                  PixelPoint origin) {
  EXPECT_EQ(snapshot.block.origin, origin);
  for (int row = 0; row < kSamplerSquare; ++row) {
    for (int column = 0; column < kSamplerSquare; ++column) {
      const PixelPoint at{origin.x + column, origin.y + row};
      ColorValue expected = 0;
      for (const PixelRect& place : places) {
        if (place.Contains(at)) {
          expected = PictureColor(at.x - place.left, at.y - place.top);
        }
      }
      ASSERT_EQ(snapshot.block.At(column, row), expected) << at.x << "," << at.y;
    }
  }
}

TEST(CastSnapshots, TheSquareAroundThePointerOfOneStream) {
  const Picture picture(300, 200, 12);
  const std::vector<CastStream> streams{{std::nullopt, picture.Frame()}};
  const std::vector<PixelRect> places{{0, 0, 300, 200}};

  const auto middle = SnapshotOfCast(streams, CastPointer{0, {101, 51}});
  ASSERT_TRUE(middle);
  EXPECT_EQ(middle->layout.cursor, (PixelPoint{101, 51}));
  EXPECT_EQ(middle->layout.screens, places);
  ExpectSquare(*middle, places, {91, 41});
  EXPECT_EQ(middle->block.cursorColor, PictureColor(101, 51));

  // At the bottom-right pixel the pointer lies outside the square, which keeps off the last
  // row and column.
  const auto corner = SnapshotOfCast(streams, CastPointer{0, {299, 199}});
  ASSERT_TRUE(corner);
  ExpectSquare(*corner, places, {279, 179});
  EXPECT_EQ(corner->block.cursorColor, PictureColor(299, 199));

  EXPECT_FALSE(SnapshotOfCast(streams, std::nullopt));
  EXPECT_FALSE(SnapshotOfCast(streams, CastPointer{1, {5, 5}}));
}

TEST(CastSnapshots, TheSquareAcrossTwoMonitorsAndAGap) {
  // Two scaled monitors: 400 x 300 logical at (0,50) and 500 x 400 at (400,0), at scale 2.
  const Picture left(800, 600);
  const Picture right(1000, 800, 4);
  const std::vector<CastStream> streams{{PixelRect{0, 50, 400, 350}, left.Frame()},
                                        {PixelRect{400, 0, 900, 400}, right.Frame()}};
  const std::vector<PixelRect> places{{0, 100, 800, 700}, {800, 0, 1800, 800}};

  // The pointer on the right monitor, 3 pixels right of the edge and 5 below the left one's top.
  const auto snapshot = SnapshotOfCast(streams, CastPointer{1, {3, 105}});
  ASSERT_TRUE(snapshot);
  EXPECT_EQ(snapshot->layout.cursor, (PixelPoint{803, 105}));
  EXPECT_EQ(snapshot->layout.screens, places);
  ExpectSquare(*snapshot, places, {793, 95});
  EXPECT_EQ(snapshot->block.cursorColor, PictureColor(3, 105));
  // Above the left monitor lies nothing: black.
  EXPECT_EQ(snapshot->block.At(0, 0), ColorValue{0});

  // A stream without a picture yet drops out; the pointer on it is unknown.
  std::vector<CastStream> partly = streams;
  partly[0].frame = {};
  const auto without = SnapshotOfCast(partly, CastPointer{1, {3, 105}});
  ASSERT_TRUE(without);
  ExpectSquare(*without, {{}, {800, 0, 1800, 800}}, {800, 95});
  EXPECT_FALSE(SnapshotOfCast(partly, CastPointer{0, {3, 105}}));
}

TEST(CastSnapshots, ANudgeMovesTheSquareAndThePickedPixelUntilThePointerMoves) {
  const Picture picture(300, 200);
  const std::vector<CastStream> streams{{std::nullopt, picture.Frame()}};
  const std::vector<PixelRect> places{{0, 0, 300, 200}};
  PointerOffset offset;
  ASSERT_TRUE(SnapshotOfCast(streams, CastPointer{0, {101, 51}}, &offset));

  offset.Nudge({1, 0});
  const auto nudged = SnapshotOfCast(streams, CastPointer{0, {101, 51}}, &offset);
  ASSERT_TRUE(nudged);
  EXPECT_EQ(nudged->layout.cursor, (PixelPoint{102, 51}));
  ExpectSquare(*nudged, places, {92, 41});
  EXPECT_EQ(nudged->block.cursorColor, PictureColor(102, 51));

  // Against the right edge the pick point stops on the last column.
  offset.Nudge({500, 0});
  const auto edge = SnapshotOfCast(streams, CastPointer{0, {101, 51}}, &offset);
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->layout.cursor, (PixelPoint{299, 51}));
  EXPECT_EQ(edge->block.cursorColor, PictureColor(299, 51));

  const auto moved = SnapshotOfCast(streams, CastPointer{0, {101, 52}}, &offset);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->layout.cursor, (PixelPoint{101, 52}));
  EXPECT_EQ(moved->block.cursorColor, PictureColor(101, 52));
}

TEST(CastSnapshots, TheWindowsSamplerPassShowsTheSnapshot) {
  const Picture picture(64, 48);
  const std::vector<CastStream> streams{{std::nullopt, picture.Frame()}};
  CastSnapshotScreen screen;
  EXPECT_FALSE(ComposeSamplerBlock(screen));
  for (const PixelPoint pointer : {PixelPoint{30, 20}, PixelPoint{63, 47}, PixelPoint{0, 0}}) {
    const auto snapshot = SnapshotOfCast(streams, CastPointer{0, pointer});
    ASSERT_TRUE(snapshot);
    screen.Show(snapshot);
    const auto block = ComposeSamplerBlock(screen);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->origin, snapshot->block.origin);
    EXPECT_EQ(block->pixels, snapshot->block.pixels);
    EXPECT_EQ(block->cursorColor, PictureColor(pointer.x, pointer.y));
    EXPECT_EQ(ReadCursorPixel(screen), PictureColor(pointer.x, pointer.y));
  }
  // Pixels that the snapshot does not hold cannot be read.
  ColorValue color = 0;
  EXPECT_FALSE(screen.ReadPixels({40, 40, 41, 41}, std::span(&color, 1)));
}

TEST(CastSnapshots, SnapshotsCompareByWhatTheyShow) {
  const Picture picture(64, 48);
  const std::vector<CastStream> streams{{std::nullopt, picture.Frame()}};
  const auto a = SnapshotOfCast(streams, CastPointer{0, {30, 20}});
  const auto b = SnapshotOfCast(streams, CastPointer{0, {30, 20}});
  const auto moved = SnapshotOfCast(streams, CastPointer{0, {31, 20}});
  // At the far edge the square stays, while the pointer moves outside it.
  const auto edge = SnapshotOfCast(streams, CastPointer{0, {62, 47}});
  const auto edgeMoved = SnapshotOfCast(streams, CastPointer{0, {63, 47}});
  ASSERT_TRUE(a && b && moved && edge && edgeMoved);
  EXPECT_TRUE(SameSnapshot(*a, *b));
  EXPECT_FALSE(SameSnapshot(*a, *moved));
  EXPECT_FALSE(SameSnapshot(*edge, *edgeMoved));
}

}  // namespace
}  // namespace velmora
