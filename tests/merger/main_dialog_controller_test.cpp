// The main dialog's commands as both windows run them: Exit's question, the refusals of Merge,
// adding files from the chooser and from a drop, and a close request during a run.
#include "merger/main_dialog_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  return info.param.name;
}

class ExitAnswerTest : public ::testing::TestWithParam<ExitRow> {};

// The way of closing is the window's; the question and its answer are the same for all three.
TEST_P(ExitAnswerTest, AsksWhileAListHoldsAnEntry) {
  const ExitRow& row = GetParam();
  ScriptedMergerUser user;
  user.answers = {row.answer};
  MainDialogController controller(user);
  EXPECT_EQ(controller.ConfirmExit(row.withCss ? 1 : 0, row.withHtml ? 1 : 0), row.closed);
  if (row.asked) {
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
  for (const std::string& name : row.cssNames)
    input.cssPaths.push_back("/css/" + name);
  input.outputText = row.output;
  lumen_test::RecordingFrontEnd frontEnd;
  EXPECT_TRUE(controller.Merge(state, input, frontEnd).Refused());
  ASSERT_EQ(user.messages.size(), 1u);
  EXPECT_EQ(user.messages[0].text, row.message);
  EXPECT_EQ(user.messages[0].buttons, MessageButtons::Ok);
  EXPECT_TRUE(frontEnd.log.events.empty());
  EXPECT_FALSE(controller.Running());
}

INSTANTIATE_TEST_SUITE_P(Rows, MergeRefusedTest, ::testing::ValuesIn(lumen_test::RefusalRows()),
                         RowName<RefusalRow>);

TEST(ChosenFileTest, TakesWhatTheChooserGivesWhenTheListTakesIt) {
  ScriptedMergerUser user;
  user.openFiles = {"/css/a.css", "/css/a.css", "", "/p/b.html", "/p/b.html"};
  MainDialogController controller(user);
  EXPECT_EQ(controller.ChooseFileToAdd(FileListKind::Css, {}), "/css/a.css");
  EXPECT_EQ(controller.ChooseFileToAdd(FileListKind::Css, {"/css/a.css"}), "");
  EXPECT_EQ(controller.ChooseFileToAdd(FileListKind::Css, {}), "");
  EXPECT_EQ(controller.ChooseFileToAdd(FileListKind::Html, {}), "/p/b.html");
  EXPECT_EQ(controller.ChooseFileToAdd(FileListKind::Html, {"/p/b.html"}), "/p/b.html");
  ASSERT_EQ(user.openChoosers.size(), 5u);
  EXPECT_EQ(user.openChoosers[0].description, "CSS File (*.css)");
  EXPECT_EQ(user.openChoosers[0].pattern, "*.css;");
  EXPECT_EQ(user.openChoosers[4].description, "HTML File (*.html)");
  EXPECT_EQ(user.openChoosers[4].pattern, "*.HTML;");
  EXPECT_TRUE(user.messages.empty());
}

TEST(DroppedFilesTest, TakesOnlyExistingFilesOfTheListsKindEachOnce) {
  TempFolder folder;
  for (const char* name : {"a.css", "B.CSS", "page.html", "page.htm", "notes.txt"})
    lumen_test::WriteBytes(folder / name, "x");
  const Strings dropped = {folder / "a.css",     folder / "page.html", folder / "B.CSS",
                           folder / "a.css",     folder / "gone.css",  folder / "page.htm",
                           folder / "notes.txt", folder.path()};
  EXPECT_EQ(MainDialogController::DroppedFilesToAdd(FileListKind::Css, {folder / "B.CSS"}, dropped),
            Strings{folder / "a.css"});
  EXPECT_EQ(MainDialogController::DroppedFilesToAdd(FileListKind::Html, {}, dropped),
            Strings{folder / "page.html"});
  EXPECT_TRUE(MainDialogController::DragOffersFiles(FileListKind::Css, dropped));
  EXPECT_FALSE(MainDialogController::DragOffersFiles(
      FileListKind::Css, {folder / "page.html", folder / "gone.css", folder / "notes.txt"}));
  EXPECT_FALSE(MainDialogController::DragOffersFiles(FileListKind::Html, {folder / "page.htm"}));
}

// A front-end whose run is interrupted by a close request, as a window's event loop would.
class ClosingFrontEnd : public lumen_test::RecordingFrontEnd {
 public:
  explicit ClosingFrontEnd(MainDialogController& controller) : controller_(controller) {}
  quorlin::ProgressLog& BeginRun() override {
    goesOnDuringRun = controller_.CloseRequestGoesOn();
    runningDuringRun = controller_.Running();
    return RecordingFrontEnd::BeginRun();
  }
  bool goesOnDuringRun = true;
  bool runningDuringRun = false;

 private:
  MainDialogController& controller_;
};

TEST(CloseDuringRunTest, WaitsForTheRunsEndAndIsAnsweredOnce) {
  ScriptedMergerUser user;
  MainDialogController controller(user);
  EXPECT_TRUE(controller.CloseRequestGoesOn());
  EXPECT_FALSE(controller.TakeWaitingCloseRequest());

  MergeState state;
  ClosingFrontEnd frontEnd(controller);
  MergeInput input;
  input.cssPaths = {"/gone/a.css", "/gone/b.css"};
  input.outputText = "/gone/o.css";
  controller.Merge(state, input, frontEnd);
  EXPECT_TRUE(frontEnd.runningDuringRun);
  EXPECT_FALSE(frontEnd.goesOnDuringRun);
  EXPECT_FALSE(controller.Running());
  EXPECT_TRUE(controller.TakeWaitingCloseRequest());
  EXPECT_FALSE(controller.TakeWaitingCloseRequest());
  EXPECT_TRUE(user.messages.empty());
}

}  // namespace
}  // namespace quorlin
