/*
 * Checks how the text of a style sheet is cut into a flat list of statements, and how each
 * selector or at-rule head becomes the key by which repeats are recognised. Groups are not nested
 * objects: a group's statement comes first, the statements inside it follow, and its end index
 * tells where they stop. Described turns the list into readable lines for comparison, and joining
 * the statements again shows that no byte was lost. The key tests then run the same selectors
 * through NormalizedCssKey and through the analysis, which have to agree.
 */
#include "cssmerge/structured_sheet.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/quorlin/joined_statements.h"

namespace quorlin {
namespace {

std::string KindName(StatementKind kind) {
  // There is no default label, so a compiler that warns about unhandled enumerators points here
  // when a kind is added.
  switch (kind) {
    case StatementKind::ByteOrderMark:
      return "ByteOrderMark";
    case StatementKind::Rule:
      return "Rule";
    case StatementKind::GroupRule:
      return "GroupRule";
    case StatementKind::WholeBlockRule:
      return "WholeBlockRule";
    case StatementKind::FontFace:
      return "FontFace";
    case StatementKind::Charset:
      return "Charset";
    case StatementKind::Import:
      return "Import";
    case StatementKind::Namespace:
      return "Namespace";
    case StatementKind::LayerStatement:
      return "LayerStatement";
    case StatementKind::AtStatement:
      return "AtStatement";
    case StatementKind::Trivia:
      return "Trivia";
  }
  // Reached only by a value outside the listed kinds; a line starting with the question mark then
  // fails the comparison visibly.
  return "?";
}

// Each statement as one line: its kind, text and key, then its closing, mend, the number of
// statements its block holds and a mark for references, where there are any.
std::vector<std::string> Described(const StyleSheet& sheet) {
  std::vector<std::string> lines;
  const std::vector<CssStatement>& statements = sheet.statements;
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const CssStatement& statement = statements[i];
    std::string line = KindName(statement.kind) + " \u00ab" + std::string(statement.text) +
                       "\u00bb key \u00ab" + std::string(statement.key) + "\u00bb";
    if (!statement.closing.empty())
      line += " closing \u00ab" + std::string(statement.closing) + "\u00bb";
    if (!statement.mend.empty())
      line += " mend \u00ab" + std::string(statement.mend) + "\u00bb";
    // The end is the index just past the last statement inside, so i + 1 means that nothing is
    // held. The difference counts all levels: @supports with a media group, its one rule and an
    // empty container group holds 3, not 2.
    if (statement.end != i + 1)
      line += " holds " + std::to_string(statement.end - i - 1);
    if (statement.hasReference)
      line += " references";
    lines.push_back(line);
  }
  return lines;
}

// One row of the cutting table: a sheet's text, the lines expected from Described and the count
// the analysis returns.
struct SheetCase {
  const char* name;
  friend void PrintTo(const SheetCase& row, std::ostream* out) { *out << row.name; }
  std::string text;
  std::vector<std::string> statements;
  // Can be smaller than the number of statements, as a byte order mark and a text made only of
  // comments and white space are listed but not counted.
  std::size_t count;
};

class AnalyzeStructuredSheetTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(AnalyzeStructuredSheetTest, CutsStatementsAndKeepsEveryByte) {
  StyleSheet sheet("/site/a.css", GetParam().text);
  // The analysis has to run first, since it fills the statements that the checks below read.
  EXPECT_EQ(AnalyzeStructuredSheet(sheet), GetParam().count);
  EXPECT_EQ(Described(sheet), GetParam().statements);
  // The joined text has to equal the input even for unclosed sheets, so the mend must stay apart
  // from the source bytes: "a{x" joins to "a{x" although its mend is a closing brace.
  const lumen_test::JoinedStatements joined = lumen_test::JoinStatements(sheet.statements);
  EXPECT_TRUE(joined.wellNested);
  EXPECT_EQ(joined.text, GetParam().text);
  // The structured analysis leaves the list of objects, which belongs to the other way of reading
  // a sheet, untouched.
  EXPECT_TRUE(sheet.objects.empty());
}

// A mend closes what is still open, innermost first. In "a:is({) b{}" the parenthesis and the
// brace after it are open, the next closer does not match and is an ordinary byte, and the last
// pair closes itself; that leaves "})" to add, then "{}" as the missing block. After a final
// backslash the mend starts with a line feed, because the backslash would otherwise escape the
// added brace. A semicolon ends a statement inside a group but belongs to the selector at the top
// level.
INSTANTIATE_TEST_SUITE_P(
    Texts, AnalyzeStructuredSheetTest,
    ::testing::Values(
        SheetCase{"Rules",
                  "a{x}\nb, c {y}\n",
                  {"Rule \u00aba{x}\u00bb key \u00aba\u00bb",
                   "Rule \u00ab\nb, c {y}\u00bb key \u00abb, c\u00bb closing \u00ab\n\u00bb"},
                  2},
        SheetCase{"BracesInCommentsStringsUrlsAndEscapesDoNotCut",
                  "/* } */ a{content:\"}\"} b{c:url(x{}.png)} .d\\}{e:'{'}",
                  {"Rule \u00ab/* } */ a{content:\"}\"}\u00bb key \u00aba\u00bb",
                   "Rule \u00ab b{c:url(x{}.png)}\u00bb key \u00abb\u00bb references",
                   "Rule \u00ab .d\\}{e:'{'}\u00bb key \u00ab.d\\}\u00bb"},
                  3},
        SheetCase{"KeysLoseCommentsAndRunsOfWhiteSpace",
                  "h2,\r\n  h3 /* x */ ,\th4 {y}",
                  {"Rule \u00abh2,\r\n  h3 /* x */ ,\th4 {y}\u00bb key \u00abh2, h3 , h4\u00bb"},
                  1},
        SheetCase{"KeysKeepStringsAndEscapesAsWritten",
                  "a[title=\"x  /* y */\"]\\  {}",
                  {"Rule \u00aba[title=\"x  /* y */\"]\\  {}\u00bb key \u00aba[title=\"x  /* y "
                   "*/\"]\\ \u00bb"},
                  1},
        SheetCase{"MismatchedClosersAreOrdinaryBytes",
                  "a{x:(}]);y:z} b{}",
                  {"Rule \u00aba{x:(}]);y:z}\u00bb key \u00aba\u00bb",
                   "Rule \u00ab b{}\u00bb key \u00abb\u00bb"},
                  2},
        SheetCase{"GroupRuleHoldsItsStatements",
                  "@media (min-width: 768px) {\n  .a {x}\n  .b {y}\n}\n",
                  {"GroupRule \u00ab@media (min-width: 768px) {\u00bb key \u00ab@media (min-width: "
                   "768px)\u00bb closing \u00ab\n}\n\u00bb holds 2",
                   "Rule \u00ab\n  .a {x}\u00bb key \u00ab.a\u00bb",
                   "Rule \u00ab\n  .b {y}\u00bb key \u00ab.b\u00bb"},
                  3},
        SheetCase{"NestedGroupRulesInAnyCase",
                  "@SUPPORTS (display:grid){@media print{a{}}@Container x{}}b{}",
                  {"GroupRule \u00ab@SUPPORTS (display:grid){\u00bb key \u00ab@SUPPORTS "
                   "(display:grid)\u00bb closing \u00ab}\u00bb holds 3",
                   "GroupRule \u00ab@media print{\u00bb key \u00ab@media print\u00bb closing "
                   "\u00ab}\u00bb holds 1",
                   "Rule \u00aba{}\u00bb key \u00aba\u00bb",
                   "GroupRule \u00ab@Container x{\u00bb key \u00ab@Container x\u00bb closing "
                   "\u00ab}\u00bb",
                   "Rule \u00abb{}\u00bb key \u00abb\u00bb"},
                  5},
        SheetCase{"LayerScopeAndStartingStyleAreGroupRules",
                  "@layer a{b{}}@scope (.c){d{}}@starting-style{e{}}",
                  {"GroupRule \u00ab@layer a{\u00bb key \u00ab@layer a\u00bb closing \u00ab}\u00bb "
                   "holds 1",
                   "Rule \u00abb{}\u00bb key \u00abb\u00bb",
                   "GroupRule \u00ab@scope (.c){\u00bb key \u00ab@scope (.c)\u00bb closing "
                   "\u00ab}\u00bb holds 1",
                   "Rule \u00abd{}\u00bb key \u00abd\u00bb",
                   "GroupRule \u00ab@starting-style{\u00bb key \u00ab@starting-style\u00bb closing "
                   "\u00ab}\u00bb holds 1",
                   "Rule \u00abe{}\u00bb key \u00abe\u00bb"},
                  6},
        SheetCase{
            "OtherBlockAtRulesAreWhole",
            "@keyframes spin{from{a:b}to{c:d}}@-webkit-keyframes spin{}@page :first{@top-left{"
            "x:y}}",
            {"WholeBlockRule \u00ab@keyframes spin{from{a:b}to{c:d}}\u00bb key "
             "\u00ab@keyframes spin\u00bb",
             "WholeBlockRule \u00ab@-webkit-keyframes spin{}\u00bb key \u00ab@-webkit-keyframes "
             "spin\u00bb",
             "WholeBlockRule \u00ab@page :first{@top-left{x:y}}\u00bb key \u00ab@page "
             ":first\u00bb"},
            3},
        SheetCase{
            "FontFaceIsKeyedByItsWholeText",
            "@font-face {\n  font-family: A;\n  src: url(a.woff2)\n}",
            {"FontFace \u00ab@font-face {\n  font-family: A;\n  src: url(a.woff2)\n}\u00bb key "
             "\u00ab@font-face { font-family: A; src: url(a.woff2) }\u00bb references"},
            1},
        SheetCase{"StatementAtRules",
                  "@charset \"UTF-8\";\n@import url(a.css) screen;@import 'b.css'\n;@namespace svg "
                  "url(x);@layer a, b;@custom-media --x (y);",
                  {"Charset \u00ab@charset \"UTF-8\";\u00bb key \u00ab@charset \"UTF-8\"\u00bb",
                   "Import \u00ab\n@import url(a.css) screen;\u00bb key \u00ab@import url(a.css) "
                   "screen\u00bb references",
                   "Import \u00ab@import 'b.css'\n;\u00bb key \u00ab@import 'b.css'\u00bb "
                   "references",
                   "Namespace \u00ab@namespace svg url(x);\u00bb key \u00ab@namespace svg "
                   "url(x)\u00bb references",
                   "LayerStatement \u00ab@layer a, b;\u00bb key \u00ab@layer a, b\u00bb",
                   "AtStatement \u00ab@custom-media --x (y);\u00bb key \u00ab@custom-media --x "
                   "(y)\u00bb"},
                  6},
        SheetCase{"SemicolonAndBraceInATopLevelSelectorArePartOfIt",
                  "a;b{x}c } d{y}",
                  {"Rule \u00aba;b{x}\u00bb key \u00aba;b\u00bb",
                   "Rule \u00abc } d{y}\u00bb key \u00abc } d\u00bb"},
                  2},
        SheetCase{
            "InsideAGroupASemicolonEndsAStatement",
            "@media x{color:red;a{y} b }",
            {"GroupRule \u00ab@media x{\u00bb key \u00ab@media x\u00bb closing \u00ab}\u00bb "
             "holds 3",
             "Rule \u00abcolor:red;\u00bb key \u00abcolor:red\u00bb",
             "Rule \u00aba{y}\u00bb key \u00aba\u00bb", "Rule \u00ab b \u00bb key \u00abb\u00bb"},
            4},
        SheetCase{"StrayClosersGoWithTheStatementBefore",
                  "a{x}} ;b{y}@media m{;c{};}}",
                  {"Rule \u00aba{x}\u00bb key \u00aba\u00bb closing \u00ab} ;\u00bb",
                   "Rule \u00abb{y}\u00bb key \u00abb\u00bb",
                   "GroupRule \u00ab@media m{\u00bb key \u00ab@media m\u00bb closing "
                   "\u00ab}}\u00bb holds 1",
                   "Rule \u00ab;c{}\u00bb key \u00abc\u00bb closing \u00ab;\u00bb"},
                  4},
        SheetCase{"StrayBraceOpeningTheFileGoesWithTheFirstStatement",
                  "} a{x}",
                  {"Rule \u00ab} a{x}\u00bb key \u00aba\u00bb"},
                  1},
        SheetCase{"ByteOrderMarkIsApart",
                  "\xEF\xBB\xBF"
                  "a{}",
                  {"ByteOrderMark \u00ab\xEF\xBB\xBF\u00bb key \u00ab\u00bb",
                   "Rule \u00aba{}\u00bb key \u00aba\u00bb"},
                  1},
        SheetCase{
            "OnlyComments", "/* c */\n", {"Trivia \u00ab/* c */\n\u00bb key \u00ab\u00bb"}, 0},
        SheetCase{"Empty", "", {}, 0},
        SheetCase{"UnclosedBlock",
                  "a{x",
                  {"Rule \u00aba{x\u00bb key \u00aba\u00bb mend \u00ab}\u00bb"},
                  1},
        SheetCase{"UnclosedUrlInAGroup",
                  "@media x{a{b:url(c",
                  {"GroupRule \u00ab@media x{\u00bb key \u00ab@media x\u00bb mend \u00ab}\u00bb "
                   "holds 1",
                   "Rule \u00aba{b:url(c\u00bb key \u00aba\u00bb mend \u00ab)}\u00bb"},
                  2},
        SheetCase{"UnclosedString",
                  "a{content:\"x",
                  {"Rule \u00aba{content:\"x\u00bb key \u00aba\u00bb mend \u00ab\"}\u00bb"},
                  1},
        SheetCase{"UnclosedCommentAfterTheLastStatement",
                  "a{} /* x",
                  {"Rule \u00aba{}\u00bb key \u00aba\u00bb closing \u00ab /* x\u00bb mend "
                   "\u00ab*/\u00bb"},
                  1},
        SheetCase{"UnclosedCommentInAnOpenGroup",
                  "@media x{a{} /* y",
                  {"GroupRule \u00ab@media x{\u00bb key \u00ab@media x\u00bb closing \u00ab /* "
                   "y\u00bb mend \u00ab*/}\u00bb holds 1",
                   "Rule \u00aba{}\u00bb key \u00aba\u00bb"},
                  2},
        SheetCase{"UnfinishedSelectorGetsAnEmptyBlock",
                  "a{}b:is(c",
                  {"Rule \u00aba{}\u00bb key \u00aba\u00bb",
                   "Rule \u00abb:is(c\u00bb key \u00abb:is(c\u00bb mend \u00ab){}\u00bb"},
                  2},
        SheetCase{"UnfinishedAtRuleGetsItsSemicolon",
                  "@import 'a.css'",
                  {"Import \u00ab@import 'a.css'\u00bb key \u00ab@import 'a.css'\u00bb mend "
                   "\u00ab;\u00bb references"},
                  1},
        SheetCase{
            "BraceInsideParenthesesOfASelectorOpensABlock",
            "a:is({) b{}",
            {"Rule \u00aba:is({) b{}\u00bb key \u00aba:is({) b{}\u00bb mend \u00ab}){}\u00bb"},
            1},
        SheetCase{"BackslashEndingTheFile",
                  "a{}\\",
                  {"Rule \u00aba{}\u00bb key \u00aba\u00bb",
                   "Rule \u00ab\\\u00bb key \u00ab\\\u00bb mend \u00ab\n{}\u00bb"},
                  2}),
    [](const ::testing::TestParamInfo<SheetCase>& info) { return info.param.name; });

// Deep nesting is read without recursion, and every byte stays.
TEST(AnalyzeStructuredSheetTest, ReadsDeeplyNestedBlocks) {
  // Deep enough that a reader using one stack frame for each level would be likely to run out of
  // stack.
  constexpr int kDepth = 200000;
  std::string text;
  for (int i = 0; i < kDepth; ++i)
    text += "@media x{";
  // The innermost rule stays open at three parentheses and its own brace, below all the open
  // groups.
  text += "a{b:(((";
  StyleSheet sheet("/site/a.css", text);
  // One statement for each group and one for the rule inside the last of them.
  EXPECT_EQ(AnalyzeStructuredSheet(sheet), std::size_t{kDepth} + 1);
  EXPECT_EQ(lumen_test::JoinStatements(sheet.statements).text, text);
  // The rule closes just what it opened itself, its three parentheses and its brace; the braces of
  // the groups are left to the groups.
  EXPECT_EQ(sheet.statements.back().mend, ")))}");
  // The outermost group spans the whole list, so its end equals the list's size, and it needs only
  // its own closing brace.
  EXPECT_EQ(sheet.statements.front().end, sheet.statements.size());
  EXPECT_EQ(sheet.statements.front().mend, "}");
}

// One row of the key table: a selector as written and the key it has to give.
struct KeyCase {
  const char* name;
  friend void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }
  std::string selector;
  std::string key;
};

class StructuredKeyTest : public ::testing::TestWithParam<KeyCase> {};

// The analysis looks at sixteen bytes at a time to tell whether a selector is its own key.
TEST_P(StructuredKeyTest, TheAnalysisKeysAsTheNormalisationDoes) {
  // The plain function is checked first, so a failure here points to the normalisation and one
  // further down to the analysis.
  EXPECT_EQ(NormalizedCssKey(GetParam().selector), GetParam().key);
  // The leading rule makes the tested selector the second statement, starting at the fourth byte
  // of the text and not at the beginning of the file.
  StyleSheet sheet("/site/a.css", "x{}" + GetParam().selector + "{y}");
  // Stops the test when the cut went wrong, because index 1 is read next.
  ASSERT_EQ(AnalyzeStructuredSheet(sheet), 2u);
  EXPECT_EQ(sheet.statements[1].key, GetParam().key);
}

// A dot and fourteen letters, so whatever a row appends starts at the sixteenth byte of the
// selector, the last one of the first chunk.
const std::string kFifteen = ".abcdefghijklmn";

// The rows put the bytes that change a key around the edge of a chunk. With fifteen bytes before
// them, two blanks are the sixteenth and seventeenth bytes, so neither chunk holds the pair and a
// check inside single chunks would miss it; the slash and star of a comment are split in the same
// way. A lone slash must not be taken for a comment, and an escaped blank at the end must not be
// trimmed.
INSTANTIATE_TEST_SUITE_P(
    Selectors, StructuredKeyTest,
    ::testing::Values(
        KeyCase{"LongAndPlain", kFifteen + kFifteen + " > .b ", kFifteen + kFifteen + " > .b"},
        KeyCase{"TwoBlanksAcrossChunks", kFifteen + "  .b", kFifteen + " .b"},
        KeyCase{"TwoBlanksInTheSecondChunk", kFifteen + kFifteen + "x  .b",
                kFifteen + kFifteen + "x .b"},
        KeyCase{"CommentAcrossChunks", kFifteen + "/**/.b", kFifteen + ".b"},
        KeyCase{"CommentInTheSecondChunk", kFifteen + "xx /* c */ .b", kFifteen + "xx .b"},
        KeyCase{"LineEndInTheSecondChunk", kFifteen + "x,\n.b", kFifteen + "x, .b"},
        KeyCase{"FormFeedInTheFirstChunk", ".a\f.b", ".a .b"},
        KeyCase{"ShortWithTwoBlanks", ".a  b", ".a b"},
        KeyCase{"SixteenBytesAndACommentAfter", kFifteen + "x/**/", kFifteen + "x"},
        KeyCase{"SlashWithoutComment", kFifteen + "/ .b", kFifteen + "/ .b"},
        KeyCase{"EscapedBlankAtTheEnd", kFifteen + "x\\ ", kFifteen + "x\\ "}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST(NormalizedCssKeyTest, CollapsesWhiteSpaceOutsideStringsAndDropsComments) {
  // The comment between .a and .b goes without leaving a blank, as a blank would turn the compound
  // selector into a descendant one. The line end and the blanks around it shrink to one blank, and
  // both ends are trimmed.
  EXPECT_EQ(NormalizedCssKey(" \t.a/**/.b  >\r\n  c /* x */ "), ".a.b > c");
  // The blanks in the closed string stay. The line feed ends the unclosed string, so it and the
  // blank after it are ordinary white space again and become one blank.
  EXPECT_EQ(NormalizedCssKey("[x=' a  b ']  \"c\n d"), "[x=' a  b '] \"c d");
  // The backslash escapes the first blank, which leaves a single blank after it and nothing to
  // collapse.
  EXPECT_EQ(NormalizedCssKey("a\\  b"), "a\\  b");
  // A vertical tab is not white space in CSS, so it does not form a run with the blank that
  // follows.
  EXPECT_EQ(NormalizedCssKey("a\v b"), "a\v b");
  // A text of comments alone gives an empty key.
  EXPECT_EQ(NormalizedCssKey("/* only */"), "");
}

}  // namespace
}  // namespace quorlin
