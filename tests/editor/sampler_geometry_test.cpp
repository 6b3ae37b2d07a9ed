// The sampler's toolkit-free geometry: the square's place on a desktop of several monitors, the
// black outside them, the reads it takes; and how the session decides the way to the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "editor/sampler_geometry.h"
#include "editor/screen_access.h"

namespace velmora {
namespace {

// Every pixel of the desktop differs from its neighbours, also at negative coordinates; none is
// black.
ColorValue DesktopColor(PixelPoint at) {
  // Adding 4096 changes neither low byte, as it is a multiple of 256. For (-7,33) the bytes are
  // 249, 33 and, from the sum 26, 27. The 1 added to the sum keeps the third byte between 1 and
  // 128, so a pixel that was read can't pass for the black outside the monitors.
  return ((at.x + 4096) & 0xFF) | ((at.y + 4096) & 0xFF) << 8 | (1 + ((at.x + at.y) & 0x7F)) << 16;
}

// Stands in for the screen with colours computed from position, and logs the area of each pixel
// read so that tests can count reads. The fields are public because tests move the pointer, change
// the picture or break the reads between two passes on the same object.
class FakeDesktop : public ScreenSource {
 public:
  // In the initialisers the name outside the parentheses is the member and the one inside is the
  // parameter, so the move empties the parameter, not the field.
  FakeDesktop(PixelPoint cursor, std::vector<PixelRect> screens)
      : cursor(cursor), screens(std::move(screens)) {}

  // Built from the fields at each call, so a cursor moved by a test counts from the next pass.
  // Layout reads are not logged in reads.
  std::optional<DesktopLayout> ReadLayout() override {
    if (!layoutKnown) {
      return std::nullopt;
    }
    return DesktopLayout{cursor, screens};
  }

  // The area is logged before the failure check, so a failed read counts too. On failure the
  // caller's buffer is left as it was.
  bool ReadPixels(const PixelRect& area, std::span<ColorValue> pixels) override {
    reads.push_back(area);
    bool inOneScreen = false;
    for (const PixelRect& screen : screens) {
      // The intersection equals the area only if the area lies wholly inside that monitor; a read
      // that straddles two monitors fails the check even where both together cover it.
      inOneScreen = inOneScreen || Intersection(area, screen) == area;
    }
    // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning
    // bool doesn't allow.
    EXPECT_TRUE(inOneScreen) << "a read beyond one monitor: (" << area.left << "," << area.top
                             << ")-(" << area.right << "," << area.bottom << ")";
    EXPECT_EQ(pixels.size(), static_cast<std::size_t>(area.Width()) * area.Height());
    if (failReads) {
      return false;
    }
    // Pixels go out row by row from the top-left, the order in which the caller must unpack them.
    std::size_t k = 0;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        // A tint of 1 flips the lowest bit of each pixel, so the whole picture differs while
        // pointer and layout stay the same.
        pixels[k++] = DesktopColor({x, y}) ^ tint;
      }
    }
    return true;
  }

  PixelPoint cursor;
  std::vector<PixelRect> screens;
  bool layoutKnown = true;
  bool failReads = false;
  // Changes every pixel, as a new picture would.
  ColorValue tint = 0;
  std::vector<PixelRect> reads;
};

// One arrangement of monitors with the square's expected top-left corner. Rectangles are left,
// top, right, bottom with right and bottom exclusive, and monitors may lie at negative
// coordinates.
struct DesktopCase {
  std::string name;
  std::vector<PixelRect> screens;
  PixelPoint cursor;
  PixelPoint origin;
  // How many reads the pass takes.
  int reads;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const DesktopCase& row, std::ostream* out) {
  *out << row.name;
}

class SamplerOnDesktop : public ::testing::TestWithParam<DesktopCase> {};

// The expected colours come from the monitor list alone, not from the logged reads, so a piece of
// the square copied to the wrong place shows up as a wrong pixel.
TEST_P(SamplerOnDesktop, ShowsEachPixelOfItsMonitorAndBlackOutsideAll) {
  const DesktopCase& row = GetParam();
  FakeDesktop desktop(row.cursor, row.screens);
  const std::optional<SamplerBlock> block = ComposeSamplerBlock(desktop);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->origin, row.origin);
  // With cloned monitors the first match is enough, since the colour depends only on the position.
  const auto colorAt = [&row](PixelPoint at) {
    for (const PixelRect& screen : row.screens) {
      if (screen.Contains(at)) {
        return DesktopColor(at);
      }
    }
    return ColorValue{0};
  };
  for (int r = 0; r < kSamplerSquare; ++r) {
    for (int c = 0; c < kSamplerSquare; ++c) {
      const PixelPoint at{row.origin.x + c, row.origin.y + r};
      EXPECT_EQ(block->At(c, r), colorAt(at)) << "pixel (" << at.x << "," << at.y << ")";
    }
  }
  // Checked apart from the square because the pointer can lie outside it: with the cursor at
  // (1023,767) and the origin at (1003,747), the square ends at (1022,766).
  EXPECT_EQ(block->cursorColor, colorAt(row.cursor));
  EXPECT_EQ(static_cast<int>(desktop.reads.size()), row.reads);
}

// The read count is one for each distinct monitor area that the square meets, plus one if the
// pointer's pixel is on a monitor but outside the square. In GapBelowTheSmallerMonitor the square
// spans (625,465) to (645,485): a 15 x 15 piece comes from the left monitor, a 5 x 20 piece from
// the right one, and the 15 x 5 rest below the left monitor stays black without a read.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SamplerOnDesktop,
    ::testing::Values(
        DesktopCase{"OneScreenMiddle", {{0, 0, 1024, 768}}, {100, 100}, {90, 90}, 1},
        DesktopCase{"OneScreenBottomRightPixelReadsItApart",
                    {{0, 0, 1024, 768}},
                    {1023, 767},
                    {1003, 747},
                    2},
        DesktopCase{"MonitorLeftOfThePrimaryAcrossTheirEdge",
                    {{0, 0, 1920, 1080}, {-1280, 56, 0, 1080}},
                    {-5, 500},
                    {-15, 490},
                    2},
        DesktopCase{"MonitorAboveThePrimary",
                    {{0, 0, 1920, 1080}, {160, -900, 1760, 0}},
                    {800, -3},
                    {790, -13},
                    2},
        DesktopCase{"TopLeftOfANegativeDesktopAboveTheGap",
                    {{0, 0, 1920, 1080}, {-1280, 56, 0, 1080}},
                    {-1280, 56},
                    {-1280, 46},
                    1},
        DesktopCase{"GapBelowTheSmallerMonitor",
                    {{0, 0, 640, 480}, {640, 0, 1664, 768}},
                    {635, 475},
                    {625, 465},
                    2},
        DesktopCase{"PointerInTheGapIsBlack",
                    {{0, 0, 640, 480}, {640, 0, 1664, 768}},
                    {300, 700},
                    {290, 690},
                    0},
        DesktopCase{"DesktopBottomRightAcrossMonitors",
                    {{0, 0, 640, 480}, {640, 0, 1664, 768}},
                    {1663, 767},
                    {1643, 747},
                    2},
        DesktopCase{"ClonedMonitorsAreReadOnce",
                    {{0, 0, 1024, 768}, {0, 0, 1024, 768}},
                    {500, 400},
                    {490, 390},
                    1},
        DesktopCase{
            "FourMonitorsMeetUnderThePointer",
            {{0, 0, 800, 600}, {800, 0, 1600, 600}, {0, 600, 800, 1200}, {800, 600, 1600, 1200}},
            {800, 600},
            {790, 590},
            4}),
    [](const auto& info) { return info.param.name; });

TEST(SamplerBlockTest, FailsWithoutALayoutOrAMonitorOrWhenAReadFails) {
  FakeDesktop unknown({10, 10}, {{0, 0, 100, 100}});
  unknown.layoutKnown = false;
  EXPECT_FALSE(ComposeSamplerBlock(unknown));
  EXPECT_FALSE(ReadCursorPixel(unknown));

  // A desktop without monitors is a failure, unlike a pointer in a gap between monitors, which
  // gives a valid black block.
  FakeDesktop noMonitor({10, 10}, {});
  EXPECT_FALSE(ComposeSamplerBlock(noMonitor));

  FakeDesktop failing({10, 10}, {{0, 0, 100, 100}});
  failing.failReads = true;
  EXPECT_FALSE(ComposeSamplerBlock(failing));
  EXPECT_FALSE(ReadCursorPixel(failing));
}

TEST(SamplerBlockTest, CursorPixelIsReadAloneAndBlackOutsideEveryMonitor) {
  FakeDesktop desktop({-7, 33}, {{-1280, 0, 0, 1024}, {0, 0, 1920, 1080}});
  EXPECT_EQ(ReadCursorPixel(desktop), DesktopColor({-7, 33}));
  ASSERT_EQ(desktop.reads.size(), 1u);
  // Right and bottom are exclusive, so this is exactly one pixel.
  EXPECT_EQ(desktop.reads[0], (PixelRect{-7, 33, -6, 34}));

  // The left monitor ends at y 1024 and the other starts at x 0, so this point is in the gap. The
  // read count stays at 1 because black needs no read.
  desktop.cursor = {-7, 1050};
  EXPECT_EQ(ReadCursorPixel(desktop), ColorValue{0});
  EXPECT_EQ(desktop.reads.size(), 1u);
}

// A timer pass asks for a paint only when what the view shows changed; the paint then shows the
// pass's block, and a paint for another cause reads afresh.
TEST(SamplerPassesTest, AStillScreenIsReadEachPassButPaintedOnce) {
  FakeDesktop desktop({50, 50}, {{0, 0, 100, 100}});
  SamplerPasses passes;
  // Nothing has been painted yet, so the first pass must ask for a paint. Its block is kept for
  // ForPaint, which is why the count below is 1 and not 2.
  ASSERT_TRUE(passes.NeedsPaint(desktop));
  const std::optional<SamplerBlock> first = passes.ForPaint(desktop);
  ASSERT_TRUE(first);
  EXPECT_EQ(desktop.reads.size(), 1u);
  EXPECT_FALSE(passes.NeedsPaint(desktop));
  EXPECT_EQ(desktop.reads.size(), 2u);

  // One pixel to the right moves the origin from (40,40) to (41,40).
  desktop.cursor = {51, 50};
  ASSERT_TRUE(passes.NeedsPaint(desktop));
  EXPECT_NE(passes.ForPaint(desktop)->origin, first->origin);
  EXPECT_FALSE(passes.NeedsPaint(desktop));
  // The pointer rests here, so only a comparison of the colours can notice the change.
  desktop.tint = 1;
  ASSERT_TRUE(passes.NeedsPaint(desktop));
  EXPECT_EQ(passes.ForPaint(desktop)->cursorColor, DesktopColor({51, 50}) ^ 1);

  // An unreadable screen is painted at every pass, as it may come back.
  desktop.failReads = true;
  // A failed pass is handed to the paint as an empty result, and it doesn't count as an unchanged
  // picture at the next pass.
  ASSERT_TRUE(passes.NeedsPaint(desktop));
  EXPECT_FALSE(passes.ForPaint(desktop));
  EXPECT_TRUE(passes.NeedsPaint(desktop));
  EXPECT_FALSE(passes.ForPaint(desktop));
  desktop.failReads = false;
  // The failed pass was used up by the paint before, so this paint has no block waiting and makes
  // one read itself. What it shows is then the reference for the NeedsPaint that follows.
  const std::size_t reads = desktop.reads.size();
  EXPECT_TRUE(passes.ForPaint(desktop));
  EXPECT_EQ(desktop.reads.size(), reads + 1);
  EXPECT_FALSE(passes.NeedsPaint(desktop));
}

struct OriginCase {
  std::string name;
  PixelPoint cursor;
  PixelRect desktop;
  PixelPoint origin;
};

void PrintTo(const OriginCase& row, std::ostream* out) {
  *out << row.name;
}

class SamplerOriginOnDesktop : public ::testing::TestWithParam<OriginCase> {};

// The origin is the cursor less 10, held between the desktop's left or top edge and its right or
// bottom edge less 21. For the cursor (1919,1079) that gives 1909 and 1069, cut to 1920 - 21 =
// 1899 and 1080 - 21 = 1059.
TEST_P(SamplerOriginOnDesktop, KeepsTheSquareOnTheDesktopButItsLastColumnAndRow) {
  const OriginCase& row = GetParam();
  EXPECT_EQ(SamplerOrigin(row.cursor, row.desktop), row.origin);
}

// In DesktopNarrowerThanTheSquare the upper limit, 12 - 21 = -9, lies below the lower one, 0. The
// expected -9 means that the upper limit wins, so the order of the two limits matters.
INSTANTIATE_TEST_SUITE_P(
    Desktops, SamplerOriginOnDesktop,
    ::testing::Values(
        OriginCase{"Centred", {-500, -300}, {-1280, -1024, 1920, 1080}, {-510, -310}},
        OriginCase{
            "NegativeTopLeftCorner", {-1280, -1024}, {-1280, -1024, 1920, 1080}, {-1280, -1024}},
        OriginCase{"JustInsideTheNegativeEdge",
                   {-1269, -1013},
                   {-1280, -1024, 1920, 1080},
                   {-1279, -1023}},
        OriginCase{"BottomRightPixel", {1919, 1079}, {-1280, -1024, 1920, 1080}, {1899, 1059}},
        OriginCase{"BeyondTheDesktop", {5000, -5000}, {-1280, -1024, 1920, 1080}, {1899, -1024}},
        OriginCase{"DesktopNarrowerThanTheSquare", {5, 5}, {0, 0, 12, 12}, {-9, -9}}),
    [](const auto& info) { return info.param.name; });

struct OneScreenCase {
  const char* name;
  PixelPoint cursor;
  int width;
  int height;
  PixelPoint origin;
};

class SamplerOriginOnOneScreen : public ::testing::TestWithParam<OneScreenCase> {};

TEST_P(SamplerOriginOnOneScreen, CentresOnTheCursorWithinTheScreen) {
  const OneScreenCase& row = GetParam();
  EXPECT_EQ(SamplerOrigin(row.cursor.x, row.cursor.y, row.width, row.height), row.origin);
}

// NearTheLeftEdge gives 7 - 10 = -3, raised to 0. JustInsideTheRightBound gives 1002, one short of
// the limit 1003, and 747, which is the limit itself.
INSTANTIATE_TEST_SUITE_P(
    Screens, SamplerOriginOnOneScreen,
    ::testing::Values(OneScreenCase{"CentredOnTheCursor", {100, 100}, 1024, 768, {90, 90}},
                      OneScreenCase{"TopLeftCorner", {0, 0}, 1024, 768, {0, 0}},
                      OneScreenCase{"NearTheLeftEdge", {7, 300}, 1024, 768, {0, 290}},
                      // The last column and row are never shown.
                      OneScreenCase{"BottomRightPixel", {1023, 767}, 1024, 768, {1003, 747}},
                      OneScreenCase{"JustInsideTheRightBound", {1012, 757}, 1024, 768, {1002, 747}},
                      OneScreenCase{"BeyondTheScreen", {5000, -40}, 1024, 768, {1003, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds the overload with width and height to the same results as the rectangle one, at both
// corners and in the middle.
TEST(SamplerOriginTest, OneScreenIsTheDesktopAtTheOrigin) {
  for (const PixelPoint cursor : {PixelPoint{0, 0}, PixelPoint{640, 400}, PixelPoint{1279, 799}}) {
    EXPECT_EQ(SamplerOrigin(cursor.x, cursor.y, 1280, 800),
              SamplerOrigin(cursor, PixelRect{0, 0, 1280, 800}));
  }
}

TEST(PixelRectTest, IntersectionAndBounds) {
  EXPECT_EQ(Intersection({0, 0, 10, 10}, {5, -5, 20, 5}), (PixelRect{5, 0, 10, 5}));
  // The two share only the edge x = 10, which is exclusive in the first, so no pixel is common.
  EXPECT_TRUE(Intersection({0, 0, 10, 10}, {10, 0, 20, 10}).IsEmpty());
  // The first rectangle supplies top 0 and right 10, the last one left -30 and bottom 40; the
  // default one between them must change nothing.
  const std::vector<PixelRect> rects{{0, 0, 10, 10}, {}, {-30, 4, -20, 40}};
  EXPECT_EQ(BoundingRect(rects), (PixelRect{-30, 0, 10, 40}));
  EXPECT_TRUE(BoundingRect({}).IsEmpty());
}

struct SessionCase {
  std::string name;
  std::string forced;
  std::string sessionType;
  std::string waylandDisplay;
  ScreenAccess access;
};

void PrintTo(const SessionCase& row, std::ostream* out) {
  *out << row.name;
}

class SessionAccess : public ::testing::TestWithParam<SessionCase> {};

// A known forced value wins over the session. Otherwise the session type decides, and the Wayland
// display tips the choice where the type is empty; with x11 it is ignored.
TEST_P(SessionAccess, ChoosesTheWayToTheScreen) {
  const SessionCase& row = GetParam();
  EXPECT_EQ(ChooseScreenAccess(row.forced, row.sessionType, row.waylandDisplay), row.access);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, SessionAccess,
    ::testing::Values(
        SessionCase{"X11Session", "", "x11", "", ScreenAccess::LiveSampling},
        SessionCase{"WaylandSession", "", "wayland", "wayland-0", ScreenAccess::ScreenCast},
        SessionCase{"WaylandSessionTypeAlone", "", "wayland", "", ScreenAccess::ScreenCast},
        SessionCase{"WaylandDisplayWithoutSessionType", "", "", "wayland-0",
                    ScreenAccess::ScreenCast},
        SessionCase{"X11SessionWithAStrayWaylandDisplay", "", "x11", "wayland-1",
                    ScreenAccess::LiveSampling},
        SessionCase{"NoSessionAtAll", "", "", "", ScreenAccess::LiveSampling},
        SessionCase{"TtySession", "", "tty", "", ScreenAccess::LiveSampling},
        SessionCase{"ForcedLiveOnWayland", "live", "wayland", "wayland-0",
                    ScreenAccess::LiveSampling},
        SessionCase{"ForcedPickerOnX11", "picker", "x11", "", ScreenAccess::DesktopPicker},
        SessionCase{"ForcedPickerOnWayland", "picker", "wayland", "wayland-0",
                    ScreenAccess::DesktopPicker},
        SessionCase{"ForcedScreenCastOnX11", "screencast", "x11", "", ScreenAccess::ScreenCast},
        SessionCase{"UnknownForcingIsIgnored", "portal", "x11", "", ScreenAccess::LiveSampling}),
    [](const auto& info) { return info.param.name; });

TEST(PortalColorTest, UnitChannelsRoundToBytesAndClamp) {
  // The first channel goes to the lowest byte. 0.5 * 255 is 127.5, which rounds up to 128.
  EXPECT_EQ(ColorFromUnitChannels(0.0, 0.5, 1.0), 0 | 128 << 8 | 255 << 16);
  EXPECT_EQ(ColorFromUnitChannels(0.2, 0.4, 0.6), 51 | 102 << 8 | 153 << 16);
  // 1/255 steps survive the trip through doubles.
  EXPECT_EQ(ColorFromUnitChannels(1.0 / 255, 254.0 / 255, 37.0 / 255), 1 | 254 << 8 | 37 << 16);
  // NaN compares false with every number, so a clamp made only of comparisons can let it through,
  // and converting it to an integer is undefined. The expected result is 0.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(ColorFromUnitChannels(-0.5, 7.0, nan), 0 | 255 << 8 | 0 << 16);
  // Infinities clamp like other values out of range, and 0.998 * 255 = 254.49 rounds down to 254.
  EXPECT_EQ(ColorFromUnitChannels(-std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::infinity(), 0.998),
            0 | 255 << 8 | 254 << 16);
}

}  // namespace
}  // namespace velmora
