// CSS colour texts: the forms the reader takes and the texts it refuses, the three written forms,
// and hsl's round trip through the reader for every colour.
#include "colortable/css_color.h"

#include <gtest/gtest.h>

#include <string>

#include "colortable/factory_colors.h"
#include "support/named_rows.h"

namespace velmora {
namespace {

using lumen_test::PrintTo;
using lumen_test::RowName;

constexpr ColorValue Rgb(int red, int green, int blue) {
  return red | green << 8 | blue << 16;
}

constexpr ColorValue kOrange = Rgb(255, 128, 0);
constexpr ColorValue kCyan = Rgb(0, 255, 255);

struct ParseCase {
  const char* name;
  std::string text;
  ColorValue color;
  bool alphaDropped;
};

class CssColorText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CssColorText, ReadsAsTheColour) {
  const std::optional<CssColor> color = ParseCssColor(GetParam().text);
  ASSERT_TRUE(color.has_value()) << GetParam().text;
  EXPECT_EQ(color->color, GetParam().color) << std::hex << color->color;
  EXPECT_EQ(color->alphaDropped, GetParam().alphaDropped);
}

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

struct RefusedCase {
  const char* name;
  std::string text;
};

class NoCssColorText : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(NoCssColorText, ReadsAsNothing) {
  EXPECT_FALSE(ParseCssColor(GetParam().text).has_value()) << GetParam().text;
}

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

TEST(CssColorText, NamedColoursAgreeWithTheFactoryTable) {
  int compared = 0;
  for (const FactoryColor& factory : kFactoryColors) {
    if (const std::optional<CssColor> color = ParseCssColor(factory.name)) {
      EXPECT_EQ(color->color, static_cast<ColorValue>(factory.color)) << factory.name;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 53);
}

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
constexpr ColorValue kColorStep = 1;
#endif

TEST(CssColorFormats, HslReadsBackAsTheSameColourForEveryColour) {
  int failures = 0;
  for (ColorValue color = 0; color <= 0xFFFFFF && failures < 10; color += kColorStep) {
    const std::string text = FormatCssHsl(color);
    const std::optional<CssColor> back = ParseCssColor(text);
    if (!back || back->color != color) {
      ADD_FAILURE() << FormatCssHex(color) << " is written as " << text;
      ++failures;
    }
  }
}

TEST(CssColorFormats, HexAndRgbReadBack) {
  for (const ColorValue color :
       {Rgb(0, 0, 0), Rgb(1, 2, 3), kOrange, Rgb(171, 205, 239), Rgb(255, 255, 255)}) {
    EXPECT_EQ(ParseCssColor(FormatCssHex(color))->color, color);
    EXPECT_EQ(ParseCssColor(FormatCssRgb(color))->color, color);
  }
}

}  // namespace
}  // namespace velmora
