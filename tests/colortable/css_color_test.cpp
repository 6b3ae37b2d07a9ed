// CSS colour texts: the forms the reader takes and the texts it refuses with their reasons, the
// gamut mapping of colours outside sRGB, the four written forms, and the round trips of hsl (every
// colour) and oklch (a sample) through the reader.
#include "colortable/css_color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "colortable/color_spaces.h"
#include "colortable/factory_colors.h"
#include "support/named_rows.h"

namespace velmora {
namespace {

using lumen_test::PrintTo;
using lumen_test::RowName;

// Packs red into the lowest byte, green into the next and blue into the third, so Rgb(255, 128, 0)
// is 0x0080FF, the reverse of the order in "#ff8000". Nothing masks the arguments: each must lie
// in 0 to 255, as 256 for red would set the lowest bit of green.
constexpr ColorValue Rgb(int red, int green, int blue) {
  return red | green << 8 | blue << 16;
}

// Its three channels all differ, so a reader or writer that swapped two of them would fail. Green
// 128 is also what 50% comes to: 127.5, rounded up.
constexpr ColorValue kOrange = Rgb(255, 128, 0);
// The full colour at hue 180, which is half a turn, 200 gradians or pi radians; the rows for those
// angle units expect it.
constexpr ColorValue kCyan = Rgb(0, 255, 255);

// One text that must be read, with its result. RowName makes the test names for these tables, and
// googletest wants them unique within a table and built of letters, digits and underscores.
struct ParseCase {
  const char* name;
  std::string text;
  ColorValue color;
  // True where the text carries an alpha below 1, which the result cannot hold: "#f808" sets it
  // and "#f80f" does not. An alpha of 2 is clamped to 1 and leaves it false, while an alpha of
  // none counts as 0 and sets it.
  bool alphaDropped;
};

class CssColorText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CssColorText, ReadsAsTheColour) {
  // The fatal assertion below must come before the comparisons, because they dereference the
  // optional.
  const std::optional<CssColor> color = ParseCssColor(GetParam().text);
  ASSERT_TRUE(color.has_value()) << GetParam().text;
  // The hex in the message shows the stored byte order, blue first: orange appears as 80ff.
  EXPECT_EQ(color->color, GetParam().color) << std::hex << color->color;
  EXPECT_EQ(color->alphaDropped, GetParam().alphaDropped);
}

// The expected numbers follow from a few rules. A short hex digit is doubled, so "#f80" is ff, 88,
// 00, or 255, 136, 0. Channels are clamped and then rounded half up: 127.5 gives 128, 0.49 gives
// 0, 254.5 gives 255. Hues wrap by 360, so -330 and 390 are both 30. Exponents count as in 2.55E2,
// which is 255.
INSTANTIATE_TEST_SUITE_P(
    Forms, CssColorText,
    ::testing::Values(
        ParseCase{"HexThreeDigits", "#f80", Rgb(255, 136, 0), false},
        ParseCase{"HexThreeDigitsUpperCase", "#F80", Rgb(255, 136, 0), false},
        ParseCase{"HexFourDigitsDropsAlpha", "#f808", Rgb(255, 136, 0), true},
        ParseCase{"HexFourDigitsOpaque", "#f80f", Rgb(255, 136, 0), false},
        ParseCase{"HexSixDigits", "#ff8000", kOrange, false},
        ParseCase{"HexSixDigitsMixedCase", "#Ff80aB", Rgb(255, 128, 171), false},
        ParseCase{"HexEightDigitsDropsAlpha", "#ff800080", kOrange, true},
        ParseCase{"HexEightDigitsOpaque", "#ff8000FF", kOrange, false},
        ParseCase{"HexBlackAndWhite", "#000", Rgb(0, 0, 0), false},
        ParseCase{"BareSixDigits", "ff8000", kOrange, false},
        ParseCase{"WhiteSpaceAndSemicolon", " \t#ff8000 ;\r\n", kOrange, false},
        ParseCase{"SemicolonDirectlyAfter", "rgb(255,128,0);", kOrange, false},
        ParseCase{"RgbWithCommas", "rgb(255, 128, 0)", kOrange, false},
        ParseCase{"RgbWithCommasNoSpaces", "rgb(255,128,0)", kOrange, false},
        ParseCase{"RgbWithSpacesAroundCommas", "rgb( 255 , 128 , 0 )", kOrange, false},
        ParseCase{"RgbaWithAlpha", "rgba(255, 128, 0, 0.5)", kOrange, true},
        ParseCase{"RgbaOpaque", "rgba(255,128,0,1)", kOrange, false},
        ParseCase{"RgbWithCommasAndAlpha", "rgb(255, 128, 0, 50%)", kOrange, true},
        ParseCase{"RgbPercentagesHalfRoundsUp", "rgb(100%, 50%, 0%)", kOrange, false},
        ParseCase{"RgbWithSpaces", "rgb(255 128 0)", kOrange, false},
        ParseCase{"RgbWithSlashAlpha", "rgb(255 128 0 / 50%)", kOrange, true},
        ParseCase{"RgbWithSlashNoSpaces", "rgb(255 128 0/.5)", kOrange, true},
        ParseCase{"RgbaWithSpaces", "rgba(255 128 0)", kOrange, false},
        ParseCase{"RgbNumbersAndPercentagesMixed", "rgb(100% 128 0%)", kOrange, false},
        ParseCase{"RgbNone", "rgb(none 128 0)", Rgb(0, 128, 0), false},
        ParseCase{"AlphaNoneIsTransparent", "rgb(0 0 0 / none)", Rgb(0, 0, 0), true},
        ParseCase{"FunctionNameInAnyCase", "RGB(255, 128, 0)", kOrange, false},
        ParseCase{"FractionsRoundHalfUp", "rgb(127.5, 0.49, 254.5)", Rgb(128, 0, 255), false},
        ParseCase{"NumbersClamped", "rgb(300, -20, 0)", Rgb(255, 0, 0), false},
        ParseCase{"PercentagesClamped", "rgb(120%, -5%, 0%)", Rgb(255, 0, 0), false},
        ParseCase{"AlphaAboveOneClamped", "rgba(0, 0, 0, 2)", Rgb(0, 0, 0), false},
        ParseCase{"NumberForms", "rgb(1e2 2.55E2 +0)", Rgb(100, 255, 0), false},
        ParseCase{"NumberWithoutLeadingDigit", "rgb(.5e1 -.0 0)", Rgb(5, 0, 0), false},
        ParseCase{"HslWithCommas", "hsl(30, 100%, 50%)", kOrange, false},
        ParseCase{"HslaWithAlpha", "hsla(30, 100%, 50%, .25)", kOrange, true},
        ParseCase{"HslWithSpacesAndNumbers", "hsl(30 100 50)", kOrange, false},
        ParseCase{"HslWithSlashAlpha", "hsl(30 100% 50% / 0.99)", kOrange, true},
        ParseCase{"HueInDegrees", "hsl(30deg, 100%, 50%)", kOrange, false},
        ParseCase{"HueInTurns", "hsl(0.5turn 100% 50%)", kCyan, false},
        ParseCase{"HueInGradians", "hsl(200grad 100% 50%)", kCyan, false},
        ParseCase{"HueInRadians", "hsl(3.14159265358979rad 100% 50%)", kCyan, false},
        ParseCase{"UnitsInAnyCase", "HSL(30DEG, 100%, 50%)", kOrange, false},
        ParseCase{"NegativeHueWraps", "hsl(-330, 100%, 50%)", kOrange, false},
        ParseCase{"HueAbove360Wraps", "hsl(390 100% 50%)", kOrange, false},
        ParseCase{"HslNone", "hsl(none none 50%)", Rgb(128, 128, 128), false},
        ParseCase{"GreyHalfRoundsUp", "hsl(0, 0%, 50%)", Rgb(128, 128, 128), false},
        ParseCase{"SaturationClamped", "hsl(30, 150%, 50%)", kOrange, false},
        ParseCase{"LightnessClamped", "hsl(30, 100%, 120%)", Rgb(255, 255, 255), false},
        ParseCase{"Named", "rebeccapurple", Rgb(102, 51, 153), false},
        ParseCase{"NamedInAnyCase", "RebeccaPurple", Rgb(102, 51, 153), false},
        ParseCase{"NamedLongest", "lightgoldenrodyellow", Rgb(250, 250, 210), false},
        ParseCase{"NamedFirst", "aliceblue", Rgb(240, 248, 255), false},
        ParseCase{"NamedLast", "yellowgreen", Rgb(154, 205, 50), false},
        ParseCase{"NamedWithSemicolon", "grey;", Rgb(128, 128, 128), false}),
    RowName);

// A text that must give no colour. It holds no reason, since ParseCssColor returns just an
// optional; the reasons are checked through ReadCssColor with RefusalCase.
struct RefusedCase {
  const char* name;
  std::string text;
};

class NoCssColorText : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(NoCssColorText, ReadsAsNothing) {
  EXPECT_FALSE(ParseCssColor(GetParam().text).has_value()) << GetParam().text;
}

// Many rows are near misses of accepted texts. Six bare digits are read, but three or eight need
// the hash. One closing semicolon is allowed, two are not. With commas the channels must be all
// numbers or all percentages and none is refused, while the form with spaces takes both. 1e999
// does not fit a double; 1e308 does, but overflows once turns become degrees.
INSTANTIATE_TEST_SUITE_P(
    Texts, NoCssColorText,
    ::testing::Values(
        RefusedCase{"Empty", ""}, RefusedCase{"WhiteSpace", " \t\n"},
        RefusedCase{"SemicolonAlone", ";"}, RefusedCase{"TwoSemicolons", "#ff8000;;"},
        RefusedCase{"HashAlone", "#"}, RefusedCase{"HexTwoDigits", "#ff"},
        RefusedCase{"HexFiveDigits", "#ff800"}, RefusedCase{"HexSevenDigits", "#ff80000"},
        RefusedCase{"HexNineDigits", "#ff8000000"}, RefusedCase{"HexNonDigit", "#gg8000"},
        RefusedCase{"BareThreeDigits", "f80"}, RefusedCase{"BareEightDigits", "ff800080"},
        RefusedCase{"BareWithNonDigit", "ff800g"},
        RefusedCase{"NonBreakingSpace", "\xc2\xa0#ff8000"},
        RefusedCase{"TwoValues", "#ff8000 #ff8000"}, RefusedCase{"TwoValuesInRgb", "rgb(255, 128)"},
        RefusedCase{"FiveValues", "rgb(255, 128, 0, 1, 1)"},
        RefusedCase{"AlphaWithoutSlash", "rgb(255 128 0 0.5)"},
        RefusedCase{"TwoSlashes", "rgb(1 2 3 / 0.5 / 1)"},
        RefusedCase{"SlashFirst", "rgb(/ 1 2 3)"},
        RefusedCase{"CommasAndSpacesMixed", "rgb(255, 128 0)"},
        RefusedCase{"TrailingComma", "rgb(255, 128, 0,)"},
        RefusedCase{"EmptyArgument", "rgb(1,,2,3)"},
        RefusedCase{"NumbersAndPercentagesWithCommas", "rgb(255, 50%, 0)"},
        RefusedCase{"NoneWithCommas", "rgb(none, 0, 0)"},
        RefusedCase{"NoClosingParenthesis", "rgb(255, 128, 0"},
        RefusedCase{"TextAfterParenthesis", "rgb(1 2 3)x"},
        RefusedCase{"SpaceBeforeParenthesis", "rgb (255,128,0)"},
        RefusedCase{"NoParentheses", "rgb 255 128 0"}, RefusedCase{"LengthUnit", "rgb(255px 0 0)"},
        RefusedCase{"NumberAfterPercentage", "rgb(50%5 0 0)"},
        RefusedCase{"NumberBeyondDouble", "rgb(1e999 0 0)"},
        RefusedCase{"NestedFunction", "rgb(calc(1) 0 0)"}, RefusedCase{"SignAlone", "rgb(- 0 0)"},
        RefusedCase{"DotAlone", "rgb(. 0 0)"}, RefusedCase{"AlphaWithUnit", "rgb(0 0 0 / 10deg)"},
        RefusedCase{"HslNumbersWithCommas", "hsl(30, 100, 50)"},
        RefusedCase{"HueInPercent", "hsl(30%, 100%, 50%)"},
        RefusedCase{"UnknownAngleUnit", "hsl(30foo 100% 50%)"},
        RefusedCase{"AngleBeyondDouble", "hsl(1e308turn 100% 50%)"},
        RefusedCase{"UnknownFunction", "hsv(30 0% 0%)"}, RefusedCase{"Transparent", "transparent"},
        RefusedCase{"CurrentColor", "currentcolor"}, RefusedCase{"UnknownName", "notacolor"},
        RefusedCase{"TwoNames", "red blue"}, RefusedCase{"NameWithDigit", "red1"},
        RefusedCase{"Declaration", "color: red;"}),
    RowName);

// Checks the reader's named colours against a second table. The plain TEST can share its name with
// the parameterised suite, because googletest registers that one under its prefix, as
// Forms/CssColorText.
TEST(CssColorText, NamedColoursAgreeWithTheFactoryTable) {
  int compared = 0;
  for (const FactoryColor& factory : kFactoryColors) {
    // Factory names that the reader does not take are passed over, so the loop alone cannot tell a
    // missing CSS name from a name that CSS lacks; the count after it does.
    if (const std::optional<CssColor> color = ParseCssColor(factory.name)) {
      EXPECT_EQ(color->color, static_cast<ColorValue>(factory.color)) << factory.name;
      ++compared;
    }
  }
  // Without this the test would pass even if every name were refused. Adding, removing or renaming
  // a factory colour whose name the reader takes changes the number.
  EXPECT_EQ(compared, 53);
}

// Values as colorjs.io, by the editors of CSS Color 4, gives them after its CSS gamut mapping.
struct Level4Case {
  const char* name;
  std::string text;
  ColorValue color;
  // True where the colour lay outside sRGB and was moved into it. A wider space alone does not set
  // it: white in rec2020 is white in sRGB too and stays false.
  bool mapped;
  // Independent of the mapping: the row DisplayP3Alpha expects both flags at once.
  bool alphaDropped;
};

class CssColorLevel4Text : public ::testing::TestWithParam<Level4Case> {};

TEST_P(CssColorLevel4Text, ReadsAsTheColour) {
  const std::optional<CssColor> color = ParseCssColor(GetParam().text);
  ASSERT_TRUE(color.has_value()) << GetParam().text;
  // Compared as hex texts so that a failure shows both colours in CSS order. FormatCssHex ignores
  // the bits above the three channels, so this comparison does not cover them.
  EXPECT_EQ(FormatCssHex(color->color), FormatCssHex(GetParam().color));
  EXPECT_EQ(color->mapped, GetParam().mapped);
  EXPECT_EQ(color->alphaDropped, GetParam().alphaDropped);
}

// The hwb rows can be worked by hand. Hue 30 is 1, 0.5, 0; with 20% white and 10% black each
// channel is scaled by 0.7 and raised by 0.2, giving 0.9, 0.55, 0.2, or 230, 140, 51. Where white
// and black together pass 100% the result is the grey white / (white + black): 60 / 120 is 0.5,
// which rounds to 128.
INSTANTIATE_TEST_SUITE_P(
    Forms, CssColorLevel4Text,
    ::testing::Values(
        Level4Case{"HwbPercentages", "hwb(30 20% 10%)", Rgb(230, 140, 51), false, false},
        Level4Case{"HwbNumbersArePercent", "hwb(30 20 10)", Rgb(230, 140, 51), false, false},
        Level4Case{"HwbGreyWhereWhiteAndBlackReach100", "hwb(90 60% 60%)", Rgb(128, 128, 128),
                   false, false},
        Level4Case{"HwbClamped", "hwb(0 -10% 150%)", Rgb(0, 0, 0), false, false},
        Level4Case{"HwbAlpha", "hwb(200 0% 0% / 0.5)", Rgb(0, 170, 255), false, true},
        Level4Case{"Lab", "lab(50% 40 59.5)", Rgb(191, 87, 0), true, false},
        Level4Case{"LabPercentagesOfTheRange", "lab(50 40% -30%)", Rgb(176, 81, 184), false, false},
        Level4Case{"Lch", "lch(52.2345% 72.2 56.2)", Rgb(198, 93, 6), false, false},
        Level4Case{"LchFarOutside", "lch(50% 100% 30)", Rgb(248, 0, 71), true, false},
        Level4Case{"Oklab", "oklab(50% 0.1 -0.1)", Rgb(129, 69, 154), false, false},
        Level4Case{"Oklch", "oklch(62.8% 0.2577 29.23)", Rgb(255, 0, 0), false, false},
        Level4Case{"OklchOutside", "oklch(0.7 0.4 150)", Rgb(0, 194, 72), true, false},
        Level4Case{"OklchLightnessAtOneIsWhite", "oklch(100% 0.4 30)", Rgb(255, 255, 255), true,
                   false},
        Level4Case{"OklchLightnessAtZeroIsBlack", "oklch(0% 0.4 30)", Rgb(0, 0, 0), true, false},
        Level4Case{"OklchAlpha", "oklch(70% 0.15 200 / 50%)", Rgb(0, 183, 192), true, true},
        Level4Case{"Srgb", "color(srgb 0.5 0.5 0.5)", Rgb(128, 128, 128), false, false},
        Level4Case{"SrgbOutside", "color(srgb 1.2 -0.1 0.5)", Rgb(255, 103, 141), true, false},
        Level4Case{"SrgbLinearWithNone", "color(srgb-linear 0.5 none 0.2)", Rgb(188, 0, 124), false,
                   false},
        // Clipping would give #ff0000; the mapping keeps the hue.
        Level4Case{"DisplayP3Red", "color(display-p3 1 0 0)", Rgb(255, 11, 12), true, false},
        Level4Case{"DisplayP3Alpha", "color(display-p3 0.2 0.8 0.4 / 0.3)", Rgb(0, 205, 97), true,
                   true},
        Level4Case{"A98Rgb", "color(a98-rgb 1 0 0)", Rgb(255, 90, 72), true, false},
        Level4Case{"ProphotoRgb", "color(prophoto-rgb 0.5 0.4 0.3)", Rgb(171, 115, 90), false,
                   false},
        // With the gamma 2.4 of BT.1886; the older transfer function of BT.2020 gives #a3533d.
        Level4Case{"Rec2020", "color(rec2020 0.5 0.3 0.2)", Rgb(144, 56, 32), false, false},
        Level4Case{"XyzIsD65", "color(xyz 0.2 0.3 0.4)", Rgb(0, 167, 164), true, false},
        Level4Case{"XyzD50", "color(xyz-d50 0.2 0.3 0.4)", Rgb(0, 168, 188), true, false},
        Level4Case{"WhiteOfAWiderSpaceIsNotMapped", "color(rec2020 1 1 1)", Rgb(255, 255, 255),
                   false, false},
        Level4Case{"NamesInAnyCase", "COLOR(Display-P3 1 0 0)", Rgb(255, 11, 12), true, false}),
    RowName);

// Texts that CSS Color 4 makes the same colour, each read against its plain form.
struct SameColourCase {
  // A pair of texts instead of a text and a number. An error that changes both alike passes here,
  // so the absolute values rest on the other tables.
  const char* name;
  std::string text;
  // The same colour with the clamping, percentage, unit or keyword already worked out, so that a
  // row isolates one rule of the reader.
  std::string plain;
};

class CssColorSameColour : public ::testing::TestWithParam<SameColourCase> {};

TEST_P(CssColorSameColour, ReadsAsItsPlainForm) {
  const std::optional<CssColor> color = ParseCssColor(GetParam().text);
  const std::optional<CssColor> plain = ParseCssColor(GetParam().plain);
  // Both texts must be read before they are compared; otherwise two refusals could look like
  // agreement, and the lines below would dereference empty optionals.
  ASSERT_TRUE(color.has_value()) << GetParam().text;
  ASSERT_TRUE(plain.has_value()) << GetParam().plain;
  EXPECT_EQ(FormatCssHex(color->color), FormatCssHex(plain->color));
  // The flag has to agree as well: two texts could end at the same sRGB colour although one was
  // mapped and the other was not.
  EXPECT_EQ(color->mapped, plain->mapped);
}

// The percentages show the range of each space: 50% of lch chroma is 75, so 100% is 150; 25% on an
// oklab axis is 0.1 and 50% of oklch chroma is 0.2, so 100% is 0.4 in both. A quarter turn and 100
// gradians are both 90 degrees. The huge hue and the huge lab coordinates are still finite
// doubles, so they must give a colour and not a refusal.
INSTANTIATE_TEST_SUITE_P(
    Texts, CssColorSameColour,
    ::testing::Values(
        SameColourCase{"LabLightnessClampedBelow", "lab(-10% 20 0)", "lab(0 20 0)"},
        SameColourCase{"LabLightnessClampedAbove", "lab(120 0 0)", "lab(100 0 0)"},
        SameColourCase{"LchChromaClampedAtZero", "lch(50% -10 30)", "lch(50 0 30)"},
        SameColourCase{"LchChromaPercentage", "lch(50% 50% 30)", "lch(50 75 30)"},
        SameColourCase{"OklabPercentages", "oklab(50% 25% -25%)", "oklab(0.5 0.1 -0.1)"},
        SameColourCase{"OklchLightnessClamped", "oklch(120% 0.1 30)", "oklch(1 0.1 30)"},
        SameColourCase{"OklchChromaPercentage", "oklch(60% 50% 30)", "oklch(0.6 0.2 30)"},
        SameColourCase{"HueInTurns", "lch(50% 30 0.25turn)", "lch(50% 30 90)"},
        SameColourCase{"HueInGradians", "lch(50% 30 100grad)", "lch(50% 30 90)"},
        SameColourCase{"HueInRadians", "oklch(60% 0.1 3.14159265358979rad)", "oklch(60% 0.1 180)"},
        SameColourCase{"HueWraps", "oklch(60% 0.1 390)", "oklch(60% 0.1 30)"},
        SameColourCase{"NegativeHue", "oklch(60% 0.1 -30deg)", "oklch(60% 0.1 330)"},
        SameColourCase{"HugeHueWraps", "oklch(60% 0.1 1e308)", "oklch(60% 0.1 296)"},
        SameColourCase{"NoneIsZero", "lch(none 40 none)", "lch(0 40 0)"},
        SameColourCase{"ColorPercentages", "color(display-p3 100% 50% 0%)",
                       "color(display-p3 1 0.5 0)"},
        SameColourCase{"XyzD65Spelled", "color(xyz-d65 0.2 0.3 0.4)", "color(xyz 0.2 0.3 0.4)"},
        SameColourCase{"HwbNone", "hwb(none none 100%)", "hwb(0 0% 100%)"},
        SameColourCase{"HugeCoordinatesAreBounded", "lab(50 1e300 -1e300)",
                       "lab(50 1000000 -1000000)"},
        SameColourCase{"SrgbEqualsRgb", "color(srgb 1 0.5 0)", "rgb(255 128 0)"}),
    RowName);

// A refused text with the reason that ReadCssColor reports for it.
struct RefusalCase {
  const char* name;
  std::string text;
  CssColorRefusal refusal;
  // The keyword in its CSS spelling, whatever the case of the input: " currentColor;" gives
  // "currentcolor" and "canvastext" gives "CanvasText". It is empty where the refusal is
  // NotAColor.
  std::string keyword;
};

class CssColorRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CssColorRefusals, SayWhy) {
  const CssColorReading reading = ReadCssColor(GetParam().text);
  // Nothing below dereferences the colour, so a non-fatal check is enough, and one run shows every
  // field that is wrong.
  EXPECT_FALSE(reading.color.has_value());
  EXPECT_EQ(reading.refusal, GetParam().refusal);
  EXPECT_EQ(reading.keyword, GetParam().keyword);
}

// A keyword has a reason of its own when it is the whole text; inside rgb() it is simply not a
// colour. The lab, hwb and color() forms take no commas, unlike rgb and hsl, and color() needs
// white space after the name of its space and exactly three channels before any alpha.
INSTANTIATE_TEST_SUITE_P(
    Texts, CssColorRefusals,
    ::testing::Values(
        RefusalCase{"Transparent", "transparent", CssColorRefusal::NoColorOfItsOwn, "transparent"},
        RefusalCase{"CurrentColorInAnyCase", " currentColor;", CssColorRefusal::NoColorOfItsOwn,
                    "currentcolor"},
        RefusalCase{"SystemColorAsCssSpellsIt", "canvastext", CssColorRefusal::SystemColor,
                    "CanvasText"},
        RefusalCase{"DeprecatedSystemColor", "ButtonFace", CssColorRefusal::SystemColor,
                    "ButtonFace"},
        RefusalCase{"KeywordInsideAFunction", "rgb(transparent)", CssColorRefusal::NotAColor, ""},
        RefusalCase{"CommasInLab", "lab(50, 20, 30)", CssColorRefusal::NotAColor, ""},
        RefusalCase{"CommasInHwb", "hwb(30, 20%, 10%)", CssColorRefusal::NotAColor, ""},
        RefusalCase{"CommasInColor", "color(srgb, 1, 0, 0)", CssColorRefusal::NotAColor, ""},
        RefusalCase{"UnknownSpace", "color(hsl 1 0 0)", CssColorRefusal::NotAColor, ""},
        RefusalCase{"SpaceWithoutChannels", "color(srgb)", CssColorRefusal::NotAColor, ""},
        RefusalCase{"TwoChannels", "color(srgb 1 0)", CssColorRefusal::NotAColor, ""},
        RefusalCase{"FourChannels", "color(srgb 1 0 0 0)", CssColorRefusal::NotAColor, ""},
        RefusalCase{"AngleAsLightness", "lab(50deg 0 0)", CssColorRefusal::NotAColor, ""},
        RefusalCase{"HueAsPercentage", "lch(50% 30 30%)", CssColorRefusal::NotAColor, ""},
        RefusalCase{"HwbHueAsPercentage", "hwb(30% 0% 0%)", CssColorRefusal::NotAColor, ""},
        RefusalCase{"LengthInOklch", "oklch(50% 0.1 30px)", CssColorRefusal::NotAColor, ""},
        RefusalCase{"AngleInColor", "color(srgb 1deg 0 0)", CssColorRefusal::NotAColor, ""},
        RefusalCase{"NoSpaceAfterTheSpaceName", "color(srgb/1 0 0)", CssColorRefusal::NotAColor,
                    ""},
        RefusalCase{"NoColour", "hello", CssColorRefusal::NotAColor, ""}),
    RowName);

// One colour with its three written forms, compared character by character, so spacing, letter
// case and the number of decimals are all fixed.
struct FormatCase {
  const char* name;
  ColorValue color;
  const char* hex;
  const char* rgb;
  const char* hsl;
};

class CssColorFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(CssColorFormats, WriteTheColour) {
  EXPECT_EQ(FormatCssHex(GetParam().color), GetParam().hex);
  EXPECT_EQ(FormatCssRgb(GetParam().color), GetParam().rgb);
  EXPECT_EQ(FormatCssHsl(GetParam().color), GetParam().hsl);
}

// The hsl texts keep a decimal where the colour needs it. For #123456 the exact values are 210,
// 65.38% and 20.39%: saturation 65% still gives the colour, but lightness 20% would make blue 84
// instead of 86, so 20.4% is written. For #ff0001 the hue is 359.76; rounded to 360 it would be
// pure red. The value -1 has all bits set, so its low 24 bits are white.
INSTANTIATE_TEST_SUITE_P(
    Colours, CssColorFormats,
    ::testing::Values(
        FormatCase{"Black", Rgb(0, 0, 0), "#000000", "rgb(0, 0, 0)", "hsl(0, 0%, 0%)"},
        FormatCase{"White", Rgb(255, 255, 255), "#ffffff", "rgb(255, 255, 255)",
                   "hsl(0, 0%, 100%)"},
        // The hue is 30.12 and rounds to 30, which still gives green 128.
        FormatCase{"Orange", kOrange, "#ff8000", "rgb(255, 128, 0)", "hsl(30, 100%, 50%)"},
        FormatCase{"Azure", Rgb(0, 128, 255), "#0080ff", "rgb(0, 128, 255)", "hsl(210, 100%, 50%)"},
        // 50% gives 127.5, which a browser rounds up.
        FormatCase{"GreyAtTheHalf", Rgb(128, 128, 128), "#808080", "rgb(128, 128, 128)",
                   "hsl(0, 0%, 50%)"},
        FormatCase{"GreyBelowTheHalf", Rgb(127, 127, 127), "#7f7f7f", "rgb(127, 127, 127)",
                   "hsl(0, 0%, 49.8%)"},
        FormatCase{"OnlyTheHueNeedsADecimal", Rgb(255, 0, 1), "#ff0001", "rgb(255, 0, 1)",
                   "hsl(359.8, 100%, 50%)"},
        FormatCase{"TheLightnessNeedsADecimal", Rgb(18, 52, 86), "#123456", "rgb(18, 52, 86)",
                   "hsl(210, 65%, 20.4%)"},
        FormatCase{"HighBitsIgnored", static_cast<ColorValue>(0x7F0080FF), "#ff8000",
                   "rgb(255, 128, 0)", "hsl(30, 100%, 50%)"},
        FormatCase{"NegativeValue", -1, "#ffffff", "rgb(255, 255, 255)", "hsl(0, 0%, 100%)"}),
    RowName);

// Sixteen million formats and reads take a few seconds. Unoptimised and instrumented, the
// sanitizer build would take minutes: it checks every 31st colour, which still meets every value
// of each channel.
#ifdef LUMEN_SANITIZED_BUILD
constexpr ColorValue kColorStep = 31;
#else
// Every one of the 16,777,216 colours. A step must be positive, and an even one would leave out
// values of red, the lowest byte: with 32, red would take just the multiples of 32.
constexpr ColorValue kColorStep = 1;
#endif

// Exhaustive because the writer shortens its numbers, and whether a shortened text still rounds to
// the same three channels depends on the colour.
TEST(CssColorFormats, HslReadsBackAsTheSameColourForEveryColour) {
  int failures = 0;
  // The limit of ten keeps a broken writer from flooding the log with millions of failures.
  for (ColorValue color = 0; color <= 0xFFFFFF && failures < 10; color += kColorStep) {
    const std::string text = FormatCssHsl(color);
    const std::optional<CssColor> back = ParseCssColor(text);
    // The test for an empty optional comes first, so a text that the reader refuses counts as a
    // failure and is not dereferenced.
    if (!back || back->color != color) {
      ADD_FAILURE() << FormatCssHex(color) << " is written as " << text;
      ++failures;
    }
  }
}

TEST(CssColorFormats, HexAndRgbReadBack) {
  // Rgb(1, 2, 3) needs leading zeros, as "#010203", and would expose swapped channels; Rgb(171,
  // 205, 239) is "#abcdef" and covers the hex letters.
  for (const ColorValue color :
       {Rgb(0, 0, 0), Rgb(1, 2, 3), kOrange, Rgb(171, 205, 239), Rgb(255, 255, 255)}) {
    EXPECT_EQ(ParseCssColor(FormatCssHex(color))->color, color);
    EXPECT_EQ(ParseCssColor(FormatCssRgb(color))->color, color);
  }
}

struct OklchCase {
  const char* name;
  ColorValue color;
  const char* oklch;
};

class CssOklchFormat : public ::testing::TestWithParam<OklchCase> {};

TEST_P(CssOklchFormat, WritesTheColour) {
  EXPECT_EQ(FormatCssOklch(GetParam().color), GetParam().oklch);
}

// Red's text is also a row of the reading table above, which ties writer and reader to the same
// numbers. Greys are written with chroma 0 and hue 0, since a colour without chroma has no hue;
// rounding noise in the conversion must not show up there.
INSTANTIATE_TEST_SUITE_P(
    Colours, CssOklchFormat,
    ::testing::Values(OklchCase{"Red", Rgb(255, 0, 0), "oklch(62.8% 0.2577 29.23)"},
                      OklchCase{"Azure", Rgb(0, 128, 255), "oklch(61.52% 0.21 256)"},
                      OklchCase{"White", Rgb(255, 255, 255), "oklch(100% 0 0)"},
                      OklchCase{"Black", Rgb(0, 0, 0), "oklch(0% 0 0)"},
                      OklchCase{"GreyHasHueZero", Rgb(127, 127, 127), "oklch(59.6% 0 0)"},
                      OklchCase{"HighBitsIgnored", static_cast<ColorValue>(0x7F0000FF),
                                "oklch(62.8% 0.2577 29.23)"}),
    RowName);

// Formats and reads in the round trips: every 499th colour (a prime, so that every value of each
// channel comes up), fewer in the unoptimised, instrumented sanitizer build; then the edges.
#ifdef LUMEN_SANITIZED_BUILD
constexpr ColorValue kOklchColorStep = 4093;
#else
// From 0 to 0xFFFFFF this makes 33,622 colours.
constexpr ColorValue kOklchColorStep = 499;
#endif

// Collects the sample for the round trip. Some colours occur twice, black for one, from the steps
// and from the greys; that costs a repeated check and nothing else.
std::vector<ColorValue> OklchSampleColours() {
  std::vector<ColorValue> colors;
  for (ColorValue color = 0; color <= 0xFFFFFF; color += kOklchColorStep)
    colors.push_back(color);
  // All 256 greys, where the hue is undefined. The steps above meet few of them.
  for (int v = 0; v < 256; ++v)
    colors.push_back(Rgb(v, v, v));
  // Corners of the sRGB cube and colours next to black and white. At the border of the gamut a
  // slightly rounded number can fall outside sRGB, and the reader would then report the text as
  // mapped.
  for (const ColorValue edge :
       {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 255, 0), Rgb(0, 255, 255),
        Rgb(255, 0, 255), Rgb(1, 0, 0), Rgb(0, 0, 1), Rgb(254, 255, 255), Rgb(255, 255, 254)}) {
    colors.push_back(edge);
  }
  return colors;
}

// The numbers of an "oklch(L% C H)" text, each as its text.
std::vector<std::string> OklchNumbers(const std::string& text) {
  // Expects a text with an opening parenthesis and the closing one as its last character, as the
  // writer gives it.
  const std::size_t open = text.find('(');
  // Leaves out both parentheses. "oklch(62.8% 0.2577 29.23)" has 25 characters and the parenthesis
  // at 5, so 18 are taken from position 6.
  std::string inside = text.substr(open + 1, text.size() - open - 2);
  std::vector<std::string> numbers;
  std::size_t at = 0;
  while (at < inside.size()) {
    // After the last number find returns npos, which the minimum turns into the end of the text.
    const std::size_t end = std::min(inside.find(' ', at), inside.size());
    std::string number = inside.substr(at, end - at);
    // The percent sign of the lightness is dropped so that each entry is a bare number; the caller
    // puts it back. The check for an empty entry guards back().
    if (!number.empty() && number.back() == '%')
      number.pop_back();
    numbers.push_back(number);
    // Steps over the space. After the last number this lies one past the size, which ends the
    // loop.
    at = end + 1;
  }
  return numbers;
}

// `exact` with one decimal fewer than `written` has, rounded as the writer rounds.
std::string WithOneDecimalFewer(double exact, const std::string& written) {
  // Counts the characters after the point: "0.2577" has 6 with the point at 1, so 4 decimals, and
  // 3 will be written. The text must contain a point, which the caller checks first.
  const int decimals = static_cast<int>(written.size() - written.find('.') - 1);
  char text[32];
  // Fixed notation keeps an exponent out of the text. With one decimal written the precision is 0,
  // and to_chars then writes no point at all.
  const auto end =
      std::to_chars(text, text + sizeof text, exact, std::chars_format::fixed, decimals - 1).ptr;
  // to_chars adds no terminating zero, so the string is built from the range up to the returned
  // end.
  return std::string(text, end);
}

// Checks two things for each sampled colour: the text reads back as the same colour without gamut
// mapping, and no single number in it could lose a decimal.
TEST(CssOklchFormat, ReadsBackAsTheSameColourWithTheFewestDecimals) {
  int failures = 0;
  for (const ColorValue color : OklchSampleColours()) {
    // Checked once per colour, so the count can pass ten by the failures of the last colour.
    if (failures >= 10)
      break;
    const std::string text = FormatCssOklch(color);
    const std::optional<CssColor> back = ParseCssColor(text);
    // A mapped result fails even when the colour is right, because the written text must itself
    // lie inside sRGB.
    if (!back || back->color != color || back->mapped) {
      ADD_FAILURE() << FormatCssHex(color) << " is written as " << text;
      ++failures;
      // A text that does not read back says nothing about its decimals, so the second check is
      // skipped for it.
      continue;
    }
    // No number, rounded from the exact value with a decimal fewer, still gives the colour: the
    // text has the fewest decimals.
    const std::vector<std::string> numbers = OklchNumbers(text);
    // Fatal, as the loop below indexes three numbers.
    ASSERT_EQ(numbers.size(), 3u) << text;
    // The shorter numbers are rounded from the exact coordinates and not from the written text, to
    // avoid rounding twice: 0.2446 written as 0.245 would then become 0.25, while its true
    // two-decimal form is 0.24.
    ColorCoords exact =
        FromXyzD65(CssColorSpace::Oklch, ToXyzD65(CssColorSpace::Srgb, SrgbOfColor(color)));
    // The coordinates hold lightness from 0 to 1 and the text holds a percentage: 0.628 becomes
    // 62.8. Chroma and hue have the same scale in both.
    exact[0] *= 100;
    for (std::size_t i = 0; i < 3; ++i) {
      // A whole number has no decimal to lose.
      if (numbers[i].find('.') == std::string::npos)
        continue;
      // A fresh copy each time, so that one number is shortened while the other two stay as
      // written. Shortening two together is not tried.
      std::vector<std::string> shorter = numbers;
      shorter[i] = WithOneDecimalFewer(exact[i], numbers[i]);
      const std::string shorterText =
          "oklch(" + shorter[0] + "% " + shorter[1] + " " + shorter[2] + ")";
      const std::optional<CssColor> other = ParseCssColor(shorterText);
      // A shorter text counts against the writer when it gives the colour without mapping; one
      // that reaches it through mapping would not have been allowed as output either.
      if (other && other->color == color && !other->mapped) {
        ADD_FAILURE() << FormatCssHex(color) << " is written as " << text << ", but " << shorterText
                      << " gives it too";
        ++failures;
      }
    }
  }
}

}  // namespace
}  // namespace velmora
