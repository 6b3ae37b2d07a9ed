#include "merger/merge_steps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "cssmerge/file_system.h"
#include "support/file_bytes.h"
#include "support/quorlin/recording_log.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::ReadBytes;
using lumen_test::RecordingLog;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

using Log = std::vector<std::string>;

const std::string kSeparator(80, '-');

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
    WriteBytes(folder_ / "css/a.css", "h1{a}\r\np{x:url(../img/p.png)}");
    WriteBytes(folder_ / "css2/b.css", "p{c}em{d}");
    WriteBytes(folder_ / "pages/index.html", kPage);
    std::filesystem::create_directory(folder_ / "out");
  }

  std::vector<std::string> CssPaths() const {
    return {folder_ / "css/a.css", folder_ / "css2/b.css"};
  }

  // The log of steps 1 and 2 on the two CSS files.
  Log CssSteps() const {
    return {"** Reading CSS files to Merge.",
            kSeparator,
            "  Reading " + folder_ / "css/a.css",
            "  -> Complete. Analyzing...",
            "  -> Complete. ( 2 object(s) found. )",
            "  Reading " + folder_ / "css2/b.css",
            "  -> Complete. Analyzing...",
            "  -> Complete. ( 2 object(s) found. )",
            "<position 10>",
            "<refresh>",
            kSeparator,
            "",
            "<pause 100>",
            "** Merge the CSS files.",
            kSeparator,
            "<position 30>",
            "<refresh>",
            "Merged into 3 object(s).",
            kSeparator,
            "",
            "<pause 100>"};
  }

  static Log SaveStep(bool saved) {
    return {"** Saving to the output CSS file.", kSeparator,
            saved ? "Saving... -> Saving Complete." : "Saving... -> Error on saving.", kSeparator,
            ""};
  }

  static Log PageStepHeader() {
    return {"** Reading HTML files to modify CSS path...", kSeparator, "<position 50>",
            "<refresh>"};
  }

  static Log ModifyStepHeader() {
    return {"** Modifing the CSS path in the HTML files.", kSeparator, "<position 70>",
            "<refresh>"};
  }

  static constexpr const char* kPage =
      "<head><link href=\"../css/a.css\"><link href=\"../css2/b.css\"></head>";

  TempFolder folder_;
  MergeState state_;
  RecordingLog log_;
};

TEST_F(MergeRunTest, RunsTheFiveStepsAndLogsThemInOrder) {
  ASSERT_TRUE(RunMergeSteps(state_, CssPaths(), {folder_ / "pages/index.html"},
                            " " + folder_ / "out/all.css\r\n", log_));
  EXPECT_EQ(state_.outputPath, folder_ / "out/all.css");
  EXPECT_EQ(log_.events,
            Joined({CssSteps(),
                    SaveStep(true),
                    PageStepHeader(),
                    {"  Reading " + folder_ / "pages/index.html", "  -> Complete. ", kSeparator, "",
                     "<pause 100>"},
                    ModifyStepHeader(),
                    {"Modifying " + folder_ / "pages/index.html",
                     " - Modified the link from \"../css2/b.css\" to \"../out/all.css\"",
                     " - Modified the link from \"../css/a.css\" to \"../out/all.css\"", kSeparator,
                     "<pause 100>"}}));
  EXPECT_EQ(ReadBytes(folder_ / "out/all.css"), "h1{a}\r\np{x:url(\"../img/p.png\")}em{d}");
  EXPECT_EQ(ReadBytes(folder_ / "pages/index.html"),
            "<head><link href=\"../out/all.css\"><link href=\"../out/all.css\"></head>");
}

TEST_F(MergeRunTest, AnEmptyHtmlListStillRunsStepsFourAndFive) {
  ASSERT_TRUE(RunMergeSteps(state_, CssPaths(), {}, folder_ / "out/all.css", log_));
  EXPECT_EQ(log_.events, Joined({CssSteps(),
                                 SaveStep(true),
                                 PageStepHeader(),
                                 {kSeparator, "", "<pause 100>"},
                                 ModifyStepHeader(),
                                 {kSeparator, "<pause 100>"}}));
}

TEST_F(MergeRunTest, AMissingFirstCssFileEndsTheRunAfterFourLines) {
  EXPECT_FALSE(RunMergeSteps(state_, {folder_ / "missing.css", folder_ / "css/a.css"},
                             {folder_ / "pages/index.html"}, folder_ / "out/all.css", log_));
  EXPECT_EQ(log_.events, (Log{"** Reading CSS files to Merge.", kSeparator,
                              "  Reading " + folder_ / "missing.css", "  -> Error on loading."}));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "out/all.css"));
}

TEST_F(MergeRunTest, AnUnwritableOutputEndsTheRunBeforeThePages) {
  EXPECT_FALSE(RunMergeSteps(state_, CssPaths(), {folder_ / "pages/index.html"},
                             folder_ / "missing/all.css", log_));
  EXPECT_EQ(log_.events, Joined({CssSteps(), SaveStep(false)}));
  EXPECT_EQ(ReadBytes(folder_ / "pages/index.html"), kPage);
}

TEST_F(MergeRunTest, CssFilesOfWhiteSpaceOnlyLeaveAnEmptyOutputAndEndTheRun) {
  WriteBytes(folder_ / "blank1.css", "\r\n");
  WriteBytes(folder_ / "blank2.css", " ");
  EXPECT_FALSE(RunMergeSteps(state_, {folder_ / "blank1.css", folder_ / "blank2.css"},
                             {folder_ / "pages/index.html"}, folder_ / "out/all.css", log_));
  EXPECT_EQ(log_.events, Joined({{"** Reading CSS files to Merge.",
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
                                 SaveStep(false)}));
  EXPECT_EQ(std::filesystem::file_size(folder_ / "out/all.css"), 0u);
}

TEST_F(MergeRunTest, AnUnreadablePageLeavesEveryPageUntouched) {
  EXPECT_FALSE(RunMergeSteps(state_, CssPaths(),
                             {folder_ / "pages/index.html", folder_ / "pages/missing.html"},
                             folder_ / "out/all.css", log_));
  EXPECT_EQ(log_.events,
            Joined({CssSteps(),
                    SaveStep(true),
                    PageStepHeader(),
                    {"  Reading " + folder_ / "pages/index.html", "  -> Complete. ",
                     "  Reading " + folder_ / "pages/missing.html", "  -> Error on loading."}}));
  EXPECT_EQ(ReadBytes(folder_ / "pages/index.html"), kPage);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "out/all.css"));
}

TEST_F(MergeRunTest, APageThatCannotBeSavedDoesNotFailTheRun) {
  // Only the page's save fails: the output file is saved first.
  int renames = 0;
  SetFileFaultHook(
      [&renames](FileStep step) { return step == FileStep::Rename && ++renames == 2; });
  const bool merged = RunMergeSteps(state_, CssPaths(), {folder_ / "pages/index.html"},
                                    folder_ / "out/all.css", log_);
  SetFileFaultHook({});
  EXPECT_TRUE(merged);
  EXPECT_EQ(log_.events,
            Joined({CssSteps(),
                    SaveStep(true),
                    PageStepHeader(),
                    {"  Reading " + folder_ / "pages/index.html", "  -> Complete. ", kSeparator, "",
                     "<pause 100>"},
                    ModifyStepHeader(),
                    {"Modifying " + folder_ / "pages/index.html",
                     " - Modified the link from \"../css2/b.css\" to \"../out/all.css\"",
                     " - Modified the link from \"../css/a.css\" to \"../out/all.css\"",
                     "Error on saving the HTML file.", kSeparator, "<pause 100>"}}));
  EXPECT_EQ(ReadBytes(folder_ / "pages/index.html"), kPage);
}

TEST_F(MergeRunTest, TheStateServesRunAfterRun) {
  ASSERT_TRUE(RunMergeSteps(state_, CssPaths(), {}, folder_ / "out/all.css", log_));
  const Log first = log_.events;
  const std::string output = ReadBytes(folder_ / "out/all.css");
  EXPECT_FALSE(RunMergeSteps(state_, {folder_ / "missing.css"}, {}, folder_ / "out/all.css", log_));
  log_.events.clear();
  ASSERT_TRUE(RunMergeSteps(state_, CssPaths(), {}, folder_ / "out/all.css", log_));
  EXPECT_EQ(log_.events, first);
  EXPECT_EQ(ReadBytes(folder_ / "out/all.css"), output);
  EXPECT_EQ(state_.mergedObjects.size(), 3u);
}

}  // namespace
}  // namespace quorlin
