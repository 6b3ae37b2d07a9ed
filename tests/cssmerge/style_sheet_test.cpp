/*
 * Tests how style sheet text is cut into selector, key and block, and how files are read into a
 * merge state. Tables of texts with their expected objects fix the cutting and the handling of
 * blanks in keys; PlainAnalysis, a slow analysis written out here, is then compared with
 * AnalyzeStyleSheet on 400 generated texts. Objects are views into their sheet, so two tests copy
 * and move sheets to see that the views still hold. The reading tests write files to a temporary
 * folder, run ReadCssFiles with a recording log, and compare the logged events and the state left
 * behind.
 */
#include "cssmerge/css_reading.h"

#include <gtest/gtest.h>
#include <ostream>

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cssmerge/css_merge.h"
#include "cssmerge/file_paths.h"
#include "support/file_bytes.h"
#include "support/quorlin/recording_log.h"
#include "support/quorlin/style_object_printer.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::RecordingLog;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

// The objects look into the sheet's storage, so the sheet is handed back whole.
StyleSheet Analyzed(std::string text) {
  StyleSheet sheet("/site/a.css", std::move(text));
  AnalyzeStyleSheet(sheet);
  // The views in sheet.objects must stay valid when the sheet is moved out of here;
  // ShortTextSurvivesMovesOfTheSheet holds the class to that.
  return sheet;
}

// One text and the objects expected from it, in text order. The text is a std::string with its own
// length, so that a row can hold a NUL byte.
struct AnalysisCase {
  const char* name;
  // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
  // message in place of the raw struct.
  friend void PrintTo(const AnalysisCase& row, std::ostream* out) { *out << row.name; }
  std::string text;
  std::vector<StyleObject> objects;
};

class AnalyzeStyleSheetTest : public ::testing::TestWithParam<AnalysisCase> {};

TEST_P(AnalyzeStyleSheetTest, CutsAtEveryClosingBraceAndSplitsAtTheFirstOpeningOne) {
  const StyleSheet sheet = Analyzed(GetParam().text);
  const std::vector<StyleObject>& objects = sheet.objects;
  EXPECT_EQ(objects, GetParam().objects);
  std::string rejoined;
  for (const StyleObject& object : objects) {
    rejoined.append(object.selectorText).append(object.block);
  }
  // Selectors and blocks put back to back give the trimmed text again, so the analysis may drop
  // nothing but the white space at the ends of the file, even where braces do not balance.
  EXPECT_EQ(rejoined, std::string(Trim(GetParam().text)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AnalyzeStyleSheetTest,
    ::testing::Values(
        AnalysisCase{"TwoRules", "a{x}b{y}", {{"a", "a", "{x}"}, {"b", "b", "{y}"}}},
        AnalysisCase{"LineEndsBelongToTheNextSelector",
                     "h1 {x}\r\n\r\nh2,\r\n  h3 {y}",
                     {{"h1 ", "h1", "{x}"}, {"\r\n\r\nh2,\r\n  h3 ", "h2, h3", "{y}"}}},
        AnalysisCase{"CommentIsPartOfTheKey",
                     "/* nav */ ul {x}",
                     {{"/* nav */ ul ", "/* nav */ ul", "{x}"}}},
        AnalysisCase{"BraceInCommentEndsAnObject",
                     "/* } */ a{x}",
                     {{"/* }", "", ""}, {" */ a", "*/ a", "{x}"}}},
        AnalysisCase{"BraceInStringEndsAnObject",
                     "a{content:\"}\"}",
                     {{"a", "a", "{content:\"}"}, {"\"}", "", ""}}},
        AnalysisCase{"AtRuleClosingBraceIsKeyless",
                     "@media print { p {x} }",
                     {{"@media print ", "@media print", "{ p {x}"}, {" }", "", ""}}},
        AnalysisCase{"ImportStaysInTheSelector",
                     "@import url(a.css); body {x}",
                     {{"@import url(a.css); body ", "@import url(a.css); body", "{x}"}}},
        AnalysisCase{"LastBraceMissing", "a {x} b {y", {{"a ", "a", "{x}"}, {" b ", "b", "{y"}}},
        AnalysisCase{"ByteOrderMarkIsPartOfTheFirstKey",
                     "\xEF\xBB\xBF"
                     "a{x}",
                     {{"\xEF\xBB\xBF"
                       "a",
                       "\xEF\xBB\xBF"
                       "a",
                       "{x}"}}},
        AnalysisCase{"FileIsTrimmed", " \r\n\t a{x} \r\n\f", {{"a", "a", "{x}"}}},
        AnalysisCase{"NoClosingBrace", "  just text \n", {{"just text", "", ""}}},
        AnalysisCase{"TextWithoutBracesAfterTheLastRule",
                     "a{x} tail",
                     {{"a", "a", "{x}"}, {" tail", "", ""}}},
        AnalysisCase{"BlankSelector", "a{x} {y}", {{"a", "a", "{x}"}, {" ", "", "{y}"}}},
        AnalysisCase{"OnlyWhiteSpace", "\r\n \t\v\f", {}},
        AnalysisCase{"NulIsAnOrdinaryByte",
                     std::string("a\0b {x}", 7),
                     {{std::string_view("a\0b ", 4), std::string_view("a\0b", 3), "{x}"}}},
        AnalysisCase{
            "NonAsciiSelector", ".caf\xC3\xA9 {x}", {{".caf\xC3\xA9 ", ".caf\xC3\xA9", "{x}"}}}),
    [](const ::testing::TestParamInfo<AnalysisCase>& info) { return info.param.name; });

// A selector as it stands in a sheet and the key it must give. The rows hold no braces, because
// the test puts the selector between two rules of its own.
struct KeyCase {
  const char* name;
  friend void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }
  std::string selector;
  std::string key;
};

class SelectorKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SelectorKeyTest, NormalisesWhiteSpaceWithThreeFixedPasses) {
  EXPECT_EQ(NormalizedSelectorKey(GetParam().selector), GetParam().key);
  // The analysis gives the same key, whether it copies the key or looks at the selector.
  const StyleSheet sheet = Analyzed("x{}" + GetParam().selector + "{y}");
  // The leading "x{}" is object 0. It also keeps white space at the start of the selector away
  // from the trimming of the whole file, so that the key's own trimming is what gets tested.
  ASSERT_EQ(sheet.objects.size(), 2u);
  EXPECT_EQ(sheet.objects[1].selectorKey, GetParam().key);
}

std::string Blanks(std::size_t count) {
  return std::string(count, ' ');
}

// The passes replace three blanks by one, then two by one, then two by one again, so long runs
// need not shrink to a single blank. Eleven blanks become 3 + 2 = 5, then 2 + 1 = 3, then 1 + 1 =
// 2. Twelve become 4, 2 and 1. Twenty-nine become 9 + 2 = 11, then 6, then 3. Carriage returns,
// line feeds and tabs count as blanks in these runs, while vertical tabs and form feeds go only at
// the ends.
INSTANTIATE_TEST_SUITE_P(
    Selectors, SelectorKeyTest,
    ::testing::Values(KeyCase{"OneBlank", "a b", "a b"},
                      KeyCase{"TwoBlanks", "a" + Blanks(2) + "b", "a b"},
                      KeyCase{"ThreeBlanks", "a" + Blanks(3) + "b", "a b"},
                      KeyCase{"FiveBlanks", "a" + Blanks(5) + "b", "a b"},
                      KeyCase{"TenBlanks", "a" + Blanks(10) + "b", "a b"},
                      KeyCase{"ElevenBlanks", "a" + Blanks(11) + "b", "a  b"},
                      KeyCase{"TwelveBlanks", "a" + Blanks(12) + "b", "a b"},
                      KeyCase{"TwentyBlanks", "a" + Blanks(20) + "b", "a  b"},
                      KeyCase{"TwentyNineBlanks", "a" + Blanks(29) + "b", "a   b"},
                      KeyCase{"LineEndsAndTabsAreBlanks", "h2,\r\n\t\t  h3", "h2, h3"},
                      KeyCase{"ElevenMixedBlanks", "a\r\n\t \r\n\t \r\n\tb", "a  b"},
                      KeyCase{"VerticalTabAndFormFeedStay", "a \v b\fc", "a \v b\fc"},
                      KeyCase{"EndsTrimmedOfAllWhiteSpace", "\v\r\n  a b \f\t", "a b"},
                      KeyCase{"CaseAndCommentsCount", "/* X */  H1", "/* X */ H1"},
                      KeyCase{"BlanksAroundCommasStay", "a , b", "a , b"},
                      KeyCase{"BlankSelector", " \r\n ", ""}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// The analysis done the plain way, each pass as it is defined, to hold the fast analysis against.
struct PlainObject {
  // The strings are copies, since PlainAnalysis takes them from pieces that last for one turn of
  // its loop.
  std::string selectorText;
  std::string selectorKey;
  std::string block;
  bool operator==(const PlainObject&) const = default;
};

// One pass from left to right: the search goes on behind the inserted text, so a replacement never
// becomes part of a later match. Five blanks with "   " to " " give one blank plus the two left
// over, three in all. `from` must not be empty, because an empty text is found at every position
// and the loop would not end.
std::string ReplaceEach(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos;
       pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
  return text;
}

std::vector<PlainObject> PlainAnalysis(std::string_view text) {
  text = Trim(text);
  std::vector<PlainObject> objects;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t close = text.find('}', pos);
    // Without another '}' the last piece runs to the end of the text, which is how "b {y" still
    // becomes an object.
    const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
    const std::string piece(text.substr(pos, end - pos));
    const std::size_t open = piece.find('{');
    // Without a '{' the whole piece is selector text and gets no key, however much text it holds.
    if (open == std::string::npos) {
      objects.push_back({piece, "", ""});
    } else {
      std::string key = piece.substr(0, open);
      // This has to come before the three passes, so that a mixed run such as "\r\n\t" counts as
      // three blanks.
      for (char& c : key) {
        if (c == '\r' || c == '\n' || c == '\t')
          c = ' ';
      }
      // The innermost call runs first: triples, then pairs, then pairs again. Trim then also takes
      // vertical tabs and form feeds off the ends, which the passes leave alone.
      key = ReplaceEach(ReplaceEach(ReplaceEach(key, "   ", " "), "  ", " "), "  ", " ");
      objects.push_back({piece.substr(0, open), std::string(Trim(key)), piece.substr(open)});
    }
    // `end` lies at least one byte behind `pos`, so the loop always moves on and stops at the end
    // of the text.
    pos = end;
  }
  return objects;
}

// Texts of tokens drawn by a fixed sequence, so that braces, blank pairs, tabs and line ends fall
// on every position of the 64-byte and 16-byte blocks that the analysis reads at once, and texts
// end at every position of a last, partial block.
TEST(AnalyzeStyleSheetTest, AgreesWithThePlainAnalysisWhereverBracesAndBlanksFall) {
  // Lone braces and "}{" make unbalanced texts likely. The NUL token needs its length of 1, as a
  // view built from the literal alone would be empty.
  constexpr std::string_view kTokens[] = {"a",
                                          "b.c",
                                          "#id > li",
                                          " ",
                                          "  ",
                                          "   ",
                                          "\t",
                                          "\r\n",
                                          "\n",
                                          "{",
                                          "}",
                                          "x:y;",
                                          "/* } */",
                                          "\v",
                                          std::string_view("\0", 1),
                                          "                         ",
                                          "\xE9",
                                          "}{"};
  std::uint32_t state = 12345;
  for (int text = 0; text < 400; ++text) {
    std::string css;
    // Gives 1 to 97 tokens, so that both very short texts and texts of many blocks occur.
    const int tokens = text % 97 + 1;
    for (int t = 0; t < tokens; ++t) {
      // Unsigned 32-bit arithmetic wraps around, so every run draws the same texts and a failure
      // can be repeated.
      state = state * 1664525u + 1013904223u;
      // The high half is used because the low bits of such a generator repeat after a short
      // period.
      css += kTokens[(state >> 16) % std::size(kTokens)];
    }
    // Shows the text with its control characters escaped when the comparison below fails.
    SCOPED_TRACE(::testing::PrintToString(css));
    const StyleSheet sheet = Analyzed(css);
    std::vector<PlainObject> fast;
    for (const StyleObject& object : sheet.objects) {
      fast.push_back({std::string(object.selectorText), std::string(object.selectorKey),
                      std::string(object.block)});
    }
    // ASSERT stops at the first text that differs, instead of reporting hundreds of later ones.
    ASSERT_EQ(fast, PlainAnalysis(css));
  }
  // A blank pair, a tab or a line end at every position of a long selector.
  for (const std::string_view breaking : {"  ", "\t", "\r\n"}) {
    // The break goes in after the '#' at the earliest and before the last two letters at the
    // latest, so it stays inside the selector and is never trimmed away.
    for (std::size_t at = 1; at < 40; ++at) {
      std::string selector = "#" + std::string(40, 'a');
      selector.insert(at, breaking);
      const StyleSheet sheet = Analyzed("x{}" + selector + "{}");
      ASSERT_EQ(sheet.objects.size(), 2u);
      // The plain analysis needs no leading "x{}", since these selectors neither begin nor end
      // with white space.
      EXPECT_EQ(sheet.objects[1].selectorKey, PlainAnalysis(selector + "{}").at(0).selectorKey)
          << ::testing::PrintToString(selector);
    }
  }
}

TEST(StyleSheetTest, CopiesShareTheTextAndStayValidAfterTheOriginalIsGone) {
  StyleSheet copy;
  {
    // The line end and the blank after it make the key "a , b" differ from any stretch of the
    // text. The key therefore cannot be a view of the selector, and the copy has to keep its
    // storage alive as well as the text's.
    StyleSheet sheet("/site/a.css", "a ,\n b {x}");
    AnalyzeStyleSheet(sheet);
    copy = sheet;
  }
  ASSERT_EQ(copy.objects.size(), 1u);
  EXPECT_EQ(copy.objects[0], (StyleObject{"a ,\n b ", "a , b", "{x}"}));
  EXPECT_EQ(copy.text, "a ,\n b {x}");
}

// A short std::string usually keeps its characters inside the object itself, so views into it
// would dangle once the object moves. The vector has no reserved room and moves its sheets as it
// grows, on top of the explicit move.
TEST(StyleSheetTest, ShortTextSurvivesMovesOfTheSheet) {
  std::vector<StyleSheet> sheets;
  for (int i = 0; i < 20; ++i) {
    StyleSheet sheet("/site/a.css", "p{" + std::to_string(i) + "}");
    AnalyzeStyleSheet(sheet);
    sheets.push_back(std::move(sheet));
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(sheets[i].objects.at(0).block, "{" + std::to_string(i) + "}");
  }
}

const std::string kSeparator(80, '-');

// The events pin the exact order of lines, position, refresh and pause. The second file counts two
// objects because the brace that closes its at-rule is one of its own, and its text is kept
// without the line end.
TEST(ReadCssFilesTest, ReadsEveryFileInOrderAndLogsEachStep) {
  TempFolder folder;
  WriteBytes(folder / "a.css", "h1{a}p{b}");
  WriteBytes(folder / "b.css", "@media print { p {x} }\r\n");
  CssMergeState state;
  RecordingLog log;
  ASSERT_TRUE(ReadCssFiles(state, {folder / "a.css", folder / "b.css"}, log));
  EXPECT_EQ(log.events,
            (std::vector<std::string>{
                "** Reading CSS files to Merge.", kSeparator, "  Reading " + folder / "a.css",
                "  -> Complete. Analyzing...", "  -> Complete. ( 2 object(s) found. )",
                "  Reading " + folder / "b.css", "  -> Complete. Analyzing...",
                "  -> Complete. ( 2 object(s) found. )", "<position 10>", "<refresh>", kSeparator,
                "", "<pause 100>"}));
  ASSERT_EQ(state.sheets.size(), 2u);
  EXPECT_EQ(state.sheets[0].path, folder / "a.css");
  EXPECT_EQ(state.sheets[1].path, folder / "b.css");
  EXPECT_EQ(state.sheets[1].text, "@media print { p {x} }");
}

// The list names a.css again after the empty file, so going on past the error would show as a
// further "Reading" line and a second sheet. The closing position, refresh and pause are missing
// too, while the sheet read before the error stays in the state.
TEST(ReadCssFilesTest, StopsAtTheFirstFileThatCannotBeLoaded) {
  TempFolder folder;
  WriteBytes(folder / "a.css", "h1{a}");
  WriteBytes(folder / "empty.css", "");
  CssMergeState state;
  RecordingLog log;
  EXPECT_FALSE(
      ReadCssFiles(state, {folder / "a.css", folder / "empty.css", folder / "a.css"}, log));
  EXPECT_EQ(log.events,
            (std::vector<std::string>{
                "** Reading CSS files to Merge.", kSeparator, "  Reading " + folder / "a.css",
                "  -> Complete. Analyzing...", "  -> Complete. ( 1 object(s) found. )",
                "  Reading " + folder / "empty.css", "  -> Error on loading."}));
  ASSERT_EQ(state.sheets.size(), 1u);
  EXPECT_EQ(state.sheets[0].path, folder / "a.css");
}

// The file has two bytes, so it loads, unlike an empty one; only the trimming leaves nothing to
// cut.
TEST(ReadCssFilesTest, AFileOfWhiteSpaceHasNoObjects) {
  TempFolder folder;
  WriteBytes(folder / "blank.css", "\r\n");
  CssMergeState state;
  RecordingLog log;
  ASSERT_TRUE(ReadCssFiles(state, {folder / "blank.css"}, log));
  EXPECT_EQ(log.lines.at(4), "  -> Complete. ( 0 object(s) found. )");
  EXPECT_TRUE(state.sheets.at(0).objects.empty());
}

// The sheet left from before must go even though no new one replaces it.
TEST(ReadCssFilesTest, AnEmptyListGoesStraightToTheEnd) {
  CssMergeState state;
  state.sheets.emplace_back("/old.css", "old{}");
  RecordingLog log;
  ASSERT_TRUE(ReadCssFiles(state, {}, log));
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"** Reading CSS files to Merge.", kSeparator, "<position 10>",
                                      "<refresh>", kSeparator, "", "<pause 100>"}));
  EXPECT_TRUE(state.sheets.empty());
}

// Merged objects and seen keys look into the sheets, so they must be emptied when the sheets are
// replaced, even if the new reading then fails. The capacity check shows that emptying them keeps
// the reserved room.
TEST(ReadCssFilesTest, DropsThePreviousMergeWithTheSheetsItLooksInto) {
  TempFolder folder;
  WriteBytes(folder / "a.css", "h1{a}");
  CssMergeState state;
  RecordingLog log;
  ASSERT_TRUE(ReadCssFiles(state, {folder / "a.css", folder / "a.css"}, log));
  ASSERT_TRUE(MergeCssFiles(state, log));
  ASSERT_FALSE(state.mergedObjects.empty());
  EXPECT_FALSE(ReadCssFiles(state, {folder / "missing.css"}, log));
  EXPECT_TRUE(state.mergedObjects.empty());
  EXPECT_TRUE(state.seenKeys.empty());
  EXPECT_GE(state.mergedObjects.capacity(), CssMergeState::kReservedMergedObjects);
}

TEST(MergeStateTest, StartsEmptyWithRoomForTenThousandMergedObjects) {
  const CssMergeState state;
  EXPECT_TRUE(state.outputPath.empty());
  EXPECT_TRUE(state.sheets.empty());
  EXPECT_TRUE(state.mergedObjects.empty());
  EXPECT_GE(state.mergedObjects.capacity(), 10000u);
  EXPECT_TRUE(state.seenKeys.empty());
}

}  // namespace
}  // namespace quorlin
