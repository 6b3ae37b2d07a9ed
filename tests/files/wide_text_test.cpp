/*
 * Checks the conversion between UTF-8 and UTF-16 with two tables of cases. The pairs in the first
 * must convert exactly in both directions, including surrogates without a partner. The second goes
 * from UTF-8 to UTF-16 alone, because different bad bytes become the same U+FFFD and cannot be
 * turned back.
 */
#include "files/wide_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace lumen {
namespace {

struct RoundTripCase {
  const char* name;
  friend void PrintTo(const RoundTripCase& row, std::ostream* out) { *out << row.name; }
  std::string utf8;
  std::u16string utf16;
};

class WideTextRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(WideTextRoundTrip, ConvertsBothWaysExactly) {
  EXPECT_EQ(Utf16FromUtf8(GetParam().utf8), GetParam().utf16);
  EXPECT_EQ(Utf8FromUtf16(GetParam().utf16), GetParam().utf8);
}

// An unpaired surrogate is written as the three bytes its value would take: D800 becomes ED A0 80.
// The emoji U+1F3A8 becomes the pair D83C DFA8. NulInside passes its length of 3, since a string
// built from the bare literal would end at the null.
INSTANTIATE_TEST_SUITE_P(
    Names, WideTextRoundTrip,
    ::testing::Values(
        RoundTripCase{"Empty", "", u""},
        RoundTripCase{"Ascii", "C:\\site\\a.css", u"C:\\site\\a.css"},
        RoundTripCase{"Latin", "caf\xC3\xA9", u"caf\u00E9"},
        RoundTripCase{"Cyrillic", "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB", u"\u0424\u0430\u0439\u043B"},
        RoundTripCase{"Cjk", "\xE7\xAB\x99\xE7\x82\xB9", u"\u7AD9\u70B9"},
        RoundTripCase{"EmojiAsSurrogatePair", "\xF0\x9F\x8E\xA8", u"\U0001F3A8"},
        RoundTripCase{"LastCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        RoundTripCase{"UnpairedHighSurrogate", "a\xED\xA0\x80z",
                      std::u16string{u'a', 0xD800, u'z'}},
        RoundTripCase{"UnpairedLowSurrogateAtEnd", "\xED\xBF\xBF", std::u16string{0xDFFF}},
        RoundTripCase{"NulInside", std::string("a\0b", 3), std::u16string(u"a\0b", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

struct InvalidCase {
  const char* name;
  friend void PrintTo(const InvalidCase& row, std::ostream* out) { *out << row.name; }
  std::string utf8;
  std::u16string utf16;
};

class WideTextInvalid : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(WideTextInvalid, EachBadByteBecomesAReplacementCharacter) {
  EXPECT_EQ(Utf16FromUtf8(GetParam().utf8), GetParam().utf16);
}

// Bytes are replaced singly, not once per broken sequence: E7 AB at the end gives two U+FFFD, and
// F4 90 80 80 gives four. The valid "a" after an interrupted sequence survives. Its literal is
// split because "\xABa" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Bytes, WideTextInvalid,
    ::testing::Values(InvalidCase{"LatinOneByte", "caf\xE9", u"caf\uFFFD"},
                      InvalidCase{"LoneContinuation", "\x80x", u"\uFFFDx"},
                      InvalidCase{"CutShortAtTheEnd", "a\xE7\xAB", u"a\uFFFD\uFFFD"},
                      InvalidCase{"Overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
                      InvalidCase{"OverlongThreeBytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
                      InvalidCase{"BeyondTheLastCodePoint", "\xF4\x90\x80\x80",
                                  u"\uFFFD\uFFFD\uFFFD\uFFFD"},
                      InvalidCase{"InterruptedSequence",
                                  "\xE7\xAB"
                                  "a",
                                  u"\uFFFD\uFFFDa"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumen
