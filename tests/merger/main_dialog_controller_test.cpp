// The main dialog's commands as both windows run them: Exit's question, the refusals of Merge,
// the run that the check boxes select with its drop report, adding files from the chooser and
// from a drop, and a close request during a run.
#include "merger/main_dialog_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cssmerge/drop_report.h"
#include "cssmerge/progress_log.h"
#include "support/file_bytes.h"
#include "support/quorlin/main_dialog_rows.h"
#include "support/quorlin/recording_front_end.h"
#include "support/quorlin/scripted_merger_user.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::ExitRow;
using lumen_test::RefusalRow;
using lumen_test::ScriptedMergerUser;
using lumen_test::TempFolder;
using Strings = std::vector<std::string>;

// Shared by the three parameterised suites below, as their row types all have a name field. The
// name becomes the end of the test's full name, so within a suite it must be unique and made of
// letters, digits or underscores.
template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  return info.param.name;
}

class ExitAnswerTest : public ::testing::TestWithParam<ExitRow> {};

// The way of closing is the window's; the question and its answer are the same for all three.
TEST_P(ExitAnswerTest, AsksWhileAListHoldsAnEntry) {
  const ExitRow& row = GetParam();
  ScriptedMergerUser user;
  // The answer is scripted for rows that expect no question too; there it stays unused, and the
  // result must come from the lists alone.
  user.answers = {row.answer};
  MainDialogController controller(user);
  // The controller is given the two lists' entry counts, so one entry stands for a filled list and
  // 0 for an empty one.
  EXPECT_EQ(controller.ConfirmExit(row.withCss ? 1 : 0, row.withHtml ? 1 : 0), row.closed);
  if (row.asked) {
    // An ASSERT, since the next lines index the first message and would read past an empty vector.
    ASSERT_EQ(user.messages.size(), 1u);
    EXPECT_EQ(user.messages[0].text, "Exit the program?");
    EXPECT_EQ(user.messages[0].buttons, MessageButtons::YesNo);
  } else {
    EXPECT_TRUE(user.messages.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ExitAnswerTest, ::testing::ValuesIn(lumen_test::kExitRows),
                         RowName<ExitRow>);

class MergeRefusedTest : public ::testing::TestWithParam<RefusalRow> {};

TEST_P(MergeRefusedTest, ShowsTheMessageWithOkAndStartsNoRun) {
  const RefusalRow& row = GetParam();
  ScriptedMergerUser user;
  MainDialogController controller(user);
  MergeState state;
  MergeInput input;
  // No files are made under these paths: a refusal has to come from the input alone.
  for (const std::string& name : row.cssNames)
    input.cssPaths.push_back("/css/" + name);
  input.outputText = row.output;
  lumen_test::RecordingFrontEnd frontEnd;
  EXPECT_TRUE(controller.Merge(state, input, frontEnd).Refused());
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].text, row.message);
  EXPECT_EQ(user.messages[0].buttons, MessageButtons::Ok);
  // An event here would mean that the run had reached the log before it was refused.
  EXPECT_TRUE(frontEnd.log.events.empty());
  EXPECT_FALSE(controller.Running());
}

INSTANTIATE_TEST_SUITE_P(Rows, MergeRefusedTest, ::testing::ValuesIn(lumen_test::RefusalRows()),
                         RowName<RefusalRow>);

// One box ticked at a time, each row saying what the run takes from it.
struct BoxRow {
  const char* name;
  // Filled by position in the rows: keep structure, source map, hash name, report drops.
  MergeOptionBoxes boxes;
  MergeMode mode;
  bool sourceMap;
  bool hashName;
  bool reportDrops;
};

// Each row after the first ticks one box and differs from NoBox in one expected column. If two
// boxes were swapped in the mapping, both of their rows would fail.
const BoxRow kBoxRows[] = {
    {"NoBox", {}, MergeMode::CutAtBraces, false, false, false},
    {"KeepStructure", {true, false, false, false}, MergeMode::KeepStructure, false, false, false},
    {"SourceMap", {false, true, false, false}, MergeMode::CutAtBraces, true, false, false},
    {"HashName", {false, false, true, false}, MergeMode::CutAtBraces, false, true, false},
    {"ReportDrops", {false, false, false, true}, MergeMode::CutAtBraces, false, false, true},
};

class MergeInputForTest : public ::testing::TestWithParam<BoxRow> {};

TEST_P(MergeInputForTest, EachBoxSelectsItsOptionAlone) {
  const BoxRow& row = GetParam();
  const MergeInput input = MainDialogController::MergeInputFor(
      {{"/c/a.css", "/c/b.css"}, {"/p.html"}, " /o.css ", row.boxes});
  EXPECT_EQ(input.cssPaths, (Strings{"/c/a.css", "/c/b.css"}));
  EXPECT_EQ(input.htmlPaths, Strings{"/p.html"});
  // The typed text comes through with its spaces; the mapping doesn't trim it.
  EXPECT_EQ(input.outputText, " /o.css ");
  EXPECT_EQ(input.currentFolder, "");
  EXPECT_EQ(input.mergeMode, row.mode);
  EXPECT_EQ(input.outputOptions.sourceMap, row.sourceMap);
  // No box selects this option, so it stays off even in the row that asks for a source map.
  EXPECT_FALSE(input.outputOptions.sourceMapContents);
  EXPECT_EQ(input.outputOptions.hashName, row.hashName);
  EXPECT_EQ(input.outputOptions.reportDrops, row.reportDrops);
  // A window's report goes to its log and beside the output.
  EXPECT_EQ(input.dropReportBesideOutput, row.reportDrops);
}

INSTANTIATE_TEST_SUITE_P(Rows, MergeInputForTest, ::testing::ValuesIn(kBoxRows), RowName<BoxRow>);

// The suffix goes after the whole name, extension included. A "-[hash]" mark is taken out together
// with its hyphen, so the first two outputs share one report path. A name without folder or
// extension works the same way.
TEST(DropReportPathTest, IsBesideTheOutputUnderItsUnhashedName) {
  EXPECT_EQ(DropReportPathFor("/site/all.css"), "/site/all.css.drops.txt");
  EXPECT_EQ(DropReportPathFor("/site/all-[hash].css"), "/site/all.css.drops.txt");
  EXPECT_EQ(DropReportPathFor("all"), "all.drops.txt");
}

// A site whose second file repeats the first one's rule with another colour, merged from a
// window with the boxes of each test.
class WindowRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rule a stands in both files with different colours, which gives the one dropped rule that
    // the reports count; b stands in one file and is no repeat.
    lumen_test::WriteBytes(site_ / "css/a.css", "a{color:red}");
    lumen_test::WriteBytes(site_ / "css/b.css", "b{color:blue} a{color:green}");
    lumen_test::WriteBytes(site_ / "index.html", "<head><link href=\"css/a.css\"></head>");
    // The folder starts empty, so a listing of it after a run shows just what the run wrote.
    std::filesystem::create_directories(lumen_test::FileSystemPath(site_ / "dist"));
  }

  // Hands Merge the dialog's fields in the same shape as MergeInputFor takes above, so the boxes
  // go through the real mapping. The front end is replaced first, so its log holds this run alone,
  // while the user and the state are the fixture's and keep what earlier calls left in them.
  MergeOutcome Run(const MergeOptionBoxes& boxes, const std::string& output = "dist/all.css") {
    MainDialogController controller(user_);
    frontEnd_ = lumen_test::RecordingFrontEnd();
    return controller.Merge(
        state_,
        {{site_ / "css/a.css", site_ / "css/b.css"}, {site_ / "index.html"}, site_ / output, boxes},
        frontEnd_);
  }

  // The log's lines from the end of step 3 on: its closing separator and what follows.
  Strings AfterStep3() const {
    const Strings& lines = frontEnd_.log.lines;
    const auto step4 =
        std::find(lines.begin(), lines.end(), "** Reading HTML files to modify CSS path...");
    const auto step3 = std::find(lines.begin(), lines.end(), "** Saving to the output CSS file.");
    // With a heading missing there is nothing to cut out. The empty result fails the comparison,
    // where going on would step beyond the end of the lines.
    if (step4 == lines.end() || step3 == lines.end())
      return {};
    // The search starts two lines on, past the heading and the line under it, so that it finds the
    // separator that closes the step and not an earlier one. With none before step 4, the result
    // is step 4's heading alone.
    const auto closing = std::find(step3 + 2, step4, LogSeparator);
    return Strings(closing, step4 + 1);
  }

  TempFolder site_;
  ScriptedMergerUser user_;
  MergeState state_;
  lumen_test::RecordingFrontEnd frontEnd_;
};

// The three groups add up to the total: 1 + 0 + 0 = 1.
constexpr const char* kCountLine =
    "Dropped rules: 1 (1 change the page, 0 may change the page, 0 no change)";

TEST_F(WindowRunTest, TheReportsCountLineFollowsStep3AndTheReportLiesBesideTheOutput) {
  const MergeOutcome outcome = Run({false, false, true, true});
  EXPECT_TRUE(outcome.Succeeded());
  const Strings names = lumen_test::NamesIn(site_ / "dist");
  ASSERT_EQ(names.size(), 2u);
  // The hashed name is written out here and again in the page's link at the end of this test; the
  // two must change together.
  EXPECT_EQ(names[0], "all.04f03362.css");
  // The report keeps the name as typed, so that each run replaces it.
  EXPECT_EQ(names[1], "all.css.drops.txt");
  const std::string reportPath = site_ / "dist/all.css.drops.txt";
  // An ASSERT, because the report is dereferenced on the next line.
  ASSERT_TRUE(outcome.dropReport);
  // The saved file must equal the text made from the returned report, so the caller and the disk
  // see the same result.
  EXPECT_EQ(lumen_test::ReadBytes(reportPath), DropReportText(*outcome.dropReport));
  EXPECT_TRUE(lumen_test::ReadBytes(reportPath).ends_with(std::string(kCountLine) + "\n"));
  EXPECT_EQ(AfterStep3(), (Strings{LogSeparator, "", kCountLine, "  Report: " + reportPath, "",
                                   "** Reading HTML files to modify CSS path..."}));
  // The link is written relative to the page's own folder and carries the hashed name, as that is
  // the file on disk.
  EXPECT_EQ(lumen_test::ReadBytes(site_ / "index.html"),
            "<head><link href=\"dist/all.04f03362.css\"></head>");
}

TEST_F(WindowRunTest, WithoutTheBoxTheRunWritesAndLogsWhatItAlwaysDid) {
  const MergeOutcome outcome = Run({});
  EXPECT_TRUE(outcome.Succeeded());
  EXPECT_FALSE(outcome.dropReport);
  EXPECT_EQ(lumen_test::NamesIn(site_ / "dist"), Strings{"all.css"});
  // Without a report, one blank line parts the separator from step 4; the count line, the path
  // line and their second blank line are gone.
  EXPECT_EQ(AfterStep3(),
            (Strings{LogSeparator, "", "** Reading HTML files to modify CSS path..."}));
}

TEST_F(WindowRunTest, AReportThatCannotBeSavedIsLoggedAndTheStepsGoOn) {
  // A folder in the report's place.
  std::filesystem::create_directories(lumen_test::FileSystemPath(site_ / "dist/all.css.drops.txt"));
  const MergeOutcome outcome = Run({false, false, false, true});
  // The two results part here: the merge steps went through, yet Succeeded is false because the
  // report was not saved. A caller that looks at stepsSucceeded alone would miss it.
  EXPECT_TRUE(outcome.stepsSucceeded);
  EXPECT_TRUE(outcome.dropReportNotSaved);
  EXPECT_FALSE(outcome.Succeeded());
  EXPECT_EQ(AfterStep3(),
            (Strings{LogSeparator, "", kCountLine,
                     "  Report: " + site_ / "dist/all.css.drops.txt" + " -> Error on saving.", "",
                     "** Reading HTML files to modify CSS path..."}));
  // The page is changed in step 4, after the failed save, so the new link proves that the run went
  // on.
  EXPECT_EQ(lumen_test::ReadBytes(site_ / "index.html"),
            "<head><link href=\"dist/all.css\"></head>");
  // The failure is told in the log and the outcome, with no message box.
  EXPECT_TRUE(user_.messages.empty());
}

TEST(ChosenFileTest, TakesWhatTheChooserGivesWhenTheListTakesIt) {
  ScriptedMergerUser user;
  // Each call below takes the next entry: call 2 gets "/css/a.css" again, call 3 gets the empty
  // string.
  user.openFiles = {"/css/a.css", "/css/a.css", "", "/p/b.html", "/p/b.html"};
  MainDialogController controller(user);
  EXPECT_EQ(controller.ChooseFileToAdd(FileListKind::Css, {}), "/css/a.css");
  // The CSS list already holds this path, so the choice is turned down with an empty string, the
  // same result as the empty choice on the next line.
  EXPECT_EQ(controller.ChooseFileToAdd(FileListKind::Css, {"/css/a.css"}), "");
  EXPECT_EQ(controller.ChooseFileToAdd(FileListKind::Css, {}), "");
  EXPECT_EQ(controller.ChooseFileToAdd(FileListKind::Html, {}), "/p/b.html");
  // The HTML list differs from the CSS list: a page it already holds is handed back again.
  EXPECT_EQ(controller.ChooseFileToAdd(FileListKind::Html, {"/p/b.html"}), "/p/b.html");
  ASSERT_EQ(user.openChoosers.size(), 5u);
  EXPECT_EQ(user.openChoosers[0].description, "CSS File (*.css)");
  EXPECT_EQ(user.openChoosers[0].pattern, "*.css;");
  EXPECT_EQ(user.openChoosers[4].description, "HTML File (*.html)");
  EXPECT_EQ(user.openChoosers[4].pattern, "*.HTML;");
  // A path that is turned down brings up no message.
  EXPECT_TRUE(user.messages.empty());
}

TEST(DroppedFilesTest, TakesOnlyExistingFilesOfTheListsKindEachOnce) {
  TempFolder folder;
  for (const char* name : {"a.css", "B.CSS", "page.html", "page.htm", "notes.txt"})
    lumen_test::WriteBytes(folder / name, "x");
  // Holds a.css twice, gone.css that was never written, and the folder itself, beside files of
  // other kinds.
  const Strings dropped = {folder / "a.css",     folder / "page.html", folder / "B.CSS",
                           folder / "a.css",     folder / "gone.css",  folder / "page.htm",
                           folder / "notes.txt", folder.path()};
  // B.CSS is left out because the list holds it, not for its upper-case ending. The second a.css
  // is a repeat, and gone.css doesn't exist, so one path remains.
  EXPECT_EQ(MainDialogController::DroppedFilesToAdd(FileListKind::Css, {folder / "B.CSS"}, dropped),
            Strings{folder / "a.css"});
  EXPECT_EQ(MainDialogController::DroppedFilesToAdd(FileListKind::Html, {}, dropped),
            Strings{folder / "page.html"});
  // One fitting file among others is enough. The list's present entries are not passed, so a drag
  // may be accepted whose drop then adds nothing.
  EXPECT_TRUE(MainDialogController::DragOffersFiles(FileListKind::Css, dropped));
  // Nothing fits: the first is of the other kind, the second has the ending but doesn't exist, the
  // third is of neither kind.
  EXPECT_FALSE(MainDialogController::DragOffersFiles(
      FileListKind::Css, {folder / "page.html", folder / "gone.css", folder / "notes.txt"}));
  EXPECT_FALSE(MainDialogController::DragOffersFiles(FileListKind::Html, {folder / "page.htm"}));
}

// A front-end whose run is interrupted by a close request, as a window's event loop would.
class ClosingFrontEnd : public lumen_test::RecordingFrontEnd {
 public:
  explicit ClosingFrontEnd(MainDialogController& controller) : controller_(controller) {}
  // Makes the close request from inside Merge, before the base class records the start, and keeps
  // both answers for the test to check after the run.
  quorlin::ProgressLog& BeginRun() override {
    goesOnDuringRun = controller_.CloseRequestGoesOn();
    runningDuringRun = controller_.Running();
    return RecordingFrontEnd::BeginRun();
  }
  // Both flags start with the opposite of what the test expects, so a run that never calls
  // BeginRun fails the test.
  bool goesOnDuringRun = true;
  bool runningDuringRun = false;

 private:
  // Held by reference, so the controller must outlive this front end; the test declares it first.
  MainDialogController& controller_;
};

TEST(CloseDuringRunTest, WaitsForTheRunsEndAndIsAnsweredOnce) {
  ScriptedMergerUser user;
  MainDialogController controller(user);
  // With no run going on, a close request passes at once and leaves nothing waiting.
  EXPECT_TRUE(controller.CloseRequestGoesOn());
  EXPECT_FALSE(controller.TakeWaitingCloseRequest());

  MergeState state;
  ClosingFrontEnd frontEnd(controller);
  MergeInput input;
  // Two paths and an output are enough to start a run, though the test makes none of the files.
  input.cssPaths = {"/gone/a.css", "/gone/b.css"};
  input.outputText = "/gone/o.css";
  controller.Merge(state, input, frontEnd);
  EXPECT_TRUE(frontEnd.runningDuringRun);
  EXPECT_FALSE(frontEnd.goesOnDuringRun);
  EXPECT_FALSE(controller.Running());
  // Taking the request also clears it, so the second call finds none and the window closes once.
  EXPECT_TRUE(controller.TakeWaitingCloseRequest());
  EXPECT_FALSE(controller.TakeWaitingCloseRequest());
  EXPECT_TRUE(user.messages.empty());
}

}  // namespace
}  // namespace quorlin
