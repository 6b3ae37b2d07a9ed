/*
 * Checks the merge that keeps the CSS structure: the first rule with a given key in a given
 * context wins, later repeats are dropped, and relative references are rewritten to start from the
 * output folder. Most tests build their state in memory with StateWith, run MergeCssFiles on it
 * and compare the joined pieces with the expected sheet byte for byte. The step tests at the end
 * use real files in a temporary folder instead. There one state object passes through reading,
 * merging and saving in that order, as each step works on what the one before left in it.
 */
#include "cssmerge/structured_merge.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cssmerge/css_merge.h"
#include "cssmerge/css_output.h"
#include "cssmerge/css_reading.h"
#include "cssmerge/structured_sheet.h"
#include "cssmerge/style_sheet.h"
#include "support/file_bytes.h"
#include "support/quorlin/recording_log.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::ReadBytes;
using lumen_test::RecordingLog;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

using Files = std::vector<std::pair<std::string, std::string>>;

// A state as step 1 leaves it in the keep-structure mode, without files.
CssMergeState StateWith(std::string outputPath, const Files& files) {
  CssMergeState state;
  state.mergeMode = MergeMode::KeepStructure;
  state.outputPath = std::move(outputPath);
  // The order of the files is their precedence: a rule in an earlier sheet beats its repeat in a
  // later one. Each sheet is analysed before it joins the state, because the merge works on the
  // statements found by the analysis and not on the raw text.
  for (const auto& [path, text] : files) {
    StyleSheet sheet(path, text);
    AnalyzeStructuredSheet(sheet);
    state.sheets.push_back(std::move(sheet));
  }
  return state;
}

// What step 3 writes.
std::string MergedText(const CssMergeState& state) {
  std::string text;
  // Nothing is put between the pieces, so a separator added by the merge, or a line end lost by
  // it, shows up as a difference in the tests.
  for (const StyleObject& piece : state.mergedObjects)
    text.append(piece.selectorText).append(piece.block);
  return text;
}

// One row of the merge table: the input files and what must come out of them. The name also
// becomes the last part of the test's name, so it has to be unique in the table and made of
// letters, digits and underscores.
struct MergeCase {
  const char* name;
  // GoogleTest finds this overload through the row's type and prints the short name in its reports
  // instead of a dump of the row's bytes.
  friend void PrintTo(const MergeCase& row, std::ostream* out) { *out << row.name; }
  std::vector<std::string> texts;
  std::string merged;
  // The number of objects the log reports. A kept group counts as one besides the rules it holds,
  // so two media heads with one rule each give 4. A byte order mark or a text of comments alone
  // adds nothing.
  std::size_t count;
};

class KeepStructureMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(KeepStructureMergeTest, KeepsTheFirstOfEachKeyInItsContext) {
  Files files;
  // The size is read before the new entry is added, so the files are named f0.css, f1.css and so
  // on.
  for (const std::string& text : GetParam().texts)
    files.emplace_back("/site/css/f" + std::to_string(files.size()) + ".css", text);
  // Inputs and output share one folder, so references keep their bytes and the rows test nothing
  // but the choice and order of the statements.
  CssMergeState state = StateWith("/site/css/all.css", files);
  RecordingLog log;
  ASSERT_TRUE(MergeCssFiles(state, log));
  // The rows fix this order: a byte order mark and a charset from the very start of the first
  // file, layer statements that open the first file, the imports of all files, the namespaces,
  // then everything else in source order. Imports move up because CSS ignores an import that
  // follows an ordinary rule.
  EXPECT_EQ(MergedText(state), GetParam().merged);
  // The total is the third line of the log. A merge that logs fewer lines makes at() throw, which
  // fails the test instead of reading past the end.
  EXPECT_EQ(log.lines.at(2), "Merged into " + std::to_string(GetParam().count) + " object(s).");
}

// Context is the whole chain of enclosing groups. In NestedGroupsMergeByTheirChain, a{2} stays
// because it is in @media print alone, while a{3} repeats the chain of a{1} and goes; five group
// heads and three rules make 8. A byte order mark is a literal of its own before "a{}" or "b{}",
// because a \x escape takes every hex digit that follows and would swallow the letter.
INSTANTIATE_TEST_SUITE_P(
    Rules, KeepStructureMergeTest,
    ::testing::Values(
        MergeCase{"FirstOfEachSelectorWinsWhole", {"h1{a}p{b}", "p{c}em{d}"}, "h1{a}p{b}em{d}", 3},
        MergeCase{"DuplicatesOfTheFirstFileStay", {"p{a}p{b}", "p{c}"}, "p{a}p{b}", 2},
        MergeCase{"KeyRepeatedInsideALaterFileCountsOnce", {"a{}", "b{1}b{2}"}, "a{}b{1}", 2},
        MergeCase{"KeysIgnoreCommentsAndLineBreaks",
                  {".a,\n.b {x}", ".a, /* c */ .b {y}"},
                  ".a,\n.b {x}",
                  1},
        MergeCase{"CaseCounts", {"H1{a}", "h1{b}"}, "H1{a}h1{b}", 2},
        MergeCase{"CommentsBeforeADroppedRuleGoWithIt",
                  {"a{}", "/* a again */\na{}\nb{}"},
                  "a{}\nb{}",
                  2},
        MergeCase{"BracesInCommentsAndStringsStayInTheirRule",
                  {"a{content:\"}\"}", "/* } */ b{x}"},
                  "a{content:\"}\"}/* } */ b{x}",
                  2},
        MergeCase{"RepeatedMediaHeadKeepsItsNewRules",
                  {"@media (min-width: 768px){.a{x}}", "@media (min-width:  768px) {.a{y}.b{z}}"},
                  "@media (min-width: 768px){.a{x}}@media (min-width:  768px) {.b{z}}",
                  4},
        MergeCase{"GroupWhoseRulesAreAllSeenIsDropped",
                  {"@media print{a{x}}b{}", "@media print{a{y}}c{}"},
                  "@media print{a{x}}b{}c{}",
                  4},
        MergeCase{"RuleInAGroupIsNotTheTopLevelRule",
                  {"a{x}", "@media print{a{y}}"},
                  "a{x}@media print{a{y}}",
                  3},
        MergeCase{"NestedGroupsMergeByTheirChain",
                  {"@supports (x:y){@media print{a{1}}}",
                   "@media print{a{2}}@supports (x:y){@media print{a{3}b{4}}}"},
                  "@supports (x:y){@media print{a{1}}}@media print{a{2}}@supports (x:y){@media "
                  "print{b{4}}}",
                  8},
        MergeCase{"ClosingBracesOfLaterGroupsStay",
                  {"@media print { p {x} }", "@media screen { p {y} } em{z}"},
                  "@media print { p {x} }@media screen { p {y} } em{z}",
                  5},
        MergeCase{"KeyframesFirstWinsWhole",
                  {"@keyframes spin{from{a:1}to{a:2}}",
                   "@keyframes spin{from{a:3}50%{a:4}}@keyframes fade{to{b:1}}"},
                  "@keyframes spin{from{a:1}to{a:2}}@keyframes fade{to{b:1}}",
                  2},
        MergeCase{"FontFaceDroppedOnlyWhenItsWholeTextRepeats",
                  {"@font-face{font-family:A; src:url(a.woff)}",
                   "@font-face{font-family:A;\n  src:url(a.woff)}@font-face{font-family:A; "
                   "src:url(b.woff)}"},
                  "@font-face{font-family:A; src:url(a.woff)}@font-face{font-family:A; "
                  "src:url(b.woff)}",
                  2},
        MergeCase{"CharsetAfterAByteOrderMarkStaysFirst",
                  {"\xEF\xBB\xBF@charset \"UTF-8\";@import 'a.css';b{}", "@import 'c.css';"},
                  "\xEF\xBB\xBF@charset \"UTF-8\";@import 'a.css';@import 'c.css';b{}",
                  4},
        MergeCase{"CharsetOnlyFromTheStartOfTheFirstFile",
                  {"@charset \"UTF-8\";a{}@charset \"x\";", "@charset \"UTF-8\";b{}"},
                  "@charset \"UTF-8\";a{}b{}",
                  3},
        MergeCase{"ImportsOfAllFilesMoveToTheTop",
                  {"@import \"a.css\";\nx{}", "y{}\n@import url(b.css);\n@import \"a.css\";z{}"},
                  "@import \"a.css\";\n@import url(b.css);\nx{}y{}z{}",
                  5},
        MergeCase{"NamespacesFollowTheImports",
                  {"@namespace svg url(http://www.w3.org/2000/svg);a{}", "@import \"b.css\";b{}"},
                  "@import \"b.css\";@namespace svg url(http://www.w3.org/2000/svg);a{}b{}",
                  4},
        MergeCase{
            "LayerStatementsOpeningTheFirstFileStayBeforeTheImports",
            {"@layer base, theme;\n@import \"reset.css\" layer(base);\na{}",
             "@layer base, theme;@import \"x.css\";b{}"},
            "@layer base, theme;\n@import \"reset.css\" layer(base);@import \"x.css\";\na{}b{}",
            5},
        MergeCase{"OtherLayerStatementsStayInPlace",
                  {"a{}@layer x;", "b{}@layer y;@layer x;"},
                  "a{}@layer x;b{}@layer y;",
                  4},
        MergeCase{
            "StrayBraceGoesWithTheRuleBefore", {"a{x}}b{y}", "a{z}}c{w}"}, "a{x}}b{y}c{w}", 3},
        MergeCase{"ByteOrderMarksOfLaterFilesAreDropped",
                  {"\xEF\xBB\xBF"
                   "a{}",
                   "\xEF\xBB\xBF"
                   "b{}a{}"},
                  "\xEF\xBB\xBF"
                  "a{}b{}",
                  2},
        MergeCase{
            "CommentOnlyFilesCountOnlyFirst", {"/* one */", "/* two */", "a{}"}, "/* one */a{}", 1},
        MergeCase{"UnclosedBlockIsClosedBeforeTheNextFile", {"a{x", "b{y}"}, "a{x}b{y}", 2},
        MergeCase{
            "UnclosedCommentIsClosedBeforeTheNextFile", {"a{}/* c", "b{}"}, "a{}/* c*/b{}", 2},
        MergeCase{"UnclosedGroupOfALaterFileIsClosed",
                  {"a{}", "@media print{b{x}"},
                  "a{}@media print{b{x}}",
                  3},
        MergeCase{"UnfinishedSelectorGetsAnEmptyBlock", {"a{}b", "c{}"}, "a{}b{}c{}", 3}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

struct RebaseCase {
  const char* name;
  friend void PrintTo(const RebaseCase& row, std::ostream* out) { *out << row.name; }
  std::string text;
  // The expected text of the first file only; the test itself appends the rule of the second.
  std::string rebased;
};

class KeepStructureRebaseTest : public ::testing::TestWithParam<RebaseCase> {};

TEST_P(KeepStructureRebaseTest, RebasesEveryReferenceOutsideCommentsAndStrings) {
  // The tested sheet is in /site/css and the output in /site/out, so a plain x.png has to become
  // ../css/x.png. The second sheet is already in the output folder and shows that the text after a
  // rebased sheet follows unharmed.
  CssMergeState state = StateWith(
      "/site/out/all.css", {{"/site/css/a.css", GetParam().text}, {"/site/out/b.css", "z{}"}});
  RecordingLog log;
  ASSERT_TRUE(MergeCssFiles(state, log));
  EXPECT_EQ(MergedText(state), GetParam().rebased + "z{}");
}

// A reference is resolved against its sheet's folder and then written from the output folder:
// ../img/a.png means /site/img/a.png, which is ../img/a.png again, yet it gains double quotes.
// Absolute, data and fragment references keep their bytes. In the last row the backslash turns
// into a slash, and the carriage return and line feed become the escapes \d and \a, each with a
// blank that ends the escape.
INSTANTIATE_TEST_SUITE_P(
    References, KeepStructureRebaseTest,
    ::testing::Values(
        RebaseCase{"EveryUrlOfABlock", "a{b:url(../img/a.png) url( 'c.png' ) URL(\"d e.png\")}",
                   "a{b:url(\"../img/a.png\") url(\"../css/c.png\") URL(\"../css/d e.png\")}"},
        RebaseCase{"UrlInAPrelude", "@supports (background: url(x.png)){a{}}",
                   "@supports (background: url(\"../css/x.png\")){a{}}"},
        RebaseCase{"ParenthesisInAQuotedUrl", "a{b:url(\"a)b.png\")}",
                   "a{b:url(\"../css/a)b.png\")}"},
        RebaseCase{"ImportStringAndUrl", "@import 'b.css' screen;@import url(c.css);",
                   "@import \"../css/b.css\" screen;@import url(\"../css/c.css\");"},
        RebaseCase{"NonRelativeReferencesStay",
                   "@import 'http://e.com/a.css';a{b:url(data:image/png;base64,AA==) "
                   "url(/r.png) url(#s)}",
                   "@import 'http://e.com/a.css';a{b:url(data:image/png;base64,AA==) "
                   "url(/r.png) url(#s)}"},
        RebaseCase{"CommentsStringsAndOtherStringsStay",
                   "a{content:\"url(x.png)\"; b: image-set('y.png' 1x)} /* url(z.png) */",
                   "a{content:\"url(x.png)\"; b: image-set('y.png' 1x)} /* url(z.png) */"},
        RebaseCase{"UnclosedUrlStays", "a{b:url(x.png", "a{b:url(x.png)}"},
        RebaseCase{"LineEndsInAReferenceAreEscaped", "a{b:url(\"c\\\r\nd.png\")}",
                   "a{b:url(\"../css/c/\\d \\a d.png\")}"}),
    [](const ::testing::TestParamInfo<RebaseCase>& info) { return info.param.name; });

// A plain TEST can share the fixture's name, because the table's rows run under the prefix
// References/ and form a separate suite.
TEST(KeepStructureRebaseTest, SheetInTheOutputFolderKeepsItsBytes) {
  // The folders differ only in case and count as the same one, so even the blanks and single
  // quotes inside url( 'x.png' ) stay. The import still moves to the top, ahead of the first
  // file's rule.
  CssMergeState state = StateWith("/site/css/all.css", {{"/site/CSS/a.css", "a{b:url( 'x.png' )}"},
                                                        {"/site/css/b.css", "@import 'c.css';"}});
  RecordingLog log;
  ASSERT_TRUE(MergeCssFiles(state, log));
  EXPECT_EQ(MergedText(state), "@import 'c.css';a{b:url( 'x.png' )}");
}

TEST(KeepStructureRebaseTest, QuotesInFolderNamesAreEscaped) {
  // The folder is named c"s\s. The quote needs a backslash because the rebased reference is put in
  // double quotes, and the backslash comes out as a slash.
  CssMergeState state = StateWith("/site/out/all.css", {{"/site/c\"s\\s/a.css", "a{b:url(x.png)}"},
                                                        {"/site/out/b.css", "z{}"}});
  RecordingLog log;
  ASSERT_TRUE(MergeCssFiles(state, log));
  EXPECT_EQ(MergedText(state), "a{b:url(\"../c\\\"s/s/x.png\")}z{}");
}

// Keys of @font-face and @import are taken after rebasing: the same text names different files
// from different folders, and different texts may name the same file.
TEST(KeepStructureRebaseTest, WholeTextKeysCompareRebasedTexts) {
  CssMergeState state =
      StateWith("/site/out/all.css",
                {{"/site/a/x.css", "@import 'base.css';@font-face{src:url(f.woff)}"},
                 {"/site/b/y.css", "@import '../a/base.css';@font-face{src:url(f.woff)}"},
                 {"/site/a/z.css", "@font-face{src:url(f.woff)}"}});
  RecordingLog log;
  ASSERT_TRUE(MergeCssFiles(state, log));
  // Both imports resolve to /site/a/base.css, so the second is dropped although its text differs.
  // The font faces of x.css and z.css become ../a/f.woff and count as one, while that of y.css
  // becomes ../b/f.woff and stays.
  EXPECT_EQ(MergedText(state),
            "@import \"../a/base.css\";@font-face{src:url(\"../a/f.woff\")}"
            "@font-face{src:url(\"../b/f.woff\")}");
}

TEST(KeepStructureMergeTest, ASecondRunMergesExactlyAsTheFirst) {
  CssMergeState state = StateWith(
      "/site/out/all.css",
      {{"/site/css/a.css", "@media x{a{b:url(i.png)}}"}, {"/site/css2/b.css", "@media x{c{}}"}});
  RecordingLog log;
  ASSERT_TRUE(MergeCssFiles(state, log));
  const std::string first = MergedText(state);
  // The state is reused as the first run left it. Pieces kept from that run would double the text,
  // and keys kept from it would make every rule look like a repeat.
  ASSERT_TRUE(MergeCssFiles(state, log));
  EXPECT_EQ(MergedText(state), first);
  // Comparing with a literal as well keeps two equally wrong runs from passing.
  EXPECT_EQ(first, "@media x{a{b:url(\"../css/i.png\")}}@media x{c{}}");
}

// Many rules inside repeated groups: each group's rules are told from the others' by context.
TEST(KeepStructureMergeTest, ManyRulesInRepeatedGroups) {
  std::string first;
  std::string second;
  // The remainder by 7 spreads the rules over seven media heads, and a given k always gets the
  // same head. A repeated k therefore meets its earlier rule in the same context.
  const auto rule = [](int k, const char* block) {
    return "@media (min-width: " + std::to_string(k % 7) + "px){.k" + std::to_string(k) + block +
           "}\n";
  };
  for (int i = 0; i < 20000; ++i) {
    first += rule(i, "{a}");
    // The second file covers 10000 to 29999, so 10000 to 19999 repeat rules of the first file and
    // 20000 to 29999 are new. The differing block shows that the selector alone decides.
    second += rule(i + 10000, "{b}");
  }
  CssMergeState state =
      StateWith("/site/all.css", {{"/site/a.css", first}, {"/site/b.css", second}});
  RecordingLog log;
  ASSERT_TRUE(MergeCssFiles(state, log));
  // Every group with a rule: 20000 of the first file, 10000 new ones of the second.
  EXPECT_EQ(log.lines.at(2), "Merged into 60000 object(s).");
  // One key for each distinct rule. The seven media heads add none, or the size would be 30007.
  EXPECT_EQ(state.seenKeys.size(), 30000u);
}

TEST(KeepStructureStepsTest, StepOneNamesTheModeAndCountsStatements) {
  TempFolder folder;
  WriteBytes(folder / "a.css", "@media print{a{}b{}}c{}");
  WriteBytes(folder / "b.css", "/* only a comment */");
  CssMergeState state;
  state.mergeMode = MergeMode::KeepStructure;
  RecordingLog log;
  ASSERT_TRUE(ReadCssFiles(state, {folder / "a.css", folder / "b.css"}, log));
  const std::string separator(80, '-');
  // The events hold the log's lines and its other calls, such as position, refresh and pause, in
  // one sequence, so their order is checked too. The first file's 4 objects are the media group,
  // the two rules in it and the rule after it; a lone comment counts as 0.
  EXPECT_EQ(log.events,
            (std::vector<std::string>{
                "** Reading CSS files to Merge.", separator, "  Mode: Keep CSS structure.",
                "  Reading " + folder / "a.css", "  -> Complete. Analyzing...",
                "  -> Complete. ( 4 object(s) found. )", "  Reading " + folder / "b.css",
                "  -> Complete. Analyzing...", "  -> Complete. ( 0 object(s) found. )",
                "<position 10>", "<refresh>", separator, "", "<pause 100>"}));
  // In this mode the analysis fills the statements and leaves the objects empty.
  EXPECT_TRUE(state.sheets[0].objects.empty());
  EXPECT_EQ(state.sheets[0].statements.size(), 4u);
}

TEST(KeepStructureStepsTest, StepThreeWritesThePiecesAndNothingElse) {
  TempFolder folder;
  WriteBytes(folder / "a.css", "@charset \"UTF-8\";\n@media print {\n  a {x}\n}\n");
  WriteBytes(folder / "css/b.css", "@import 'c.css';\n@media print {\n  a {y}\n  b {z}\n}");
  // No input file is written to this folder, so it is created here before the save.
  std::filesystem::create_directory(folder / "out");
  CssMergeState state;
  state.mergeMode = MergeMode::KeepStructure;
  state.outputPath = folder / "out/all.css";
  RecordingLog log;
  ASSERT_TRUE(ReadCssFiles(state, {folder / "a.css", folder / "css/b.css"}, log));
  ASSERT_TRUE(MergeCssFiles(state, log));
  ASSERT_TRUE(SaveMergedCss(state, log));
  // The import of css/b.css moves up behind the charset and is rebased to ../css/c.css. The
  // repeated rule a {y} goes together with the line break and indent before it, while the second
  // media group keeps its own line breaks around b {z}.
  EXPECT_EQ(ReadBytes(folder / "out/all.css"),
            "@charset \"UTF-8\";@import \"../css/c.css\";\n@media print {\n  a {x}\n}\n"
            "\n@media print {\n  b {z}\n}");
}

}  // namespace
}  // namespace quorlin
