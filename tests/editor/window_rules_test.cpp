// The rules that both of Velmora's windows follow: the template's pixels, the list's hit test and
// scrolling, where the colour boxes and the sampler paint, related colours, outlines, the channel
// texts, the palette's pixels and its bitmap file, and where the window opens.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "editor/color_list_rules.h"
#include "editor/color_panel_rules.h"
#include "editor/color_value.h"
#include "editor/dialog_template.h"
#include "editor/palette_image.h"
#include "editor/pixel_rect.h"
#include "editor/sampler_geometry.h"
#include "editor/spoken_texts.h"
#include "editor/window_place.h"
#include "support/named_rows.h"
#include "support/velmora/palette_rows.h"

namespace velmora {

// GoogleTest finds PrintTo through argument-dependent lookup, so these three overloads must stay
// in velmora beside their types. In the unnamed namespace below, that lookup would miss them, and
// a failing comparison would no longer print readable coordinates.
void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << "(" << rect.left << "," << rect.top << ")-(" << rect.right << "," << rect.bottom << ")";
}
void PrintTo(const ListHit& hit, std::ostream* out) {
  *out << "kind " << static_cast<int>(hit.kind) << " value " << hit.value;
}
void PrintTo(const PixelPoint& point, std::ostream* out) {
  *out << "(" << point.x << "," << point.y << ")";
}

namespace {

using Template = MainDialogTemplate;

TEST(DialogTemplateTest, ClientAreaAndAreasMatchTheTemplateAtItsScale) {
  EXPECT_EQ(kClientWidth, 606);
  EXPECT_EQ(kClientHeight, 544);
  // The painted areas line up with the frames that the template draws around them.
  EXPECT_EQ(ClientRectOf(Template::kExitButton.rect), (PixelRect{489, 510, 582, 533}));
  EXPECT_EQ(ClientRectOf(Template::kPalette.rect), (PixelRect{263, 29, 586, 161}));
  // The bar's left edge, 213, is also the first column where the list's hit test finds nothing
  // (the RightOfTheList case), so the two must move together.
  EXPECT_EQ(ClientRectOf(Template::kListScrollBar.rect), (PixelRect{213, 55, 234, 491}));
}

TEST(DialogTemplateTest, ControlsHaveUniqueIdsExceptTheirFrames) {
  for (std::size_t a = 0; a < Template::kControls.size(); ++a) {
    for (std::size_t b = a + 1; b < Template::kControls.size(); ++b) {
      // Frames share the id -1, so a pair of them is no clash. Testing a alone is enough: when b
      // is a frame and a is not, the ids differ anyway. Starting b at a + 1 compares each pair
      // once.
      if (Template::kControls[a].id != -1) {
        EXPECT_NE(Template::kControls[a].id, Template::kControls[b].id) << a << " and " << b;
      }
    }
  }
}

// The scale is dpi / 96. One row checks one scaled length, and its dpi also drives the round trip
// over many pixels.
struct DpiCase {
  const char* name;
  int dpi;
  int pixels;
  int scaled;
};

class DpiScaleTest : public testing::TestWithParam<DpiCase> {};

TEST_P(DpiScaleTest, ScalesAndEveryScaledPixelMapsBack) {
  const DpiCase& row = GetParam();
  EXPECT_EQ(ScaleToDpi(row.pixels, row.dpi), row.scaled);
  // Every device pixel of a layout pixel's scaled extent maps back to that layout pixel.
  for (int layout = -3; layout < 40; ++layout) {
    // The end of one layout pixel's range is the start of the next one's, so the loops cover the
    // device pixels without gaps. At 144 dpi, layout pixel 0 covers device pixels 0 and 1, because
    // 1.5 rounds to 2, and layout pixel 1 covers device pixel 2 alone. Starting at -3 tests the
    // mapping left of the origin too.
    for (int device = ScaleToDpi(layout, row.dpi); device < ScaleToDpi(layout + 1, row.dpi);
         ++device) {
      EXPECT_EQ(UnscaleFromDpi(device, row.dpi), layout) << "device pixel " << device;
    }
  }
}

// Halves round upwards, not away from zero: at 144 dpi, 263 gives 394.5 and becomes 395, while -3
// gives -4.5 and becomes -4. At 120 dpi, 263 gives 328.75 and becomes 329.
INSTANTIATE_TEST_SUITE_P(
    Dpis, DpiScaleTest,
    testing::Values(DpiCase{"At96", 96, 263, 263}, DpiCase{"At120", 120, 263, 329},
                    DpiCase{"At144", 144, 263, 395}, DpiCase{"At144Negative", 144, -3, -4},
                    DpiCase{"At192", 192, 606, 1212}),
    [](const testing::TestParamInfo<DpiCase>& info) { return std::string(info.param.name); });

// Rows whose expected value is {} want a default ListHit, the answer for a press that lands on
// nothing.
struct HitCase {
  const char* name;
  int x;
  int y;
  int scroll;
  ListHit expected;
};

class ListHitTest : public testing::TestWithParam<HitCase> {};

TEST_P(ListHitTest, PressLandsWhereTheListPaints) {
  const HitCase& row = GetParam();
  EXPECT_EQ(ListHitAt(row.x, row.y, row.scroll), row.expected);
}

using Kind = ListHit::Kind;
// The header band takes presses from y 35 to 55 inclusive. Schemes are 20 pixels wide from x 85,
// so x 204 gives (204 - 85) / 20 = 5, the last one. Rows are 25 pixels high from y 60, though y 60
// itself hits nothing: y 110 gives (110 - 60) / 25 = 2, and a scroll of 7 makes that entry 9. The
// 17th row ends at y 484.
INSTANTIATE_TEST_SUITE_P(
    Presses, ListHitTest,
    testing::Values(
        HitCase{"Letter", 70, 45, 0, {Kind::ToggleCodes, 0}},
        HitCase{"LetterLastColumn", 84, 35, 0, {Kind::ToggleCodes, 0}},
        HitCase{"FirstScheme", 85, 55, 0, {Kind::ChooseScheme, 0}},
        HitCase{"LastScheme", 204, 40, 0, {Kind::ChooseScheme, 5}},
        HitCase{"BeyondTheSchemes", 205, 40, 0, {}}, HitCase{"AboveTheHeaderBand", 100, 34, 0, {}},
        HitCase{"BelowTheHeaderBand", 100, 56, 0, {}}, HitCase{"RowsStartBelow60", 100, 60, 0, {}},
        HitCase{"FirstRow", 100, 61, 0, {Kind::SelectEntry, 0}},
        HitCase{"ThirdRowScrolled", 30, 110, 7, {Kind::SelectEntry, 9}},
        HitCase{"LastRow", 212, 484, 0, {Kind::SelectEntry, 16}},
        HitCase{"BandBelowTheRows", 100, 485, 0, {}}, HitCase{"RightOfTheList", 213, 100, 0, {}},
        HitCase{"LeftOfTheList", 18, 100, 0, {}}),
    [](const testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

// The track value counts for the two thumb requests. Other rows pass a stray 9 in places to show
// that it is ignored.
struct ScrollCase {
  const char* name;
  ScrollRequest request;
  int position;
  int track;
  int maximum;
  int expected;
};

class NextScrollPositionTest : public testing::TestWithParam<ScrollCase> {};

TEST_P(NextScrollPositionTest, MovesByLinesPagesOfThreeRowsOrToTheThumb) {
  const ScrollCase& row = GetParam();
  EXPECT_EQ(NextScrollPosition(row.request, row.position, row.track, row.maximum), row.expected);
}

using R = ScrollRequest;
// The result stays within 0 and the maximum: a page up from 2 gives -1 and stops at 0, and a page
// down from 0 with a maximum of 2 gives 3 and stops at 2. The usual maximum here, 132, is that of
// a list of 149 entries.
INSTANTIATE_TEST_SUITE_P(
    Requests, NextScrollPositionTest,
    testing::Values(ScrollCase{"LineUp", R::LineUp, 5, 0, 132, 4},
                    ScrollCase{"LineUpAtTheTopStays", R::LineUp, 0, 0, 132, 0},
                    ScrollCase{"LineDown", R::LineDown, 5, 0, 132, 6},
                    ScrollCase{"LineDownAtTheEndStays", R::LineDown, 132, 0, 132, 132},
                    ScrollCase{"PageUpIsThreeRows", R::PageUp, 10, 0, 132, 7},
                    ScrollCase{"PageUpStopsAt0", R::PageUp, 2, 0, 132, 0},
                    ScrollCase{"PageDownIsThreeRows", R::PageDown, 10, 0, 132, 13},
                    ScrollCase{"PageDownWithAMaximumOf2", R::PageDown, 0, 0, 2, 2},
                    ScrollCase{"ThumbPosition", R::ThumbPosition, 10, 77, 132, 77},
                    ScrollCase{"ThumbTrack", R::ThumbTrack, 10, 3, 132, 3},
                    ScrollCase{"Top", R::Top, 50, 9, 132, 0},
                    ScrollCase{"Bottom", R::Bottom, 50, 9, 132, 132},
                    ScrollCase{"EndScrollKeepsThePosition", R::EndScroll, 50, 9, 132, 50},
                    ScrollCase{"EmptyRange", R::LineDown, 0, 0, 0, 0}),
    lumen_test::RowName);

TEST(ScrollRangeTest, MaximumAndThePlaceOfAnEntry) {
  EXPECT_EQ(ScrollMaximumFor(0), 0);
  EXPECT_EQ(ScrollMaximumFor(17), 0);
  // The list shows 17 rows, so the last useful position is 149 - 17 = 132. With 17 entries or
  // fewer there is nothing to scroll.
  EXPECT_EQ(ScrollMaximumFor(149), 132);
  EXPECT_EQ(ScrollPositionForIndex(5, 0, 23), 5);
  EXPECT_EQ(ScrollPositionForIndex(23, 0, 23), 23);  // the range's end
  EXPECT_EQ(ScrollPositionForIndex(35, 0, 23), 23);
  // Index -1 goes to the range's end, not to 0 as plain clamping would have it.
  // ScrollPositionShowing differs: there -1 leaves the position alone.
  EXPECT_EQ(ScrollPositionForIndex(-1, 0, 23), 23);
  // As little scrolling as shows the entry among the 17 rows.
  EXPECT_EQ(ScrollPositionShowing(10, 5, 23), 5);   // shown already
  EXPECT_EQ(ScrollPositionShowing(2, 5, 23), 2);    // above: it comes first
  // The entry becomes the last of 17 rows: 30 - 16 = 14. In the same way 39 gives 23, which is
  // just the maximum.
  EXPECT_EQ(ScrollPositionShowing(30, 5, 23), 14);  // below: it comes last
  EXPECT_EQ(ScrollPositionShowing(39, 0, 23), 23);
  EXPECT_EQ(ScrollPositionShowing(3, 0, 0), 0);  // nothing to scroll
  EXPECT_EQ(ScrollPositionShowing(-1, 7, 23), 7);
}

// The readouts lie in the template's free room, clear of every control.
TEST(ListLayoutTest, ReadoutsTouchNoControl) {
  // Pinning both areas first keeps the loop meaningful, since an empty rectangle would intersect
  // nothing and pass against every control.
  EXPECT_EQ(kContrastRow, (PixelRect{261, 321, 588, 335}));
  EXPECT_EQ(kNearestNameArea, (PixelRect{468, 268, 588, 291}));
  for (const TemplateControl& control : MainDialogTemplate::kControls) {
    const PixelRect place = ClientRectOf(control.rect);
    if (control.kind == ControlKind::GroupBox)
      continue;  // frames around them
    EXPECT_TRUE(Intersection(place, kContrastRow).IsEmpty()) << control.id << " " << control.text;
    EXPECT_TRUE(Intersection(place, kNearestNameArea).IsEmpty())
        << control.id << " " << control.text;
  }
}

TEST(ListLayoutTest, RowsSwatchesAndSchemes) {
  EXPECT_EQ(RowTop(16), 460);
  // The highlight takes the row's top, not its index, and starts 2 pixels above it. It is 24
  // pixels high and rows are 25 apart, so the highlights of neighbouring rows leave one pixel
  // between them.
  EXPECT_EQ(RowHighlightRect(60), (PixelRect{25, 58, 210, 82}));
  EXPECT_EQ(RowSwatchRect(85), (PixelRect{30, 85, 50, 105}));
  EXPECT_EQ(SchemeSwatchRect(5), (PixelRect{185, 35, 205, 55}));
  // Scheme 1's swatch is 105 to 125 across and 35 to 55 down. The outline reaches one pixel
  // further right and down.
  EXPECT_EQ(ChosenSchemeOutline(1), (PixelRect{105, 35, 126, 56}));
  EXPECT_EQ(kRowTextClip, (PixelRect{19, 28, 203, 490}));
}

TEST(ColorPanelLayoutTest, BoxesLieAtTheirPlaces) {
  EXPECT_EQ(CurrentColorBox(), (PixelRect{272, 184, 342, 254}));
  const PixelPoint expected[10] = {{368, 185}, {403, 185}, {438, 185}, {473, 185}, {368, 222},
                                   {403, 222}, {438, 222}, {473, 222}, {508, 222}, {543, 222}};
  // Four boxes form the upper row and six the lower. They are 30 pixels wide at steps of 35, and
  // the lower row starts again at x 368.
  for (int k = 0; k < 10; ++k) {
    const PixelPoint at = expected[k];
    EXPECT_EQ(RelatedColorBox(k), (PixelRect{at.x, at.y, at.x + 30, at.y + 30})) << "box " << k;
  }
}

struct RelatedCase {
  const char* name;
  ColorValue color;
  std::array<ColorValue, 10> expected;
};

class RelatedColorsTest : public testing::TestWithParam<RelatedCase> {};

TEST_P(RelatedColorsTest, ComplementExchangesRotationsLighterAndDarker) {
  EXPECT_EQ(RelatedColors(GetParam().color), GetParam().expected);
}

constexpr ColorValue C(int red, int green, int blue) {
  return MakeColorValue(red, green, blue);
}
// The order is fixed: 255 minus each channel, red and green exchanged, red and blue exchanged, the
// rotation (green, blue, red), then plus 100, 50 and 25 and minus 25, 50 and 100, each channel
// held within 0 to 255. From (10, 200, 60), plus 100 gives (110, 300, 160), stored as (110, 255,
// 160), and minus 100 gives (0, 100, 0). White cannot tell the exchanges apart, but three
// different channels can.
INSTANTIATE_TEST_SUITE_P(
    Colors, RelatedColorsTest,
    testing::Values(RelatedCase{"StartUpColour",
                                C(0, 128, 255),
                                {C(255, 127, 0), C(128, 0, 255), C(255, 128, 0), C(128, 255, 0),
                                 C(100, 228, 255), C(50, 178, 255), C(25, 153, 255), C(0, 103, 230),
                                 C(0, 78, 205), C(0, 28, 155)}},
                    RelatedCase{"White",
                                C(255, 255, 255),
                                {C(0, 0, 0), C(255, 255, 255), C(255, 255, 255), C(255, 255, 255),
                                 C(255, 255, 255), C(255, 255, 255), C(255, 255, 255),
                                 C(230, 230, 230), C(205, 205, 205), C(155, 155, 155)}},
                    RelatedCase{"ThreeDifferentChannels",
                                C(10, 200, 60),
                                {C(245, 55, 195), C(200, 10, 60), C(60, 200, 10), C(200, 60, 10),
                                 C(110, 255, 160), C(60, 250, 110), C(35, 225, 85), C(0, 175, 35),
                                 C(0, 150, 10), C(0, 100, 0)}}),
    lumen_test::RowName);

struct DecimalCase {
  const char* name;
  const char* text;
  int expected;
};

class DecimalFromTextTest : public testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalFromTextTest, ReadsATypedNumber) {
  EXPECT_EQ(DecimalFromText(GetParam().text), GetParam().expected);
}

// Blanks are skipped before the sign but not after it, and reading stops at the first character
// that is no digit. The smallest int is written as -2147483647 - 1 because 2147483648 does not fit
// an int before the minus applies.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalFromTextTest,
    testing::Values(DecimalCase{"Digits", "128", 128}, DecimalCase{"Empty", "", 0},
                    DecimalCase{"NoDigits", "abc", 0}, DecimalCase{"LeadingBlanks", " \t 42", 42},
                    DecimalCase{"DigitsUpToAnotherCharacter", "12ab3", 12},
                    DecimalCase{"PlusSign", "+7", 7}, DecimalCase{"MinusSign", "-5", -5},
                    DecimalCase{"SignWithoutDigits", "-", 0},
                    DecimalCase{"BlankAfterTheSign", "- 5", 0},
                    DecimalCase{"LeadingZeros", "007", 7},
                    DecimalCase{"TooLargeSaturates", "99999999999999999999", 2147483647},
                    DecimalCase{"TooSmallSaturates", "-99999999999999999999", -2147483647 - 1}),
    lumen_test::RowName);

TEST(ColorPanelRulesTest, ChannelTextsKeepTheirLowBytes) {
  // Channels wrap here instead of being clamped: 300 is 0x12C, whose low byte is 0x2C = 44, an
  // empty text counts as 0, and -1 becomes 255.
  EXPECT_EQ(ColorFromChannelTexts("300", "", "-1"), C(44, 0, 255));
  EXPECT_EQ(ColorFromChannelTexts("0", "128", "255"), C(0, 128, 255));
}

TEST(ColorPanelRulesTest, TypedChannelsOutOfRangeAreCorrected) {
  EXPECT_EQ(CorrectedChannelText(-1), "0");
  EXPECT_EQ(CorrectedChannelText(256), "255");
  // No value means that the typed text may stand; both ends of the range, 0 and 255, are valid.
  EXPECT_FALSE(CorrectedChannelText(0).has_value());
  EXPECT_FALSE(CorrectedChannelText(255).has_value());
}

TEST(SamplerLayoutTest, ViewMarkerFramesAndSwatch) {
  const SamplerLayout layout = SamplerLayoutOf(kSamplerSource);
  EXPECT_EQ(layout.view, (PixelRect{280, 352, 360, 432}));
  // The marker's top left corner is the centre of the 80 pixel view: 280 + 40 and 352 + 40.
  EXPECT_EQ(layout.marker, (PixelRect{320, 392, 326, 398}));
  EXPECT_EQ(layout.viewFrame, (PixelRect{279, 351, 362, 434}));
  EXPECT_EQ(layout.swatchFrame, (PixelRect{369, 351, 452, 434}));
  EXPECT_EQ(layout.swatch, (PixelRect{370, 352, 450, 432}));
}

// Each band starts half its thickness, rounded down, before the rectangle's edge pixel. With 2,
// the left band starts at 279 - 1 = 278 and the right one at 361 - 1 = 360, so their inner edges
// meet the sampler view, 280 to 360. With 1 the offset is 0, and the bands lie on the edge pixels
// themselves.
TEST(OutlineBandsTest, TwoPixelFrameWrapsThePictureExactly) {
  const auto bands = OutlineBands({279, 351, 362, 434}, 2);
  EXPECT_EQ(bands[0], (PixelRect{278, 350, 362, 352}));  // top
  EXPECT_EQ(bands[1], (PixelRect{278, 432, 362, 434}));  // bottom
  EXPECT_EQ(bands[2], (PixelRect{278, 350, 280, 434}));  // left
  EXPECT_EQ(bands[3], (PixelRect{360, 350, 362, 434}));  // right
  const auto thin = OutlineBands({2, 2, 8, 7}, 1);
  EXPECT_EQ(thin[0], (PixelRect{2, 2, 8, 3}));
  EXPECT_EQ(thin[3], (PixelRect{7, 2, 8, 7}));
}

class PalettePixelTest : public testing::TestWithParam<lumen_test::PaletteRow> {};

TEST_P(PalettePixelTest, FormulaGivesThePixel) {
  const lumen_test::PaletteRow& row = GetParam();
  EXPECT_EQ(PalettePixel(row.x, row.y), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Pixels, PalettePixelTest, testing::ValuesIn(lumen_test::kPaletteRows),
                         lumen_test::RowName);

struct PlaceCase {
  const char* name;
  std::optional<PixelRect> underPointer;
  PixelRect primary;
  int width;
  int height;
  PixelPoint expected;
};

class OpeningPlaceTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(OpeningPlaceTest, CentredOnTheWorkAreaUnderThePointerElseThePrimary) {
  const PlaceCase& row = GetParam();
  EXPECT_EQ(
      CentredWindowOrigin(OpeningWorkArea(row.underPointer, row.primary), row.width, row.height),
      row.expected);
}

// The origin is the area's corner plus half the spare room, rounded down: (1920 - 622) / 2 = 649
// and (1040 - 583) / 2 = 228. On the left monitor, -1280 + 329 = -951. A window of 920 in an area
// of 800 would start at -60, so it is held at the area's corner.
INSTANTIATE_TEST_SUITE_P(
    Monitors, OpeningPlaceTest,
    testing::Values(
        PlaceCase{"PrimaryAlone", std::nullopt, {0, 0, 1920, 1040}, 622, 583, {649, 228}},
        PlaceCase{"PointerOnASecondMonitorLeftOfThePrimary",
                  PixelRect{-1280, 100, 0, 1084},
                  {0, 0, 1920, 1040},
                  622,
                  583,
                  {-951, 300}},
        PlaceCase{"WorkAreaBelowATopPanel", std::nullopt, {0, 32, 1024, 768}, 620, 580, {202, 110}},
        PlaceCase{"LargerThanTheAreaKeepsItsTitleBarInside",
                  PixelRect{0, 0, 800, 560},
                  {0, 0, 1920, 1040},
                  920,
                  870,
                  {0, 0}},
        PlaceCase{"AnEmptyAreaUnderThePointerCountsAsNone",
                  PixelRect{},
                  {100, 0, 1100, 1000},
                  600,
                  500,
                  {300, 250}}),
    lumen_test::RowName);

// Reads count bytes, lowest first, by going from the last one down: C8 03 gives 0x3C8 = 968. The
// caller must keep at + count within the text.
std::uint32_t Little(const std::string& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int k = count - 1; k >= 0; --k) {
    // Without the unsigned cast, a byte of 0x80 or more could be negative as a char and fill the
    // upper bits with ones.
    value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
  }
  return value;
}

TEST(PaletteBitmapTest, FileHoldsEveryPixelOfTheFormulaBottomUp) {
  const std::string file = PaletteBitmapFile();
  constexpr int kRowBytes = 968;  // 322 x 3, padded to 4
  // This has to be an ASSERT: the reads below index the text without checks of their own and rely
  // on this size.
  ASSERT_EQ(file.size(), 54u + kRowBytes * 132);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(Little(file, 2, 4), file.size());
  // The pixels start right after the 14 byte file header and the 40 byte info header. Offsets 18,
  // 22 and 28 hold width, height and bits per pixel; a positive height means that the bottom row
  // is stored first.
  EXPECT_EQ(Little(file, 10, 4), 54u);
  EXPECT_EQ(Little(file, 18, 4), 322u);
  EXPECT_EQ(Little(file, 22, 4), 132u);
  EXPECT_EQ(Little(file, 28, 2), 24u);
  for (int y = 0; y < kPaletteHeight; ++y) {
    for (int x = 0; x < kPaletteWidth; ++x) {
      // Row 0 of the picture is the last one stored, at 54 + 131 * 968 = 126862.
      const std::size_t at = 54 + static_cast<std::size_t>(kPaletteHeight - 1 - y) * kRowBytes +
                             static_cast<std::size_t>(x) * 3;
      // The file stores blue, green, red, whereas a ColorValue has red in its lowest byte, so the
      // first byte moves up to bits 16 to 23.
      const ColorValue stored = static_cast<ColorValue>(Little(file, at, 3) & 0xFF) << 16 |
                                static_cast<ColorValue>(Little(file, at + 1, 1)) << 8 |
                                static_cast<ColorValue>(Little(file, at + 2, 1));
      ASSERT_EQ(stored, PalettePixel(x, y)) << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(PalettePixel(46, 61), 0x007FFF);  // half way from red to yellow
}

// What screen readers hear of the painted parts: the colour with its nearest name, and list
// entries with their names' own bytes (a code page's "é" stays the one byte it is).
TEST(SpokenTextTest, ColoursSayTheirHexAndNearestNameAndEntriesKeepTheirBytes) {
  // The hex text runs red, green, blue (65, 105, 225 are 41, 69, e1), the reverse of the value's
  // own digits.
  EXPECT_EQ(SpokenColorText(kCurrentColorLabel, MakeColorValue(65, 105, 225)),
            "Current color, #4169e1, royalblue (exact)");
  // Labels count from 1, so index 9 is spoken as 10.
  EXPECT_EQ(SpokenColorText(RelatedColorLabel(9), MakeColorValue(0, 0, 0)),
            "Related color 10, #000000, black (exact)");
  EXPECT_EQ(SpokenSamplerText(std::nullopt), "Screen color, Screen cannot be read");
  EXPECT_TRUE(SpokenSamplerText(MakeColorValue(1, 2, 3)).starts_with("Screen color, #010203, "));
  EXPECT_EQ(SpokenEntryText({"Caf\xE9", MakeColorValue(255, 0, 0)}), "Caf\xE9, #ff0000");
}

}  // namespace
}  // namespace velmora
