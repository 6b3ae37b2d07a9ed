/*
 * Pins down the text forms of colours and of colour names with value-parameterized tests. Tables
 * of cases feed the TEST_P bodies, and a case's name becomes the end of its test's name.
 * Formatting and parsing are checked apart, on values in memory, because they are not inverses
 * over the whole range. The name test goes through a real file: it writes a small table to a
 * temporary folder, then reads it back or checks that nothing was left there. The cases share no
 * state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "colortable/color_table_file.h"
#include "markup/markup_document.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using namespace std::string_literals;
using lumen_test::TempFolder;

// The limits come from std::int32_t because long has 64 bits on some platforms, while the expected
// results are those of a 32-bit one.
constexpr ColorValue kLongMax = std::numeric_limits<std::int32_t>::max();
constexpr ColorValue kLongMin = std::numeric_limits<std::int32_t>::min();

// GoogleTest accepts only letters, digits and underscores in `name`, which must also be unique
// within its suite.
struct FormatCase {
  const char* name;
  ColorValue color;
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type.
void PrintTo(const FormatCase& row, std::ostream* out) {
  *out << row.name;
}

class FormatColorText : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatColorText, IsSixDigitLowercaseHexAtLeast) {
  EXPECT_EQ(FormatColor(GetParam().color), GetParam().text);
}

// Six digits are a minimum, not a cut: 0xfff is padded to 000fff, while 0x1000000 keeps its seven
// digits. Negative values appear as their 32-bit two's complement, so -1 gives ffffffff, a text
// that ParseColor does not turn back into -1.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatColorText,
    ::testing::Values(FormatCase{"Black", 0, "000000"}, FormatCase{"Orange", 0x0080ff, "0080ff"},
                      FormatCase{"SmallValuePadded", 0xfff, "000fff"},
                      FormatCase{"White", 0xffffff, "ffffff"},
                      FormatCase{"HighBitsWithAllDigits", 0x1000000, "1000000"},
                      FormatCase{"LargestPositive", kLongMax, "7fffffff"},
                      FormatCase{"MinusOneAsUnsigned", -1, "ffffffff"},
                      FormatCase{"MostNegativeAsUnsigned", kLongMin, "80000000"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ParseCase {
  const char* name;
  // A std::string, since a case may hold a zero byte that would end a C string.
  std::string text;
  ColorValue color;
};

void PrintTo(const ParseCase& row, std::ostream* out) {
  *out << row.name;
}

class ParseColorText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseColorText, FollowsStrtolOnA32BitLong) {
  EXPECT_EQ(ParseColor(GetParam().text), GetParam().color);
}

// Values out of range are clamped, not wrapped: ffffffff gives kLongMax, while -80000000 is
// exactly kLongMin and -80000001 is held there. Two literals are split on purpose: a \x escape
// swallows every hex digit after it, so \xa0 would absorb 1f, and \0 followed by 2 would be one
// octal escape. The s suffix covers the joined literal and keeps its three bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseColorText,
    ::testing::Values(
        ParseCase{"Empty", "", 0}, ParseCase{"Lowercase", "ff8000", 0xff8000},
        ParseCase{"Uppercase", "FF8000", 0xff8000}, ParseCase{"MixedCase", "aBcDeF", 0xabcdef},
        ParseCase{"HexPrefix", "0x00ff", 0xff}, ParseCase{"UpperHexPrefix", "0X1A", 0x1a},
        ParseCase{"NoDigits", "zz", 0}, ParseCase{"StopsAtTheFirstOtherCharacter", "12g4", 0x12},
        ParseCase{"TrailingSpace", "ff ", 0xff},
        ParseCase{"LeadingCWhitespace", " \t\n\v\f\r1f", 0x1f},
        ParseCase{"NonBreakingSpaceIsNoWhitespace",
                  "\xa0"
                  "1f",
                  0},
        ParseCase{"PlusSign", "+10", 0x10}, ParseCase{"MinusSign", "-1", -1},
        ParseCase{"MinusBeforePrefix", "-0x10", -0x10}, ParseCase{"MinusZero", "-0", 0},
        ParseCase{"TwoSigns", "+-5", 0}, ParseCase{"SpaceAfterSign", "- 5", 0},
        ParseCase{"PrefixAlone", "0x", 0}, ParseCase{"PrefixBeforeNonDigit", "0xg1", 0},
        ParseCase{"PrefixBeforeSpace", "0x 1", 0}, ParseCase{"SignAfterPrefix", "0x-5", 0},
        ParseCase{"SecondPrefixStops", "0x0x5", 0},
        ParseCase{"ZeroThenXWithoutDigitAfterSign", "-0xz", 0},
        ParseCase{"ZeroByteStops",
                  "1\0"
                  "2"s,
                  1},
        ParseCase{"LeadingZerosDoNotOverflow", std::string(40, '0') + "ff", 0xff},
        ParseCase{"LargestPositive", "7fffffff", kLongMax},
        ParseCase{"JustAboveTheRange", "80000000", kLongMax},
        ParseCase{"AllBitsSet", "ffffffff", kLongMax},
        ParseCase{"NineDigits", "100000000", kLongMax},
        ParseCase{"FarAboveTheRange", std::string(1000, 'f'), kLongMax},
        ParseCase{"MostNegative", "-80000000", kLongMin},
        ParseCase{"JustBelowTheRange", "-80000001", kLongMin},
        ParseCase{"FarBelowTheRange", "-" + std::string(1000, 'F'), kLongMin}),
    [](const auto& info) { return std::string(info.param.name); });

struct NameCase {
  const char* name;
  std::string colorName;
  // Expected of both the check of the name alone and the writing of a table that holds it.
  bool storable;
};

void PrintTo(const NameCase& row, std::ostream* out) {
  *out << row.name;
}

class StorableName : public ::testing::TestWithParam<NameCase> {};

// A table is written exactly when the format can hold its names, and then it reads back equal.
TEST_P(StorableName, IsWrittenOnlyWhenItReadsBackEqual) {
  EXPECT_EQ(CanWriteMarkupText(GetParam().colorName), GetParam().storable);
  TempFolder folder;
  // The second entry shows that the tested name does not disturb what follows it in the file.
  const ColorTable table{{GetParam().colorName, 0x123456}, {"next", 1}};
  EXPECT_EQ(WriteColorTableFile(folder / "t.xml", table), GetParam().storable);
  if (GetParam().storable) {
    ColorTable back;
    // An ASSERT, as comparing `back` means nothing once the reading has failed.
    ASSERT_EQ(ReadColorTableFile(folder / "t.xml", back), ReadColorTableResult::Read);
    EXPECT_EQ(back, table);
  } else {
    // A refused write must leave no file behind, not even an empty one.
    EXPECT_TRUE(folder.Names().empty());
  }
}

// A quote needs a backslash before it: \" passes, but in \"" the second quote stands bare. A
// backslash may stand inside a name but not end it, and a zero byte is refused anywhere. Line ends
// must come back byte for byte, and \xff shows that names need not be valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Names, StorableName,
    ::testing::Values(NameCase{"Empty", "", true}, NameCase{"Plain", "gray(dark)", true},
                      NameCase{"MarkupCharacters", "a <b> & 'c' = d/>", true},
                      NameCase{"EscapedQuotes", "say \\\"hi\\\"", true},
                      NameCase{"OnlyAnEscapedQuote", "\\\"", true},
                      NameCase{"InnerBackslash", "back\\slash", true},
                      NameCase{"LineEnds", "a\nb\r\nc\rd\r", true},
                      NameCase{"BytesAboveAscii", "\xe9\x81\x93\xff", true},
                      NameCase{"LeadingQuote", "\"x", false}, NameCase{"InnerQuote", "a\"b", false},
                      NameCase{"QuoteAfterEscapedQuote", "\\\"\"", false},
                      NameCase{"FinalBackslash", "a\\", false},
                      NameCase{"OnlyABackslash", "\\", false}, NameCase{"ZeroByte", "a\0b"s, false},
                      NameCase{"ZeroByteAfterABackslash", "a\\\0b"s, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
