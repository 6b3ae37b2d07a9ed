// CIEDE2000 against Sharma, Wu and Dalal's test data, and the named colour nearest to a colour
// with the text that names it.
#include "colortable/nearest_color_name.h"

#include <gtest/gtest.h>

#include <string>

#include "colortable/color_difference.h"
#include "support/named_rows.h"

namespace velmora {
namespace {

using lumen_test::PrintTo;
using lumen_test::RowName;

// From #rrggbb's digits to the table's layout.
constexpr ColorValue Hex(std::uint32_t rgb) {
  // Swaps the outer bytes and keeps green in place: 0x4169E1 gives 0x41, 0x6900 and 0xE10000,
  // together 0xE16941. The shift binds tighter than the bitwise or, so blue is moved before the
  // parts are joined.
  return static_cast<ColorValue>((rgb >> 16) | (rgb & 0xFF00) | (rgb & 0xFF) << 16);
}

struct DifferenceCase {
  const char* name;
  ColorCoords lab1;
  ColorCoords lab2;
  double difference;
};

// Several pairs differ by a hair to hold the formula to the right branch. From Pair9 to Pair11 the
// last coordinate goes from 0.0009 to 0.0011, which takes the hue difference from just under 180
// degrees to just over it, and the result jumps from 7.1792 to 7.2195.
class CieDe2000 : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(CieDe2000, GivesThePublishedDifference) {
  // The published values have four decimals, so the tolerance is half a unit of the last one.
  EXPECT_NEAR(DeltaE2000(GetParam().lab1, GetParam().lab2), GetParam().difference, 5e-5);
  // The difference must not depend on the order of the colours; a hue difference or mean hue
  // wrapped correctly in one direction only would fail here.
  EXPECT_NEAR(DeltaE2000(GetParam().lab2, GetParam().lab1), GetParam().difference, 5e-5);
}

// Rows of the table of Sharma, Wu and Dalal, "The CIEDE2000 color-difference formula:
// implementation notes, supplementary test data, and mathematical observations" (2005), numbered
// as there. Pair 14 is left out: its hues lie exactly 180 degrees apart, where the formula jumps
// and rounding decides the side.
INSTANTIATE_TEST_SUITE_P(
    SharmaWuDalal, CieDe2000,
    ::testing::Values(
        DifferenceCase{"Pair1", {50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        DifferenceCase{"Pair2", {50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        DifferenceCase{"Pair4", {50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        DifferenceCase{"Pair7AchromaticSide", {50, 0, 0}, {50, -1, 2}, 2.3669},
        DifferenceCase{"Pair9", {50, 2.49, -0.001}, {50, -2.49, 0.0009}, 7.1792},
        DifferenceCase{"Pair11", {50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
        DifferenceCase{"Pair13", {50, -0.001, 2.49}, {50, 0.0009, -2.49}, 4.8045},
        DifferenceCase{"Pair15", {50, -0.001, 2.49}, {50, 0.0011, -2.49}, 4.7461},
        DifferenceCase{"Pair17", {50, 2.5, 0}, {50, 0, -2.5}, 4.3065},
        DifferenceCase{"Pair18", {50, 2.5, 0}, {73, 25, -18}, 27.1492},
        DifferenceCase{"Pair19", {50, 2.5, 0}, {61, -5, 29}, 22.8977},
        DifferenceCase{"Pair20", {50, 2.5, 0}, {56, -27, -3}, 31.9030},
        DifferenceCase{"Pair21", {50, 2.5, 0}, {58, 24, 15}, 19.4535},
        DifferenceCase{"Pair22", {50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
        DifferenceCase{
            "Pair26", {60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        DifferenceCase{"Pair28", {61.2901, 3.7196, -5.3901}, {61.4292, 2.2480, -4.9620}, 1.8731},
        DifferenceCase{
            "Pair30", {22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        DifferenceCase{"Pair32", {90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
        DifferenceCase{"Pair33", {6.7747, -0.2908, -2.4247}, {5.8714, -0.0985, -2.2286}, 0.6377},
        DifferenceCase{
            "Pair34NearBlack", {2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082}),
    RowName);

TEST(CieDe2000, IsZeroForEqualColours) {
  // Compared exactly, without a tolerance, since equal inputs must leave no rounding residue.
  EXPECT_EQ(DeltaE2000({50, 10, -20}, {50, 10, -20}), 0);
}

struct NearestCase {
  const char* name;
  ColorValue color;
  // An exact match has the name followed by "(exact)"; any other has the UTF-8 bytes E2 89 88, the
  // almost-equal sign, and a space before the name.
  std::string text;
};

class NearestName : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestName, NamesTheColour) {
  // The lookup takes the table's layout, with red in the low byte, and disregards the top byte:
  // 0x7FE16941 has the same low 24 bits as Hex(0x4169E1) and is still an exact royalblue.
  EXPECT_EQ(NearestColorNameText(GetParam().color), GetParam().text);
}

// The approximate rows agree with colorjs.io's CIEDE2000 search over the same names.
INSTANTIATE_TEST_SUITE_P(
    Colours, NearestName,
    ::testing::Values(NearestCase{"Exact", Hex(0x4169E1), "royalblue (exact)"},
                      NearestCase{"AquaBeforeCyan", Hex(0x00FFFF), "aqua (exact)"},
                      NearestCase{"FuchsiaBeforeMagenta", Hex(0xFF00FF), "fuchsia (exact)"},
                      NearestCase{"GrayBeforeGrey", Hex(0x808080), "gray (exact)"},
                      NearestCase{"DarkGrayBeforeDarkGrey", Hex(0xA9A9A9), "darkgray (exact)"},
                      NearestCase{"OneStepAway", Hex(0x4169E2), "\xE2\x89\x88 royalblue"},
                      NearestCase{"NearAquaTakesItsFirstName", Hex(0x00FFFE), "\xE2\x89\x88 aqua"},
                      NearestCase{"Orange", Hex(0xFF8000), "\xE2\x89\x88 darkorange"},
                      NearestCase{"DarkBlue", Hex(0x123456), "\xE2\x89\x88 midnightblue"},
                      NearestCase{"FarFromAnyName", Hex(0x336699), "\xE2\x89\x88 royalblue"},
                      NearestCase{"AlmostWhite", Hex(0xFEFEFE), "\xE2\x89\x88 white"},
                      NearestCase{"HighBitsIgnored", static_cast<ColorValue>(0x7FE16941),
                                  "royalblue (exact)"}),
    RowName);

// Runs through the whole name list, so a new entry is covered without a row of its own.
TEST(NearestName, EveryNamedColourIsItsOwnNearestOrItsFirstTwin) {
  for (const CssNamedColor& entry : kCssNamedColors) {
    // Converts the entry to the table's layout first, as the search expects; its rgb field is
    // compared unconverted below.
    const NearestColorName nearest = FindNearestColorName(ColorOfNamedColor(entry));
    EXPECT_TRUE(nearest.exact) << entry.name;
    // Compares colours rather than names because some names share one colour: searching for cyan
    // finds aqua, which has the same rgb.
    EXPECT_EQ(nearest.entry->rgb, entry.rgb) << entry.name;
    // Among such twins the earlier name must win, so aqua is accepted for cyan but cyan would not
    // be for aqua.
    EXPECT_LE(nearest.entry->name, entry.name) << entry.name;
  }
}

TEST(NearestName, TellsTheDifference) {
  // One blue step from royalblue, E2 against E1: close enough for a difference below 1, yet it
  // must not be reported as exact.
  const NearestColorName nearest = FindNearestColorName(Hex(0x4169E2));
  EXPECT_FALSE(nearest.exact);
  EXPECT_GT(nearest.difference, 0);
  EXPECT_LT(nearest.difference, 1);
}

}  // namespace
}  // namespace velmora
