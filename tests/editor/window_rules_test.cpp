// The rules that both of Velmora's windows follow: the template's pixels, the list's hit test,
// where the colour boxes and the sampler paint, outlines, channel corrections and the palette's
// bitmap file. The pure rules that the Qt tests also check (related colours, scrolling, channel
// texts) are not repeated here.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "editor/color_list_rules.h"
#include "editor/color_panel_rules.h"
#include "editor/dialog_template.h"
#include "editor/palette_image.h"
#include "editor/pixel_rect.h"
#include "editor/sampler_geometry.h"

namespace velmora {

void PrintTo(const PixelRect& rect, std::ostream* out) {
  *out << "(" << rect.left << "," << rect.top << ")-(" << rect.right << "," << rect.bottom << ")";
}
void PrintTo(const ListHit& hit, std::ostream* out) {
  *out << "kind " << static_cast<int>(hit.kind) << " value " << hit.value;
}

namespace {

using Template = MainDialogTemplate;

TEST(DialogTemplateTest, ClientAreaAndAreasMatchTheTemplateAtItsScale) {
  EXPECT_EQ(kClientWidth, 606);
  EXPECT_EQ(kClientHeight, 544);
  // The painted areas line up with the frames that the template draws around them.
  EXPECT_EQ(ClientRectOf(Template::kExitButton.rect), (PixelRect{489, 510, 582, 533}));
  EXPECT_EQ(ClientRectOf(Template::kPalette.rect), (PixelRect{263, 29, 586, 161}));
  EXPECT_EQ(ClientRectOf(Template::kListScrollBar.rect), (PixelRect{213, 55, 234, 491}));
}

TEST(DialogTemplateTest, ControlsHaveUniqueIdsExceptTheirFrames) {
  for (std::size_t a = 0; a < Template::kControls.size(); ++a) {
    for (std::size_t b = a + 1; b < Template::kControls.size(); ++b) {
      if (Template::kControls[a].id != -1) {
        EXPECT_NE(Template::kControls[a].id, Template::kControls[b].id) << a << " and " << b;
      }
    }
  }
}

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
    for (int device = ScaleToDpi(layout, row.dpi); device < ScaleToDpi(layout + 1, row.dpi);
         ++device) {
      EXPECT_EQ(UnscaleFromDpi(device, row.dpi), layout) << "device pixel " << device;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dpis, DpiScaleTest,
    testing::Values(DpiCase{"At96", 96, 263, 263}, DpiCase{"At120", 120, 263, 329},
                    DpiCase{"At144", 144, 263, 395}, DpiCase{"At144Negative", 144, -3, -4},
                    DpiCase{"At192", 192, 606, 1212}),
    [](const testing::TestParamInfo<DpiCase>& info) { return std::string(info.param.name); });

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

TEST(ListLayoutTest, RowsSwatchesAndSchemes) {
  EXPECT_EQ(RowTop(16), 460);
  EXPECT_EQ(RowHighlightRect(60), (PixelRect{25, 58, 210, 82}));
  EXPECT_EQ(RowSwatchRect(85), (PixelRect{30, 85, 50, 105}));
  EXPECT_EQ(SchemeSwatchRect(5), (PixelRect{185, 35, 205, 55}));
  EXPECT_EQ(ChosenSchemeOutline(1), (PixelRect{105, 35, 126, 56}));
  EXPECT_EQ(kRowTextClip, (PixelRect{19, 28, 203, 490}));
}

TEST(ColorPanelLayoutTest, BoxesLieAtTheirPlaces) {
  EXPECT_EQ(CurrentColorBox(), (PixelRect{272, 184, 342, 254}));
  const PixelPoint expected[10] = {{368, 185}, {403, 185}, {438, 185}, {473, 185}, {368, 222},
                                   {403, 222}, {438, 222}, {473, 222}, {508, 222}, {543, 222}};
  for (int k = 0; k < 10; ++k) {
    const PixelPoint at = expected[k];
    EXPECT_EQ(RelatedColorBox(k), (PixelRect{at.x, at.y, at.x + 30, at.y + 30})) << "box " << k;
  }
}

TEST(ColorPanelRulesTest, TypedChannelsOutOfRangeAreCorrected) {
  EXPECT_EQ(CorrectedChannelText(-1), "0");
  EXPECT_EQ(CorrectedChannelText(256), "255");
  EXPECT_FALSE(CorrectedChannelText(0).has_value());
  EXPECT_FALSE(CorrectedChannelText(255).has_value());
}

TEST(SamplerLayoutTest, ViewMarkerFramesAndSwatch) {
  const SamplerLayout layout = SamplerLayoutOf(kSamplerSource);
  EXPECT_EQ(layout.view, (PixelRect{280, 352, 360, 432}));
  EXPECT_EQ(layout.marker, (PixelRect{320, 392, 326, 398}));
  EXPECT_EQ(layout.viewFrame, (PixelRect{279, 351, 362, 434}));
  EXPECT_EQ(layout.swatchFrame, (PixelRect{369, 351, 452, 434}));
  EXPECT_EQ(layout.swatch, (PixelRect{370, 352, 450, 432}));
}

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

std::uint32_t Little(const std::string& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int k = count - 1; k >= 0; --k) {
    value = value << 8 | static_cast<unsigned char>(bytes[at + k]);
  }
  return value;
}

TEST(PaletteBitmapTest, FileHoldsEveryPixelOfTheFormulaBottomUp) {
  const std::string file = PaletteBitmapFile();
  constexpr int kRowBytes = 968;  // 322 x 3, padded to 4
  ASSERT_EQ(file.size(), 54u + kRowBytes * 132);
  EXPECT_EQ(file.substr(0, 2), "BM");
  EXPECT_EQ(Little(file, 2, 4), file.size());
  EXPECT_EQ(Little(file, 10, 4), 54u);
  EXPECT_EQ(Little(file, 18, 4), 322u);
  EXPECT_EQ(Little(file, 22, 4), 132u);
  EXPECT_EQ(Little(file, 28, 2), 24u);
  for (int y = 0; y < kPaletteHeight; ++y) {
    for (int x = 0; x < kPaletteWidth; ++x) {
      const std::size_t at = 54 + static_cast<std::size_t>(kPaletteHeight - 1 - y) * kRowBytes +
                             static_cast<std::size_t>(x) * 3;
      const ColorValue stored = static_cast<ColorValue>(Little(file, at, 3) & 0xFF) << 16 |
                                static_cast<ColorValue>(Little(file, at + 1, 1)) << 8 |
                                static_cast<ColorValue>(Little(file, at + 2, 1));
      ASSERT_EQ(stored, PalettePixel(x, y)) << "pixel " << x << "," << y;
    }
  }
  EXPECT_EQ(PalettePixel(46, 61), 0x007FFF);  // half way from red to yellow
}

}  // namespace
}  // namespace velmora
