// The report of the objects dropped as repeats: the verdict of each drop, its lines and text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cssmerge/css_declarations.h"
#include "cssmerge/css_merge.h"
#include "cssmerge/css_reading.h"
#include "cssmerge/drop_report.h"
#include "cssmerge/structured_sheet.h"
#include "support/named_rows.h"
#include "support/quorlin/recording_log.h"

namespace quorlin {
namespace {

using lumen_test::PrintTo;
using lumen_test::RowName;
using Verdicts = std::vector<DropVerdict>;

constexpr DropVerdict kChanges = DropVerdict::ChangesThePage;
constexpr DropVerdict kMay = DropVerdict::MayChangeThePage;
constexpr DropVerdict kNone = DropVerdict::NoChange;

// Merges the texts, as files of one folder, in the mode, and reports the drops.
DropReport ReportOf(const std::vector<std::string>& texts, MergeMode mode) {
  // The sheets are built from the texts in memory, so the paths under "/site" are only names for
  // the report: the first text becomes "/site/a.css", the second "/site/b.css".
  CssMergeState state;
  state.mergeMode = mode;
  state.outputPath = "/site/all.css";
  state.outputOptions.reportDrops = true;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    StyleSheet sheet("/site/" + std::string(1, static_cast<char>('a' + i)) + ".css", texts[i]);
    // The analysis has to fit the mode that the merge will run in, as each mode has its own way of
    // splitting a sheet into objects.
    if (mode == MergeMode::KeepStructure)
      AnalyzeStructuredSheet(sheet);
    else
      AnalyzeStyleSheet(sheet);
    state.sheets.push_back(std::move(sheet));
  }
  lumen_test::RecordingLog log;
  // An ASSERT_TRUE would not compile here, because it returns without a value and this function
  // gives back a report.
  EXPECT_TRUE(MergeCssFiles(state, log));
  return ReportDrops(state);
}

Verdicts VerdictsOf(const DropReport& report) {
  Verdicts verdicts;
  for (const DroppedCopy& drop : report.drops)
    verdicts.push_back(drop.verdict);
  return verdicts;
}

// One merge and the verdicts it must give, one for each dropped object in the order of the report.
// The mode comes last and has a default, so that only rows for KeepStructure need to name it.
struct VerdictRow {
  const char* name;
  std::vector<std::string> files;
  Verdicts verdicts;
  MergeMode mode = MergeMode::CutAtBraces;
};

class DropVerdictTest : public ::testing::TestWithParam<VerdictRow> {};

// The whole list is compared, so a row also fixes how many objects the merge drops, not just how
// each is judged.
TEST_P(DropVerdictTest, JudgesEachDropByTheRules) {
  EXPECT_EQ(VerdictsOf(ReportOf(GetParam().files, GetParam().mode)), GetParam().verdicts);
}

// In the first row the later "div .x" is dropped. An element matching both selectors, which are
// equally specific, was red through that last copy; without it ".y span" comes last and makes it
// green, hence kMay. Specificity is not weighed: the row in capitals expects kMay although ".y"
// alone is weaker than "div .x". A kept rule inside an at-rule counts as standing between too.
// Differing declarations or a differing at-rule around the copies give kChanges. In
// KeepStructureSameContext only the repeated "@media print" is dropped, as the ".a" outside it is
// no repeat.
INSTANTIATE_TEST_SUITE_P(
    Rows, DropVerdictTest,
    ::testing::Values(
        // The same declarations, but the kept ".y span" between the copies sets color.
        VerdictRow{"KeptRuleBetweenSetsTheProperty",
                   {"div .x{color:red} .y span{color:green}", "div .x{color:red}"},
                   {kMay}},
        VerdictRow{"KeptRuleBetweenInTheLaterFile",
                   {"div .x{color:red}", ".y span{color:green} div .x{color:red}"},
                   {kMay}},
        // Property names match in any letter case, but a custom property's case counts.
        VerdictRow{"KeptRuleBetweenSetsThePropertyInCapitals",
                   {"div .x{color:red} .y{COLOR:green}", "div .x{color:red}"},
                   {kMay}},
        VerdictRow{"KeptRuleBetweenSetsACustomPropertyOfOtherCase",
                   {"a{--x:1} .y{--X:2}", "a{--x:1}"},
                   {kNone}},
        VerdictRow{"KeptRuleBetweenSetsAnotherProperty",
                   {"div .x{color:red} .y{margin:0}", "div .x{color:red}"},
                   {kNone}},
        VerdictRow{"KeptRuleAfterTheDropDoesNotCount",
                   {"div .x{color:red}", "div .x{color:red} .y{color:blue}"},
                   {kNone}},
        VerdictRow{"BlanksCommentsAndFinalSemicolon",
                   {"a{color:red;margin:0 auto}", "a{ margin : 0 /* x */  auto ; COLOR:red; }"},
                   {kNone}},
        VerdictRow{"ADifferentValue", {"a{color:red}", "a{color:blue}"}, {kChanges}},
        VerdictRow{
            "ValuesKeepTheirCase", {"a{font-family:Arial}", "a{font-family:arial}"}, {kChanges}},
        VerdictRow{"TheDroppedCopySetsMore", {"a{color:red}", "a{color:red;margin:0}"}, {kChanges}},
        VerdictRow{"TheKeptCopySetsMore", {"a{color:red;margin:0}", "a{color:red}"}, {kChanges}},
        VerdictRow{"ImportantCounts", {"a{color:red!important}", "a{color:red}"}, {kChanges}},
        VerdictRow{"ImportantWinsOverALaterOrdinaryOne",
                   {"a{color:red !important;color:blue}", "a{color:red!IMPORTANT}"},
                   {kNone}},
        VerdictRow{"TheLastOfRepeatedPropertiesWins",
                   {"a{color:red;color:blue}", "a{color:blue}"},
                   {kNone}},
        VerdictRow{"SemicolonsInStringsAndUrls",
                   {"a{content:\"a;b\";background:url(x;y.png)}",
                    "a{content:\"a;b\";background:url(x;y.png)}"},
                   {kNone}},
        // The kept ".a" stands inside "@media print", the dropped one outside.
        VerdictRow{"KeptInsideAnAtRuleDroppedOutside",
                   {"@media print { .b{x:1} .a{color:red} }", ".a{color:red}"},
                   {kChanges}},
        // The at-rule's head starts after the ";" that ends the text before it.
        VerdictRow{"AnAtRuleHeadAfterASemicolon",
                   {"junk; @media print { .b{x:1} .a{color:red} }", ".a{color:red}"},
                   {kChanges}},
        // The cut through the later "@media print {" drops its first rule with its head.
        VerdictRow{"ACutThroughAnAtRuleHead",
                   {"@media print { .a{x:1} }", "@media print { .b{x:2} }"},
                   {kChanges, kNone}},
        VerdictRow{"KeepStructureSameContext",
                   {"@media print{.a{color:red}}", "@media print{.a{color:red}} .a{color:red}"},
                   {kNone},
                   MergeMode::KeepStructure},
        VerdictRow{"KeepStructureBetweenInAnyContext",
                   {".a{color:red}", "@media print{.z{color:blue}} .a{color:red}"},
                   {kMay},
                   MergeMode::KeepStructure},
        VerdictRow{"KeepStructureDifferentDeclarations",
                   {"@font-feature-values F{@swash{a:1}} .a{x:1}",
                    "@font-feature-values F{@swash{a:2}} .a{x:1 !important}"},
                   {kChanges, kChanges},
                   MergeMode::KeepStructure}),
    RowName);

TEST(DropReportTest, NamesEachDropsLineAndItsKeptCopyAndCountsTheVerdicts) {
  const DropReport report =
      ReportOf({"\xEF\xBB\xBFp{x:0}\r\ndiv .x{color:red}\r\n.y span{color:green}",
                "p{x:1}\n\n  div .x{color:red}\rp{x:2}"},
               MergeMode::CutAtBraces);
  EXPECT_EQ(DropReportText(report),
            "/site/b.css:3: may change the page: div .x (kept: /site/a.css:2)\n"
            "/site/b.css:4: changes the page: p (kept: /site/b.css:1)\n"
            "Dropped rules: 2 (1 change the page, 1 may change the page, 0 no change)\n");
  // KeepStructure counts "statements" where CutAtBraces counts "rules".
  EXPECT_EQ(DropCountLine(ReportOf({"a{}", "a{}"}, MergeMode::KeepStructure)),
            "Dropped statements: 1 (0 change the page, 0 may change the page, 1 no change)");
  // With nothing dropped the line is still given, with zeros.
  EXPECT_EQ(DropCountLine(ReportOf({"a{}", "b{}"}, MergeMode::CutAtBraces)),
            "Dropped rules: 0 (0 change the page, 0 may change the page, 0 no change)");
}

TEST(CssDeclarationsTest, ReadsNamesValuesAndImportance) {
  // The input has a case for each way a declaration can end or be skipped: "x" has no colon and is
  // left out, the nested rule ends at its own brace without a semicolon, the ";" inside url( )
  // does not split the value, and the outer brace ends the last declaration.
  const std::vector<CssDeclaration> read = ReadDeclarations(
      "{ Color : Red /* c */ ! Important; --My-Var: { a } ; x; &:hover{y:1} background:url( a;b "
      ")}");
  // Ordinary names come out in small letters, while a custom property keeps its case, as does the
  // value "Red". The comment and the spaced "! Important" leave the value and only set the flag. A
  // nested rule is stored whole as the value, under a name of its own.
  const std::vector<CssDeclaration> expected = {
      {"color", "Red", true},
      {"--My-Var", "{ a }", false},
      {std::string(kNestedRuleName), "&:hover{y:1}", false},
      {"background", "url( a;b )", false}};
  EXPECT_EQ(read, expected);
}

}  // namespace
}  // namespace quorlin
