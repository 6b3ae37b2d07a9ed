// Contrast of text on a background: WCAG 2.2's ratio and levels against the published examples,
// the ratio's text, APCA's Lc against its published pairs, and the line the window shows.
#include "colortable/color_contrast.h"

#include <gtest/gtest.h>

#include <string>

#include "support/named_rows.h"

namespace velmora {
namespace {

using lumen_test::PrintTo;
using lumen_test::RowName;

// From #rrggbb's digits to the table's layout.
constexpr ColorValue Hex(std::uint32_t rgb) {
  // Swaps the outer two bytes: 0x336699 becomes 0x996633, with red in the lowest byte. The first
  // shift has no mask, so `rgb` must not exceed 24 bits, or the excess would spill into the other
  // channels.
  return static_cast<ColorValue>((rgb >> 16) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
}

// `ratio` is compared with a tolerance and `text` exactly, so a row can pin how the ratio is cut
// to two decimals.
struct RatioCase {
  const char* name;
  ColorValue a;
  ColorValue b;
  double ratio;
  const char* text;
  WcagLevel normalText;
  WcagLevel largeText;
};

class WcagContrast : public ::testing::TestWithParam<RatioCase> {};

TEST_P(WcagContrast, GivesTheRatioAndLevels) {
  const double ratio = ContrastRatio(GetParam().a, GetParam().b);
  EXPECT_NEAR(ratio, GetParam().ratio, 0.005);
  // Compared exactly: which colour is the text and which the background must not change even the
  // last bit.
  EXPECT_EQ(ContrastRatio(GetParam().b, GetParam().a), ratio);
  EXPECT_EQ(FormatContrastRatio(ratio), GetParam().text);
  // Judges the computed ratio, not the row's rounded one, so conversion and thresholds are tested
  // together.
  const WcagVerdict verdict = JudgeContrast(ratio);
  EXPECT_EQ(verdict.normalText, GetParam().normalText);
  EXPECT_EQ(verdict.largeText, GetParam().largeText);
}

// The expected levels follow from the limits 3, 4.5 and 7. A ratio of 4.54 passes 4.5, which is AA
// for normal text and already AAA for large text. The last row is black with bits set above the
// three colour bytes, which must not count.
INSTANTIATE_TEST_SUITE_P(
    Pairs, WcagContrast,
    ::testing::Values(RatioCase{"BlackOnWhite", Hex(0x000000), Hex(0xFFFFFF), 21, "21:1",
                                WcagLevel::AAA, WcagLevel::AAA},
                      RatioCase{"GreyOnWhite", Hex(0x767676), Hex(0xFFFFFF), 4.54, "4.54:1",
                                WcagLevel::AA, WcagLevel::AAA},
                      // 4.478 rounds to 4.48 but is shown rounded down, and fails AA.
                      RatioCase{"JustBelowAA", Hex(0x777777), Hex(0xFFFFFF), 4.478, "4.47:1",
                                WcagLevel::Fail, WcagLevel::AA},
                      RatioCase{"RedOnBlack", Hex(0xFF0000), Hex(0x000000), 5.25, "5.25:1",
                                WcagLevel::AA, WcagLevel::AAA},
                      RatioCase{"SameColours", Hex(0x336699), Hex(0x336699), 1, "1:1",
                                WcagLevel::Fail, WcagLevel::Fail},
                      RatioCase{"HighBitsIgnored", static_cast<ColorValue>(0x7F000000),
                                Hex(0xFFFFFF), 21, "21:1", WcagLevel::AAA, WcagLevel::AAA}),
    RowName);

// Feeds JudgeContrast directly, so a ratio can sit closer to a limit than a pair of 8-bit colours
// might come.
struct LevelCase {
  const char* name;
  double ratio;
  WcagLevel normalText;
  WcagLevel largeText;
};

class WcagLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(WcagLevels, AreDecidedOnTheUnroundedRatio) {
  const WcagVerdict verdict = JudgeContrast(GetParam().ratio);
  EXPECT_EQ(verdict.normalText, GetParam().normalText);
  EXPECT_EQ(verdict.largeText, GetParam().largeText);
}

// The limits belong to the higher level: 3, 4.5 and 7 pass, while 2.999, 4.4999 and 6.999 do not.
// At 4.5 both levels change at once.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, WcagLevels,
    ::testing::Values(LevelCase{"BelowEverything", 2.999, WcagLevel::Fail, WcagLevel::Fail},
                      LevelCase{"LargeAA", 3, WcagLevel::Fail, WcagLevel::AA},
                      LevelCase{"JustBelowNormalAA", 4.4999, WcagLevel::Fail, WcagLevel::AA},
                      LevelCase{"NormalAALargeAAA", 4.5, WcagLevel::AA, WcagLevel::AAA},
                      LevelCase{"JustBelowNormalAAA", 6.999, WcagLevel::AA, WcagLevel::AAA},
                      LevelCase{"NormalAAA", 7, WcagLevel::AAA, WcagLevel::AAA}),
    RowName);

TEST(WcagContrast, RatioTextIsRoundedDownWithoutTrailingZeros) {
  // Cut, not rounded: 4.50 would claim the AA limit for a ratio that fails it.
  EXPECT_EQ(FormatContrastRatio(4.4999), "4.49:1");
  EXPECT_EQ(FormatContrastRatio(4.5), "4.5:1");
  // Only zeros at the end go: 10.05 keeps its inner zero, while 12.709 is cut to 12.70 and shown
  // as 12.7.
  EXPECT_EQ(FormatContrastRatio(10.05), "10.05:1");
  EXPECT_EQ(FormatContrastRatio(12.709), "12.7:1");
  // The exception to cutting: a value that misses 21 by no more than a floating-point error must
  // not show as 20.99.
  EXPECT_EQ(FormatContrastRatio(20.999999999999996), "21:1");
}

TEST(WcagContrast, RelativeLuminanceLinearisesAtTheThreshold) {
  EXPECT_DOUBLE_EQ(RelativeLuminance(Hex(0xFFFFFF)), 1);
  // Channel 10 is 0.0392 <= 0.04045, on the straight part: 10 / 255 / 12.92.
  EXPECT_DOUBLE_EQ(RelativeLuminance(Hex(0x0A0A0A)), 10 / 255.0 / 12.92);
}

// Unlike the ratio, Lc depends on which colour is the text. Dark text on a light background gives
// a positive value, light text on a dark one a negative value.
struct ApcaCase {
  const char* name;
  ColorValue text;
  ColorValue background;
  double lc;
};

class ApcaContrastPairs : public ::testing::TestWithParam<ApcaCase> {};

TEST_P(ApcaContrastPairs, GiveTheLc) {
  // The tolerance is far below one displayed digit, so a slightly different constant in the
  // formula shows up.
  EXPECT_NEAR(ApcaContrast(GetParam().text, GetParam().background), GetParam().lc, 1e-9);
}

// APCA 0.0.98G-4g's published reference pairs, to the digits that its reference code prints.
INSTANTIATE_TEST_SUITE_P(
    Published, ApcaContrastPairs,
    ::testing::Values(
        ApcaCase{"GreyOnWhite", Hex(0x888888), Hex(0xFFFFFF), 63.056469930209424},
        ApcaCase{"WhiteOnGrey", Hex(0xFFFFFF), Hex(0x888888), -68.54146436644962},
        ApcaCase{"BlackOnLightGrey", Hex(0x000000), Hex(0xAAAAAA), 58.146262578561334},
        ApcaCase{"LightGreyOnBlack", Hex(0xAAAAAA), Hex(0x000000), -56.24113336839742},
        ApcaCase{"NavyOnPaleBlue", Hex(0x112233), Hex(0xDDEEFF), 91.66830811481631},
        ApcaCase{"PaleBlueOnNavy", Hex(0xDDEEFF), Hex(0x112233), -93.06770049484275},
        ApcaCase{"BlackOnWhite", Hex(0x000000), Hex(0xFFFFFF), 106.04067321268862},
        ApcaCase{"WhiteOnBlack", Hex(0xFFFFFF), Hex(0x000000), -107.88473318309848},
        ApcaCase{"BelowTheClip", Hex(0xFEFEFE), Hex(0xFFFFFF), 0},
        ApcaCase{"SameColours", Hex(0x336699), Hex(0x336699), 0}),
    RowName);

TEST(ContrastRule, WithoutASelectionTheNewColourIsMeasuredOnWhiteAndBlack) {
  EXPECT_EQ(ContrastBackgrounds(std::nullopt),
            (std::vector<ColorValue>{Hex(0xFFFFFF), Hex(0x000000)}));
  // The selected entry's value carries extra bits in its top byte. They are dropped, and 0x996633
  // is #336699 in the table's layout.
  EXPECT_EQ(ContrastBackgrounds(static_cast<ColorValue>(0x7F996633)),
            (std::vector<ColorValue>{Hex(0x336699)}));
}

TEST(ContrastRule, LinesNameTheBackgroundAndShowBothMeasures) {
  // White and black are named in words, other backgrounds by their #rrggbb digits. The sign of Lc
  // flips between the two lines because the grey is darker than white and lighter than black.
  EXPECT_EQ(ContrastLines(Hex(0x767676), std::nullopt),
            (std::vector<std::string>{"On white: 4.54:1 AA \xC2\xB7 large AAA \xC2\xB7 Lc 71.6",
                                      "On black: 4.62:1 AA \xC2\xB7 large AAA \xC2\xB7 Lc -30.1"}));
  EXPECT_EQ(
      ContrastLines(Hex(0x0080FF), Hex(0x336699)),
      (std::vector<std::string>{"On #336699: 1.57:1 fail \xC2\xB7 large fail \xC2\xB7 Lc -14.1"}));
  // Lc keeps its one decimal even when it is zero, 106.04 giving "106.0", whereas the ratio drops
  // its zeros.
  EXPECT_EQ(ContrastLineText(Hex(0x000000), Hex(0xFFFFFF)),
            "On white: 21:1 AAA \xC2\xB7 large AAA \xC2\xB7 Lc 106.0");
}

// One row for the window: the line itself against a selected entry, both backgrounds in short.
TEST(ContrastRule, TheRowShortensTheLinesOfBothBackgrounds) {
  // The short form leaves out the level for large text and puts both Lc values at the end, in the
  // order of the backgrounds.
  EXPECT_EQ(ContrastRowText(Hex(0x767676), std::nullopt),
            "White 4.54:1 AA \xC2\xB7 Black 4.62:1 AA \xC2\xB7 Lc 71.6 / -30.1");
  EXPECT_EQ(ContrastRowText(Hex(0x0080FF), Hex(0x336699)),
            ContrastLineText(Hex(0x0080FF), Hex(0x336699)));
}

}  // namespace
}  // namespace velmora
