/*
 * Drives RunMergeSteps over small CSS and HTML files in a temporary folder and compares the
 * recorded front-end events, the outcome flags and the bytes on disk with exact expectations. The
 * expected log is put together from one builder per step, so a test that stops early joins only
 * the pieces reached and then RunEnd. The state and the front end belong to the fixture: runs
 * within one test share them, and events pile up until a test clears them. A parameterized fixture
 * on top of the first checks which inputs are turned away before a run begins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "merger/merge_run.h"
#include "support/fake_code_page.h"
#include "support/file_bytes.h"
#include "support/quorlin/read_room_limit.h"
#include "support/quorlin/recording_front_end.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::ReadBytes;
using lumen_test::ReadRoomLimit;
using lumen_test::RecordingFrontEnd;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

using Log = std::vector<std::string>;

// The parentheses matter: they ask for 80 dashes, where braces would pick the initializer-list
// constructor and give a string of two characters.
const std::string kSeparator(80, '-');

// Flattens the parts in the order given, so a nested call reads like the run itself: {{"<begin>"},
// RunEnd()} becomes four entries.
Log Joined(std::initializer_list<Log> parts) {
  Log joined;
  for (const Log& part : parts)
    joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// Two CSS folders and a page in a third, merged into "out/all.css".
class MergeRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The two files hold four objects under three selectors: h1 and p here, p and em in b.css. The
    // merge keeps the first p, so the expected count is 3 and p{c} never reaches the output.
    WriteBytes(folder_ / "css/a.css", "h1{a}\r\np{x:url(../img/p.png)}");
    WriteBytes(folder_ / "css2/b.css", "p{c}em{d}");
    WriteBytes(folder_ / "pages/index.html", kPage);
    // Saving needs this folder to be there already. The test with an unwritable output relies on
    // the same rule by naming a folder that is not created.
    std::filesystem::create_directory(folder_ / "out");
  }

  std::vector<std::string> CssPaths() const {
    return {folder_ / "css/a.css", folder_ / "css2/b.css"};
  }

  // Leaves the current folder empty, so callers pass full paths, and leaves the mode at its
  // default. It does not clear the log: a second call in one test appends to the events of the
  // first.
  MergeOutcome Run(const std::vector<std::string>& css, const std::vector<std::string>& html,
                   const std::string& output) {
    return RunMergeSteps(state_, {css, html, output, {}}, frontEnd_);
  }

  // This is a reference to the live log, not a snapshot. Copy it before a later run or a clear if
  // the old events are still needed.
  const Log& Events() const { return frontEnd_.log.events; }

  // The log of steps 1 and 2 on two CSS files that yield `firstFound` and `secondFound`
  // objects, of which `merged` are kept.
  static Log CssSteps(const std::string& first, int firstFound, const std::string& second,
                      int secondFound, int merged) {
    const auto found = [](int count) {
      return "  -> Complete. ( " + std::to_string(count) + " object(s) found. )";
    };
    // The order is part of the contract: step 1 moves the position to 10 only after both files are
    // read, while step 2 moves it to 30 before its result line. Each of the two steps closes with
    // a separator, an empty line and a pause.
    return {"** Reading CSS files to Merge.",
            kSeparator,
            "  Reading " + first,
            "  -> Complete. Analyzing...",
            found(firstFound),
            "  Reading " + second,
            "  -> Complete. Analyzing...",
            found(secondFound),
            "<position 10>",
            "<refresh>",
            kSeparator,
            "",
            "<pause 100>",
            "** Merge the CSS files.",
            kSeparator,
            "<position 30>",
            "<refresh>",
            "Merged into " + std::to_string(merged) + " object(s).",
            kSeparator,
            "",
            "<pause 100>"};
  }

  // The log of steps 1 and 2 on the two CSS files.
  Log CssSteps() const { return CssSteps(folder_ / "css/a.css", 2, folder_ / "css2/b.css", 2, 3); }

  // Success and failure differ in one line only; the closing separator and the empty line come in
  // both cases. Step 3 is expected to move no position and to make no pause.
  static Log SaveStep(bool saved) {
    return {"** Saving to the output CSS file.", kSeparator,
            saved ? "Saving... -> Saving Complete." : "Saving... -> Error on saving.", kSeparator,
            ""};
  }

  // Kept apart from the page lines because step 4 can stop halfway through its pages. Unlike step
  // 1, it sets its position before the first file is read.
  static Log PageStepHeader() {
    return {"** Reading HTML files to modify CSS path...", kSeparator, "<position 50>",
            "<refresh>"};
  }

  static Log ModifyStepHeader() {
    return {"** Modifing the CSS path in the HTML files.", kSeparator, "<position 70>",
            "<refresh>"};
  }

  // Steps 4 and 5 on the page, whose two links are rewritten.
  Log PageSteps(bool saved) const {
    // The links are reported in the reverse of their order in the page: b.css comes first here
    // although kPage names a.css first.
    Log log = Joined({PageStepHeader(),
                      {"  Reading " + folder_ / "pages/index.html", "  -> Complete. ", kSeparator,
                       "", "<pause 100>"},
                      ModifyStepHeader(),
                      {"Modifying " + folder_ / "pages/index.html",
                       " - Modified the link from \"../css2/b.css\" to \"../out/all.css\"",
                       " - Modified the link from \"../css/a.css\" to \"../out/all.css\""}});
    // A failed save adds a line after the modifications, which are logged either way, and the step
    // still closes as usual.
    if (!saved)
      log.push_back("Error on saving the HTML file.");
    // Step 5 is the last one and closes without the empty line that the other steps log.
    log.insert(log.end(), {kSeparator, "<pause 100>"});
    return log;
  }

  // What every run that began ends with, after a failed step too.
  static Log RunEnd() { return {"<position 100>", "<refresh>", "<end>"}; }

  // The links are relative to pages/, so "../css/a.css" is the fixture's css/a.css. Tests also
  // compare a page with this text to show that a run left its bytes alone.
  static constexpr const char* kPage =
      "<head><link href=\"../css/a.css\"><link href=\"../css2/b.css\"></head>";

  TempFolder folder_;
  // GoogleTest builds a new fixture for each test, so state and log start empty there; only runs
  // inside one test see what an earlier run left.
  MergeState state_;
  RecordingFrontEnd frontEnd_;
};

// The output path is passed with a leading space and a trailing line break to show that both are
// trimmed before the path is stored and used.
TEST_F(MergeRunTest, RunsTheFiveStepsAndLogsThemInOrder) {
  const MergeOutcome outcome =
      Run(CssPaths(), {folder_ / "pages/index.html"}, " " + folder_ / "out/all.css\r\n");
  EXPECT_TRUE(outcome.Succeeded());
  EXPECT_TRUE(outcome.stepsSucceeded);
  EXPECT_EQ(state_.outputPath, folder_ / "out/all.css");
  EXPECT_EQ(Events(), Joined({{"<begin>"}, CssSteps(), SaveStep(true), PageSteps(true), RunEnd()}));
  // p{c} is gone because a.css already gave a p. The url gains quotes but keeps its path, since
  // css/ and out/ are siblings and "../img/p.png" means the same file from either.
  EXPECT_EQ(ReadBytes(folder_ / "out/all.css"), "h1{a}\r\np{x:url(\"../img/p.png\")}em{d}");
  EXPECT_EQ(ReadBytes(folder_ / "pages/index.html"),
            "<head><link href=\"../out/all.css\"><link href=\"../out/all.css\"></head>");
}

// Without pages, steps 4 and 5 shrink to their header and closing lines, but the position still
// passes 50 and 70 on its way to 100.
TEST_F(MergeRunTest, AnEmptyHtmlListStillRunsStepsFourAndFive) {
  EXPECT_TRUE(Run(CssPaths(), {}, folder_ / "out/all.css").Succeeded());
  EXPECT_EQ(Events(), Joined({{"<begin>"},
                              CssSteps(),
                              SaveStep(true),
                              PageStepHeader(),
                              {kSeparator, "", "<pause 100>"},
                              ModifyStepHeader(),
                              {kSeparator, "<pause 100>"},
                              RunEnd()}));
}

// The second file exists but is never read, as the first load error stops the run. The outcome has
// to tell this failure from a refusal and from a lack of memory, hence the three separate flags.
TEST_F(MergeRunTest, AMissingFirstCssFileEndsTheRunAfterFourLines) {
  const MergeOutcome outcome = Run({folder_ / "missing.css", folder_ / "css/a.css"},
                                   {folder_ / "pages/index.html"}, folder_ / "out/all.css");
  EXPECT_FALSE(outcome.stepsSucceeded);
  EXPECT_FALSE(outcome.Refused());
  EXPECT_FALSE(outcome.outOfMemory);
  EXPECT_EQ(Events(), Joined({{"<begin>", "** Reading CSS files to Merge.", kSeparator,
                               "  Reading " + folder_ / "missing.css", "  -> Error on loading."},
                              RunEnd()}));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out/all.css"));
}

// The failure comes in step 3, after the merge itself worked. Pages must not be touched then, or
// they would link to an output that was never written.
TEST_F(MergeRunTest, AnUnwritableOutputEndsTheRunBeforeThePages) {
  EXPECT_FALSE(
      Run(CssPaths(), {folder_ / "pages/index.html"}, folder_ / "missing/all.css").stepsSucceeded);
  EXPECT_EQ(Events(), Joined({{"<begin>"}, CssSteps(), SaveStep(false), RunEnd()}));
  EXPECT_EQ(ReadBytes(folder_ / "pages/index.html"), kPage);
}

// Merging to 0 objects is no error in steps 1 and 2; it surfaces in step 3 as a failed save. The
// old text in all.css shows that the file is not emptied on the way.
TEST_F(MergeRunTest, CssFilesOfWhiteSpaceOnlyKeepAnEarlierOutputAndEndTheRun) {
  WriteBytes(folder_ / "out/all.css", "earlier output");
  WriteBytes(folder_ / "blank1.css", "\r\n");
  WriteBytes(folder_ / "blank2.css", " ");
  EXPECT_FALSE(Run({folder_ / "blank1.css", folder_ / "blank2.css"}, {folder_ / "pages/index.html"},
                   folder_ / "out/all.css")
                   .stepsSucceeded);
  EXPECT_EQ(Events(), Joined({{"<begin>",
                               "** Reading CSS files to Merge.",
                               kSeparator,
                               "  Reading " + folder_ / "blank1.css",
                               "  -> Complete. Analyzing...",
                               "  -> Complete. ( 0 object(s) found. )",
                               "  Reading " + folder_ / "blank2.css",
                               "  -> Complete. Analyzing...",
                               "  -> Complete. ( 0 object(s) found. )",
                               "<position 10>",
                               "<refresh>",
                               kSeparator,
                               "",
                               "<pause 100>",
                               "** Merge the CSS files.",
                               kSeparator,
                               "<position 30>",
                               "<refresh>",
                               "Merged into 0 object(s).",
                               kSeparator,
                               "",
                               "<pause 100>"},
                              SaveStep(false),
                              RunEnd()}));
  EXPECT_EQ(ReadBytes(folder_ / "out/all.css"), "earlier output");
}

// The readable page comes first in the list on purpose: it stays as it was only because step 4
// loads all the pages before step 5 changes one. The output, saved in step 3, remains.
TEST_F(MergeRunTest, AnUnreadablePageLeavesEveryPageUntouched) {
  EXPECT_FALSE(Run(CssPaths(), {folder_ / "pages/index.html", folder_ / "pages/missing.html"},
                   folder_ / "out/all.css")
                   .stepsSucceeded);
  EXPECT_EQ(Events(),
            Joined({{"<begin>"},
                    CssSteps(),
                    SaveStep(true),
                    PageStepHeader(),
                    {"  Reading " + folder_ / "pages/index.html", "  -> Complete. ",
                     "  Reading " + folder_ / "pages/missing.html", "  -> Error on loading."},
                    RunEnd()}));
  EXPECT_EQ(ReadBytes(folder_ / "pages/index.html"), kPage);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "out/all.css"));
}

TEST_F(MergeRunTest, APageThatCannotBeSavedIsCountedButFailsNoStep) {
  // Only the page's save fails: the output file is saved first.
  int renames = 0;
  // The hook makes a file step fail by returning true. The counter moves only on renames, thanks
  // to the short-circuit: rename 1 is the output's and passes, rename 2 is the page's and fails.
  lumen::SetFileFaultHook([&renames](lumen::FileStep step) {
    return step == lumen::FileStep::Rename && ++renames == 2;
  });
  const MergeOutcome outcome =
      Run(CssPaths(), {folder_ / "pages/index.html"}, folder_ / "out/all.css");
  // The hook holds a reference to the local counter and is installed outside the fixture, so it
  // has to be taken out before this test returns.
  lumen::SetFileFaultHook({});
  // A page that cannot be saved leaves stepsSucceeded true and is counted instead, so callers that
  // need the whole result must ask Succeeded(), which is false here.
  EXPECT_TRUE(outcome.stepsSucceeded);
  EXPECT_EQ(outcome.pagesNotSaved, 1u);
  EXPECT_FALSE(outcome.Succeeded());
  EXPECT_EQ(Events(),
            Joined({{"<begin>"}, CssSteps(), SaveStep(true), PageSteps(false), RunEnd()}));
  EXPECT_EQ(ReadBytes(folder_ / "pages/index.html"), kPage);
}

TEST_F(MergeRunTest, APageInTheInputsCodePageGetsTheOutputInThatCodePage) {
  // Not UTF-8: the comment holds "café" in code page 1252.
  const std::string page = "<head><link href=\"../css/a.css\"><!-- caf\xE9 --></head>";
  WriteBytes(folder_ / "pages/index.html", page);
  const lumen_test::FakeCodePage1252 codePage;
  MergeInput input{
      CssPaths(), {folder_ / "pages/index.html"}, folder_ / "out/s\xC3\xBC\xC3\x9F.css", {}};
  // The input holds only a pointer, so the code page object has to live until the run is over.
  input.htmlCodePage = &codePage;
  ASSERT_TRUE(RunMergeSteps(state_, input, frontEnd_).Succeeded());
  // The log is expected to show the name in UTF-8 even when the page receives it in the code page:
  // the two bytes C3 BC in the log are the single byte FC in the file.
  EXPECT_NE(
      std::find(Events().begin(), Events().end(),
                " - Modified the link from \"../css/a.css\" to \"../out/s\xC3\xBC\xC3\x9F.css\""),
      Events().end());
  EXPECT_EQ(ReadBytes(folder_ / "pages/index.html"),
            "<head><link href=\"../out/s\xFC\xDF.css\"><!-- caf\xE9 --></head>");
  // Without a code page the page is bytes, and the output's name goes in as UTF-8.
  WriteBytes(folder_ / "pages/index.html", page);
  // The page was written afresh first because the earlier run had already replaced its link. The
  // same input is then used again with the code page alone changed.
  input.htmlCodePage = nullptr;
  ASSERT_TRUE(RunMergeSteps(state_, input, frontEnd_).Succeeded());
  EXPECT_EQ(ReadBytes(folder_ / "pages/index.html"),
            "<head><link href=\"../out/s\xC3\xBC\xC3\x9F.css\"><!-- caf\xE9 --></head>");
}

TEST_F(MergeRunTest, TheStateServesRunAfterRun) {
  ASSERT_TRUE(Run(CssPaths(), {}, folder_ / "out/all.css").Succeeded());
  // This has to be a copy, as the log behind Events() is cleared and refilled further down.
  const Log first = Events();
  const std::string output = ReadBytes(folder_ / "out/all.css");
  // A failed run is put between the two good ones so that whatever it leaves in the state would
  // show up in the third. Its own events are cleared before the comparison.
  EXPECT_FALSE(Run({folder_ / "missing.css", folder_ / "css/a.css"}, {}, folder_ / "out/all.css")
                   .stepsSucceeded);
  frontEnd_.log.events.clear();
  ASSERT_TRUE(Run(CssPaths(), {}, folder_ / "out/all.css").Succeeded());
  EXPECT_EQ(Events(), first);
  EXPECT_EQ(ReadBytes(folder_ / "out/all.css"), output);
  // Three and not six: the merged objects of a run replace those of the run before.
  EXPECT_EQ(state_.mergedObjects.size(), 3u);
}

// Both files hold a print block with a rule for a, and only the second has one for b. The modes go
// keep, cut, keep, so a mode that stuck to the shared state would show in the second or third
// pass.
TEST_F(MergeRunTest, EachRunMergesInItsInputsModeAndStepOneNamesTheKeepStructureMode) {
  WriteBytes(folder_ / "css/m.css", "@media print{a{x}}");
  WriteBytes(folder_ / "css2/n.css", "@media print{a{y}b{z}}");
  const std::vector<std::string> css = {folder_ / "css/m.css", folder_ / "css2/n.css"};
  const std::string output = folder_ / "out/all.css";
  // One state serves runs in both modes, as the window's does.
  for (const MergeMode mode :
       {MergeMode::KeepStructure, MergeMode::CutAtBraces, MergeMode::KeepStructure}) {
    const bool keep = mode == MergeMode::KeepStructure;
    SCOPED_TRACE(keep);
    frontEnd_.log.events.clear();
    ASSERT_TRUE(RunMergeSteps(state_, {css, {}, output, {}, mode}, frontEnd_).Succeeded());
    // Both modes find as many statements as objects here; the keep-structure mode keeps one
    // more, the head of the second file's block.
    Log expected = Joined({{"<begin>"}, CssSteps(css[0], 2, css[1], 3, keep ? 4 : 3)});
    // Entry 3 of the expected log is the first "Reading" line, after "<begin>", the heading and
    // the separator, so the mode line lands between separator and files.
    if (keep)
      expected.insert(expected.begin() + 3, "  Mode: Keep CSS structure.");
    // An assertion rather than an expectation, because the range built next would run past the end
    // of a shorter log. Only this first part is compared; later steps are left out.
    ASSERT_GE(Events().size(), expected.size());
    EXPECT_EQ(Log(Events().begin(), Events().begin() + expected.size()), expected);
    // a{y} is dropped in both modes as a is already there. Keeping the structure leaves b{z} in a
    // print block of its own; cutting at braces leaves it outside any block.
    EXPECT_EQ(ReadBytes(output),
              keep ? "@media print{a{x}}@media print{b{z}}" : "@media print{a{x}}b{z}");
  }
}

TEST_F(MergeRunTest, RelativePathsAreJoinedToTheCurrentFolderWithOneSeparator) {
  const std::string site = folder_.path();
  // The folder is tried without and with its closing slash: with "/s" a separator must be added to
  // reach "/s/css/a.css", with "/s/" none may be.
  for (const std::string& currentFolder : {site, site + "/"}) {
    SCOPED_TRACE(currentFolder);
    MergeState state;
    RecordingFrontEnd frontEnd;
    ASSERT_TRUE(RunMergeSteps(state,
                              {{"css/a.css", site + "/css2/b.css"},
                               {"pages/index.html"},
                               "out/all.css",
                               currentFolder},
                              frontEnd)
                    .Succeeded());
    // One separator of the system's between the two; on Windows the joined part's slashes become
    // backslashes.
    const auto joined = [&currentFolder](std::string path) {
      std::replace(path.begin(), path.end(), '/', lumen::kPathSeparator);
      return currentFolder +
             (currentFolder.back() == '/' ? "" : std::string(1, lumen::kPathSeparator)) + path;
    };
    EXPECT_EQ(state.outputPath, joined("out/all.css"));
    EXPECT_EQ(state.sheets.at(0).path, joined("css/a.css"));
    // The second CSS path was given in full, so it has to come through unchanged and not be joined
    // to the folder.
    EXPECT_EQ(state.sheets.at(1).path, site + "/css2/b.css");
    EXPECT_EQ(state.htmlPages.at(0).path, joined("pages/index.html"));
    // The run rewrote the page's links; putting the page back gives the second pass the same
    // start.
    WriteBytes(folder_ / "pages/index.html", kPage);
  }
}

// Rows are filled by position, so the order of the fields has to match the table below.
struct RefusalCase {
  const char* name;
  // GoogleTest finds this overload through the argument's type and prints the row's name instead
  // of its raw bytes.
  friend void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.name; }
  std::size_t cssFiles;
  std::string outputText;
  MergeRefusal refusal;
  std::string message;
};

class MergeRefusalTest : public MergeRunTest, public ::testing::WithParamInterface<RefusalCase> {};

// A refused run shows nothing and touches nothing; a run that starts shows its log at once.
TEST_P(MergeRefusalTest, TheInputIsCheckedBeforeAnythingIsShown) {
  const RefusalCase& row = GetParam();
  std::vector<std::string> css = CssPaths();
  // Cuts the fixture's two paths down to the row's count: 0 leaves none and 1 leaves a.css. The
  // fill value would come into play only above 2.
  css.resize(row.cssFiles, folder_ / "css/a.css");
  // A marker value: if a refused run resolved its output path before checking the input, it would
  // overwrite this.
  state_.outputPath = "untouched";
  const MergeOutcome outcome = RunMergeSteps(
      state_, {css, {folder_ / "pages/index.html"}, row.outputText, folder_.path()}, frontEnd_);
  EXPECT_EQ(outcome.refusal, row.refusal);
  EXPECT_EQ(outcome.Refused(), row.refusal != MergeRefusal::None);
  EXPECT_EQ(RefusalMessage(outcome.refusal), row.message);
  // A run that starts is checked only for its first and last event; whether its steps succeed is
  // not asked here.
  if (outcome.Refused()) {
    EXPECT_FALSE(outcome.stepsSucceeded);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(state_.outputPath, "untouched");
    EXPECT_EQ(ReadBytes(folder_ / "pages/index.html"), kPage);
  } else {
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().front(), "<begin>");
    EXPECT_EQ(Events().back(), "<end>");
  }
}

// The row names become part of the test names, so they must be unique and made of letters, digits
// or underscores. The row with one CSS file and an empty output breaks both rules at once and pins
// which message wins.
INSTANTIATE_TEST_SUITE_P(
    Inputs, MergeRefusalTest,
    ::testing::Values(RefusalCase{"NoCssFile", 0, "out.css", MergeRefusal::TooFewCssFiles,
                                  "Please add CSS files to merge."},
                      RefusalCase{"OneCssFile", 1, "out.css", MergeRefusal::TooFewCssFiles,
                                  "Please add CSS files to merge."},
                      RefusalCase{"CssFilesAreCheckedFirst", 1, "", MergeRefusal::TooFewCssFiles,
                                  "Please add CSS files to merge."},
                      RefusalCase{"EmptyOutput", 2, "", MergeRefusal::NoOutputFile,
                                  "Please set output CSS file."},
                      RefusalCase{"OutputOfTheSixWhiteSpaceBytes", 2, " \t\n\v\f\r",
                                  MergeRefusal::NoOutputFile, "Please set output CSS file."},
                      // A no-break space is a name's bytes, not white space: the run starts.
                      RefusalCase{"OutputOfANoBreakSpace", 2, "\xC2\xA0", MergeRefusal::None, ""}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST_F(MergeRunTest, RunningOutOfMemoryInStepOneEndsTheRunAsEveryRunEnds) {
  WriteBytes(folder_ / "css2/big.css", std::string(1000, 'x'));
  MergeOutcome outcome;
  {
    // The limit holds for this block only, so the checks after it read files freely. a.css has 29
    // bytes and loads under 100; big.css has 1000 and does not.
    ReadRoomLimit limit(100);
    outcome = Run({folder_ / "css/a.css", folder_ / "css2/big.css"}, {}, folder_ / "out/all.css");
  }
  EXPECT_TRUE(outcome.outOfMemory);
  EXPECT_FALSE(outcome.stepsSucceeded);
  EXPECT_FALSE(outcome.Refused());
  // The error takes the place of the "Complete" line for big.css, and the closing events still
  // follow, so a front end sees an end for the run it saw begin.
  EXPECT_EQ(Events(), Joined({{"<begin>", "** Reading CSS files to Merge.", kSeparator,
                               "  Reading " + folder_ / "css/a.css", "  -> Complete. Analyzing...",
                               "  -> Complete. ( 2 object(s) found. )",
                               "  Reading " + folder_ / "css2/big.css", "Error: out of memory."},
                              RunEnd()}));
  // What the run held is given back, and the next run starts afresh.
  EXPECT_TRUE(state_.sheets.empty());
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out/all.css"));
  frontEnd_.log.events.clear();
  EXPECT_TRUE(Run(CssPaths(), {}, folder_ / "out/all.css").Succeeded());
  EXPECT_EQ(ReadBytes(folder_ / "out/all.css"), "h1{a}\r\np{x:url(\"../img/p.png\")}em{d}");
}

TEST_F(MergeRunTest, RunningOutOfMemoryInStepFourLeavesEveryPageUntouched) {
  WriteBytes(folder_ / "pages/big.html", std::string(1000, 'x'));
  MergeOutcome outcome;
  {
    // Both CSS files and the 66-byte index.html load under this limit, which puts the failure at
    // big.html in step 4, after the output was saved.
    ReadRoomLimit limit(200);
    outcome = Run(CssPaths(), {folder_ / "pages/index.html", folder_ / "pages/big.html"},
                  folder_ / "out/all.css");
  }
  EXPECT_TRUE(outcome.outOfMemory);
  EXPECT_FALSE(outcome.stepsSucceeded);
  EXPECT_EQ(Events(), Joined({{"<begin>"},
                              CssSteps(),
                              SaveStep(true),
                              PageStepHeader(),
                              {"  Reading " + folder_ / "pages/index.html", "  -> Complete. ",
                               "  Reading " + folder_ / "pages/big.html", "Error: out of memory."},
                              RunEnd()}));
  // Both the pages and the objects merged in step 2 are released, not just what the failing step
  // had loaded.
  EXPECT_TRUE(state_.htmlPages.empty());
  EXPECT_TRUE(state_.mergedObjects.empty());
  EXPECT_EQ(ReadBytes(folder_ / "pages/index.html"), kPage);
}

}  // namespace
}  // namespace quorlin
