/*
 * Runs the save of merged CSS against real files in a temporary folder and compares bytes, folder
 * contents and log events. Some tests fill the merged objects by hand to try the save alone.
 * Others go the whole way, where the order matters: reading fills the state's sheets, merging
 * turns them into objects, and saving writes those to the output path. The failing cases also
 * check that the folder holds nothing new afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cssmerge/css_merge.h"
#include "cssmerge/css_output.h"
#include "cssmerge/css_reading.h"
#include "support/file_bytes.h"
#include "support/quorlin/recording_log.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::NamesIn;
using lumen_test::ReadBytes;
using lumen_test::RecordingLog;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

const std::string kSeparator(80, '-');

TEST(SaveMergedCssTest, WritesTheObjectsBackToBackAndNothingElse) {
  TempFolder folder;
  CssMergeState state;
  state.outputPath = folder / "all.css";
  // The second object's first text starts with a line end and its second does not. The expected
  // "\r\np{b}" shows that the first one is written.
  state.mergedObjects = {{"h1", "h1", "{a}"}, {"\r\np", "p", "{b}"}, {"em", "em", "{d}"}};
  RecordingLog log;
  ASSERT_TRUE(SaveMergedCss(state, log));
  EXPECT_EQ(ReadBytes(folder / "all.css"), "h1{a}\r\np{b}em{d}");
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"** Saving to the output CSS file.", kSeparator,
                                      "Saving... -> Saving Complete.", kSeparator, ""}));
}

TEST(SaveMergedCssTest, TheFileIsAsLongAsTheObjectsTexts) {
  TempFolder folder;
  std::string large;
  for (int i = 0; i < 20000; ++i)
    large += "\n.r" + std::to_string(i) + " { x: url(i.png) }";
  WriteBytes(folder / "css/a.css", large);
  // The byte order mark and the lone byte E9 must come through unchanged. Only ".r7" repeats a
  // rule of a.css, so it is dropped together with the line end before it.
  WriteBytes(folder / "b.css",
             "\xEF\xBB\xBF"
             "a{b}\r\n.r7 {c}\r\nz{\xE9}");
  CssMergeState state;
  state.outputPath = folder / "out/all.css";
  // The save does not create a missing folder, as the test of unwritable paths shows.
  std::filesystem::create_directory(folder / "out");
  RecordingLog log;
  ASSERT_TRUE(ReadCssFiles(state, {folder / "css/a.css", folder / "b.css"}, log));
  ASSERT_TRUE(MergeCssFiles(state, log));
  ASSERT_TRUE(SaveMergedCss(state, log));
  std::string expected;
  for (const StyleObject& object : state.mergedObjects) {
    expected.append(object.selectorText).append(object.block);
  }
  // A line end translated on writing would make the file longer than the texts.
  EXPECT_EQ(std::filesystem::file_size(folder / "out/all.css"), expected.size());
  EXPECT_EQ(ReadBytes(folder / "out/all.css"), expected);
  EXPECT_TRUE(
      expected.ends_with("}\xEF\xBB\xBF"
                         "a{b}\r\nz{\xE9}"));
}

// Sheets of nothing but white space give nothing to write: the run fails, and an earlier output
// stays as it was.
TEST(SaveMergedCssTest, NothingToWriteFailsAndKeepsTheOldFile) {
  TempFolder folder;
  WriteBytes(folder / "all.css", "old");
  CssMergeState state;
  state.outputPath = folder / "all.css";
  RecordingLog log;
  EXPECT_FALSE(SaveMergedCss(state, log));
  EXPECT_EQ(ReadBytes(folder / "all.css"), "old");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"all.css"});
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"** Saving to the output CSS file.", kSeparator,
                                      "Saving... -> Error on saving.", kSeparator, ""}));
}

TEST(SaveMergedCssTest, AnUnwritablePathFailsAndCreatesNothing) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "dir.css");
  // The first path lacks its parent folder, the second is itself a folder.
  for (const std::string& path : {folder / "missing/all.css", folder / "dir.css"}) {
    CssMergeState state;
    state.outputPath = path;
    state.mergedObjects = {{"h1", "h1", "{a}"}};
    RecordingLog log;
    EXPECT_FALSE(SaveMergedCss(state, log)) << path;
    EXPECT_EQ(log.lines.at(2), "Saving... -> Error on saving.") << path;
  }
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"dir.css"});
  EXPECT_TRUE(std::filesystem::is_empty(folder / "dir.css"));
}

TEST(SaveMergedCssTest, TheOutputMayBeOneOfTheMergedFiles) {
  TempFolder folder;
  WriteBytes(folder / "a.css", "h1{a}p{b}");
  WriteBytes(folder / "b.css", "p{c}em{d}");
  CssMergeState state;
  state.outputPath = folder / "a.css";
  RecordingLog log;
  // b.css repeats "p", so a.css, read first, keeps its "p{b}" and only "em{d}" is added.
  ASSERT_TRUE(ReadCssFiles(state, {folder / "a.css", folder / "b.css"}, log));
  ASSERT_TRUE(MergeCssFiles(state, log));
  ASSERT_TRUE(SaveMergedCss(state, log));
  EXPECT_EQ(ReadBytes(folder / "a.css"), "h1{a}p{b}em{d}");
  EXPECT_EQ(ReadBytes(folder / "b.css"), "p{c}em{d}");
}

}  // namespace
}  // namespace quorlin
