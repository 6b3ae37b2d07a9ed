#include "cssmerge/css_tokens.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quorlin {
namespace {

// The stops of a whole scan, each as its byte and its bytes ("u:url(a)"), then what the end left
// open as "end:CLOSER".
std::vector<std::string> StopsOf(std::string_view text) {
  CssScanner scanner(text);
  std::vector<std::string> stops;
  for (std::size_t pos = 0;;) {
    const CssStop stop = scanner.Next(pos);
    if (stop.byte == '\0') {
      stops.push_back("end:" + std::string(scanner.OpenAtEnd()));
      return stops;
    }
    EXPECT_GT(stop.end, pos) << "a scan moves on";
    stops.push_back(std::string(1, stop.byte) + ":" +
                    std::string(text.substr(stop.position, stop.end - stop.position)));
    pos = stop.end;
  }
}

struct ScanCase {
  const char* name;
  friend void PrintTo(const ScanCase& row, std::ostream* out) { *out << row.name; }
  std::string text;
  std::vector<std::string> stops;
};

class CssScannerTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(CssScannerTest, StopsAtStructureOutsideCommentsStringsAndEscapes) {
  EXPECT_EQ(StopsOf(GetParam().text), GetParam().stops);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CssScannerTest,
    ::testing::Values(
        ScanCase{
            "Brackets", "a{b:c(d[e]);}", {"{:{", "(:(", "[:[", "]:]", "):)", ";:;", "}:}", "end:"}},
        ScanCase{"CommentsAndStringsHideBrackets", "/* { */ \"}\" '{' a/b", {"end:"}},
        ScanCase{
            "EscapedQuoteAndEscapedLineEndStayInTheString", "\"a\\\"}\\\r\n}\" }", {"}:}", "end:"}},
        ScanCase{"LineEndEndsAString", "'a\n}", {"}:}", "end:"}},
        ScanCase{"EscapeHidesABracket", "a\\{b\\}", {"end:"}},
        ScanCase{"UnquotedUrlIsOneStop", "url(a{b}.png) x", {"u:url(a{b}.png)", "end:"}},
        ScanCase{"UrlInAnyCase", "URL(a) Url( 'b)' )", {"u:URL(a)", "u:Url( 'b)' )", "end:"}},
        ScanCase{"EscapedParenthesisStaysInTheUrl", "url(a\\)b)", {"u:url(a\\)b)", "end:"}},
        ScanCase{"UrlWithMoreThanAStringIsAFunction", "url(\"a\" b)", {"(:(", "):)", "end:"}},
        ScanCase{"LongerNamesAreFunctions",
                 "myurl(a) -url(b) #url(c)",
                 {"(:(", "):)", "(:(", "):)", "(:(", "):)", "end:"}},
        ScanCase{"UnclosedComment", "a /* b", {"end:*/"}},
        ScanCase{"UnclosedString", "a \"b", {"end:\""}},
        ScanCase{"UnclosedStringAfterBackslash", "a 'b\\", {"end:\n'"}},
        ScanCase{"UnclosedUrl", "url(a", {"end:)"}},
        ScanCase{"UnclosedUrlAfterBackslash", "url(a\\", {"end:\n)"}},
        ScanCase{"BackslashAtTheEnd", "a\\", {"end:\n"}},
        ScanCase{"StopsBeyondManyWindows",
                 std::string(100, 'x') + "{" + std::string(70, ' ') + "}",
                 {"{:{", "}:}", "end:"}}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

TEST(CssScannerTest, SkipsWhiteSpaceAndCommentsOnly) {
  CssScanner scanner(" \t\r\n\f/* a */ /**/b /* c");
  EXPECT_EQ(scanner.SkipWhiteSpaceAndComments(0), 17u);
  EXPECT_EQ(scanner.OpenAtEnd(), "");
  EXPECT_EQ(scanner.SkipWhiteSpaceAndComments(18), 23u);
  EXPECT_EQ(scanner.OpenAtEnd(), "*/");
  // A vertical tab is not white space in CSS.
  CssScanner vertical("\v a");
  EXPECT_EQ(vertical.SkipWhiteSpaceAndComments(0), 0u);
}

// Counts are taken sixteen bytes at a time, added up every 255 chunks, and the rest byte by byte:
// lengths around each of those edges, with the byte at the first, last and every place.
TEST(CountByteTest, CountsEveryCopyAtAnyLength) {
  for (const std::size_t length : {0u, 1u, 15u, 16u, 17u, 4079u, 4080u, 4081u, 9000u}) {
    std::string text(length, 'a');
    EXPECT_EQ(CountByte(text, '\n'), 0u) << length;
    if (length == 0)
      continue;
    text.front() = '\n';
    text.back() = '\n';
    EXPECT_EQ(CountByte(text, '\n'), length == 1 ? 1u : 2u) << length;
    EXPECT_EQ(CountByte(std::string(length, '}'), '}'), length);
    // A byte with the high bit set counts like any other.
    EXPECT_EQ(CountByte(std::string(length, '\xff'), '\xff'), length);
  }
}

}  // namespace
}  // namespace quorlin
