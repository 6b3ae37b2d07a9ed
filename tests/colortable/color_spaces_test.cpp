// The conversions between CSS Color 4's colour spaces against published values and through every
// space and back, and the gamut mapping into sRGB.
#include "colortable/color_spaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/named_rows.h"

namespace velmora {
namespace {

using lumen_test::PrintTo;
using lumen_test::RowName;

// Checks colour conversions, which here run from the source space to XYZ with the D65 white and
// from there to the target. Published values pin single conversions, and a round trip covers the
// spaces listed here, so a new space belongs in this list. Converted sRGB coordinates may lie
// outside 0 to 1; the gamut mapping brings them inside and reports whether it had to. ColorOfSrgb
// then packs three channels into bytes.
constexpr CssColorSpace kEverySpace[] = {
    CssColorSpace::Srgb,   CssColorSpace::SrgbLinear,  CssColorSpace::DisplayP3,
    CssColorSpace::A98Rgb, CssColorSpace::ProphotoRgb, CssColorSpace::Rec2020,
    CssColorSpace::XyzD50, CssColorSpace::XyzD65,      CssColorSpace::Lab,
    CssColorSpace::Lch,    CssColorSpace::Oklab,       CssColorSpace::Oklch,
};

// With one way in and one way out per space, no pair of spaces needs a formula of its own.
ColorCoords Convert(CssColorSpace from, CssColorSpace to, const ColorCoords& coords) {
  return FromXyzD65(to, ToXyzD65(from, coords));
}

// Compares plain differences with one tolerance for the three coordinates. A hue gets no special
// care: 359.9999 and 0.0001 degrees would count as far apart.
void ExpectNear(const ColorCoords& actual, const ColorCoords& expected, double tolerance) {
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(actual[i], expected[i], tolerance) << "coordinate " << i;
}

struct PublishedCase {
  const char* name;
  CssColorSpace from;
  // Each space has its own scale: sRGB channels run from 0 to 1, Lab's lightness to 100, Oklch's
  // to 1 with the hue in degrees.
  ColorCoords coords;
  CssColorSpace to;
  ColorCoords expected;
};

class PublishedConversion : public ::testing::TestWithParam<PublishedCase> {};

// The tolerance also fits the D50 row, whose white is rounded to five digits. It differs slightly
// from the white that Lab divides by, so a and b come out just below zero instead of at zero.
TEST_P(PublishedConversion, GivesTheValue) {
  ExpectNear(Convert(GetParam().from, GetParam().to, GetParam().coords), GetParam().expected, 1e-4);
}

// Values as CSS Color 4's examples and its editors' colorjs.io give them.
INSTANTIATE_TEST_SUITE_P(Values, PublishedConversion,
                         ::testing::Values(PublishedCase{"SrgbRedInLab",
                                                         CssColorSpace::Srgb,
                                                         {1, 0, 0},
                                                         CssColorSpace::Lab,
                                                         {54.29054, 80.80493, 69.89096}},
                                           PublishedCase{"SrgbRedInOklch",
                                                         CssColorSpace::Srgb,
                                                         {1, 0, 0},
                                                         CssColorSpace::Oklch,
                                                         {0.627955, 0.257683, 29.23388}},
                                           PublishedCase{"DisplayP3RedInSrgb",
                                                         CssColorSpace::DisplayP3,
                                                         {1, 0, 0},
                                                         CssColorSpace::Srgb,
                                                         {1.093066, -0.226742, -0.150135}},
                                           PublishedCase{"WhiteInOklab",
                                                         CssColorSpace::Srgb,
                                                         {1, 1, 1},
                                                         CssColorSpace::Oklab,
                                                         {1, 0, 0}},
                                           PublishedCase{"D50WhiteInLab",
                                                         CssColorSpace::XyzD50,
                                                         {0.96422, 1, 0.82521},
                                                         CssColorSpace::Lab,
                                                         {100, -0.01308, -0.00852}}),
                         RowName);

TEST(ColorSpaces, EverySpaceConvertsBackToTheSameColour) {
  // The last colour lies outside sRGB, so the transfer curves must also be reversible below 0 and
  // above 1.
  for (const ColorCoords& srgb : {ColorCoords{0.2, 0.4, 0.6}, ColorCoords{1, 0.5, 0},
                                  ColorCoords{0.01, 0.02, 0.03}, ColorCoords{1.2, -0.1, 0.5}}) {
    const ColorCoords xyz = ToXyzD65(CssColorSpace::Srgb, srgb);
    for (const CssColorSpace space : kEverySpace) {
      // Adds the enumerator's number to a failure message, which would otherwise not tell which
      // space broke.
      SCOPED_TRACE(static_cast<int>(space));
      ExpectNear(Convert(space, CssColorSpace::Srgb, FromXyzD65(space, xyz)), srgb, 1e-9);
    }
  }
}

TEST(ColorSpaces, ColoursOfEightBitsRoundHalfUp) {
  // 127.5 rounds up to 128, 0.49 down to 0 and 254.5 up to 255. Shifts bind tighter than the bar,
  // so red lands in the lowest byte and blue in the third.
  EXPECT_EQ(ColorOfSrgb({127.5 / 255, 0.49 / 255, 254.5 / 255}), 128 | 0 << 8 | 255 << 16);
  // Values out of range are clamped, and NaN gives 0. NaN needs care because its comparisons are
  // false, so that a plain clamp lets it through, and converting it to an integer is undefined.
  EXPECT_EQ(ColorOfSrgb({-0.5, 1.5, std::nan("")}), 0 | 255 << 8 | 0 << 16);
  for (const ColorValue color : {0x000000, 0x0080FF, 0x123456, 0xFFFFFF})
    EXPECT_EQ(ColorOfSrgb(SrgbOfColor(color)), color);
}

TEST(GamutMapping, LeavesColoursInsideAlone) {
  const ColorCoords inside = {0.25, 0.5, 1};
  const SrgbInGamut result = MapIntoSrgb(inside);
  // Exact equality: a colour inside must come back as it was, not through a conversion and back.
  // The channel at 1 shows that the edge counts as inside.
  EXPECT_EQ(result.srgb, inside);
  EXPECT_FALSE(result.mapped);
}

TEST(GamutMapping, RoundingErrorsOfAConversionAreNotCalledMapped) {
  // Both outer channels miss the range by 0.00000001, far less than a step of 1/255, so reporting
  // a changed colour would be misleading.
  const SrgbInGamut result = MapIntoSrgb({1.00000001, 0.5, -0.00000001});
  EXPECT_FALSE(result.mapped);
  EXPECT_EQ(ColorOfSrgb(result.srgb), 255 | 128 << 8 | 0 << 16);
}

struct OutsideCase {
  const char* name;
  // Lightness, chroma and hue in degrees, with more chroma than sRGB can show at that lightness
  // and hue.
  ColorCoords oklch;
};

class GamutMappingOutside : public ::testing::TestWithParam<OutsideCase> {};

// The mapping reduces chroma and clips only within a just noticeable difference (0.02), so that
// lightness stays within it where clipping alone moves it further in several of these rows.
TEST_P(GamutMappingOutside, KeepsTheLightness) {
  const ColorCoords srgb = Convert(CssColorSpace::Oklch, CssColorSpace::Srgb, GetParam().oklch);
  const SrgbInGamut result = MapIntoSrgb(srgb);
  EXPECT_TRUE(result.mapped);
  for (const double channel : result.srgb) {
    // No tolerance here: the mapped channels must lie within the range exactly, not merely close
    // to it.
    EXPECT_GE(channel, 0);
    EXPECT_LE(channel, 1);
  }
  // Back to Oklch, so the result can be compared with the row in the terms in which the mapping
  // works.
  const ColorCoords mapped = Convert(CssColorSpace::Srgb, CssColorSpace::Oklch, result.srgb);
  EXPECT_NEAR(mapped[0], GetParam().oklch[0], 0.02);
  EXPECT_LT(mapped[1], GetParam().oklch[1]);
}

INSTANTIATE_TEST_SUITE_P(Colours, GamutMappingOutside,
                         ::testing::Values(OutsideCase{"Violet", {0.5, 0.4, 285}},
                                           OutsideCase{"Green", {0.7, 0.4, 150}},
                                           OutsideCase{"Yellow", {0.8, 0.3, 90}},
                                           OutsideCase{"DarkRed", {0.3, 0.3, 20}},
                                           OutsideCase{"PaleCyan", {0.95, 0.2, 200}}),
                         RowName);

TEST(GamutMapping, LightnessAtTheEndsGivesWhiteOrBlack) {
  // At lightness 1 the chroma of 0.3 has no effect: the result is exactly white, not a tint.
  const SrgbInGamut white =
      MapIntoSrgb(Convert(CssColorSpace::Oklch, CssColorSpace::Srgb, {1, 0.3, 40}));
  EXPECT_EQ(white.srgb, (ColorCoords{1, 1, 1}));
  EXPECT_TRUE(white.mapped);
  // Three negative channels give a lightness below 0, which must end as black just as 0 does.
  const SrgbInGamut black = MapIntoSrgb({-0.2, -0.1, -0.3});
  EXPECT_EQ(black.srgb, (ColorCoords{0, 0, 0}));
  EXPECT_TRUE(black.mapped);
}

TEST(GamutMapping, DeltaEOKIsTheDistanceInOklab) {
  EXPECT_DOUBLE_EQ(DeltaEOK({0.5, 0.1, -0.1}, {0.5, 0.1, -0.1}), 0);
  // The lightness is equal, so the distance is the root of 0.03² + 0.04², which is 0.05.
  EXPECT_DOUBLE_EQ(DeltaEOK({0.5, 0, 0}, {0.5, 0.03, 0.04}), 0.05);
}

}  // namespace
}  // namespace velmora
