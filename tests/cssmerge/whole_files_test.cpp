/*
 * Tests loading and saving of whole files against a real temporary folder. Loading must give the
 * exact bytes or fail and leave the caller's content as it was. Saving must replace the target
 * completely or leave the folder as it was, so the tests look at the file's bytes and often at the
 * names in the folder, where a left-over temporary file would show. A fault hook makes a chosen
 * step of the saving fail; it is shared by the whole process and has to be cleared after use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cssmerge/file_paths.h"
#include "files/file_system.h"
#include "support/file_bytes.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::NamesIn;
using lumen_test::ReadBytes;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

TEST(LoadWholeFileTest, GivesTheBytesExactlyAsStored) {
  TempFolder folder;
  // The length is given because the text holds a NUL; built from the literal alone the string
  // would end before it.
  const std::string bytes("\xEF\xBB\xBFh1 {a}\r\n\0p\xE9{b}\r", 17);
  WriteBytes(folder / "a.css", bytes);
  std::string content;
  ASSERT_TRUE(LoadWholeFile(folder / "a.css", content));
  EXPECT_EQ(content, bytes);
}

TEST(LoadWholeFileTest, OneBlankLoadsWithLengthOne) {
  TempFolder folder;
  WriteBytes(folder / "a.css", " ");
  std::string content;
  ASSERT_TRUE(LoadWholeFile(folder / "a.css", content));
  EXPECT_EQ(content, " ");
}

// The "kept" content shows that a failed load neither clears nor partly fills the string.
TEST(LoadWholeFileTest, FailsOnEmptyMissingOrFolderAndLeavesTheContentAlone) {
  TempFolder folder;
  WriteBytes(folder / "empty.css", "");
  std::filesystem::create_directory(folder / "dir.css");
  for (const std::string& path : {folder / "empty.css", folder / "missing.css", folder / "dir.css",
                                  folder / "missing/a.css"}) {
    std::string content = "kept";
    EXPECT_FALSE(LoadWholeFile(path, content)) << path;
    EXPECT_EQ(content, "kept") << path;
  }
}

TEST(LoadWholeFileTest, ABufferGetsEveryByteOfALargeFile) {
  TempFolder folder;
  std::string bytes((5 << 20) + 3, '\0');
  // The i / 251 term keeps the pattern from repeating every 256 bytes, so a misplaced block shows:
  // byte 0 is 0, while byte 4096 is 16.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7 + i / 251);
  WriteBytes(folder / "big.css", bytes);
  lumen::ByteBuffer content;
  ASSERT_TRUE(LoadWholeFile(folder / "big.css", content));
  EXPECT_EQ(content.size(), bytes.size());
  // Compared inside EXPECT_TRUE, so that a failure does not print megabytes of bytes.
  EXPECT_TRUE(content.View() == bytes);
}

TEST(LoadWholeFileTest, ABufferIsLeftAloneWhenNothingLoads) {
  TempFolder folder;
  WriteBytes(folder / "a.css", "kept");
  WriteBytes(folder / "empty.css", "");
  lumen::ByteBuffer content;
  ASSERT_TRUE(LoadWholeFile(folder / "a.css", content));
  for (const std::string& path : {folder / "empty.css", folder / "missing.css", folder.path()}) {
    EXPECT_FALSE(LoadWholeFile(path, content)) << path;
    EXPECT_EQ(content.View(), "kept") << path;
  }
}

// The old text is longer than the new one, so that any of it left behind the new bytes would show.
TEST(SaveWholeFileTest, WritesTheBytesAndReplacesAnOldFile) {
  TempFolder folder;
  WriteBytes(folder / "out.css", "old content that is longer than the new one");
  const std::string bytes("a{b}\r\n\0\xFF", 8);
  ASSERT_TRUE(SaveWholeFile(folder / "out.css", bytes));
  EXPECT_EQ(ReadBytes(folder / "out.css"), bytes);
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"out.css"});
}

// An empty text must neither create a file nor empty an existing one.
TEST(SaveWholeFileTest, AnEmptyTextFailsAndChangesNothing) {
  TempFolder folder;
  WriteBytes(folder / "old.css", "old");
  EXPECT_FALSE(SaveWholeFile(folder / "new.css", ""));
  EXPECT_FALSE(SaveWholeFile(folder / "old.css", ""));
  EXPECT_EQ(ReadBytes(folder / "old.css"), "old");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"old.css"});
}

// The targets are a path in a folder that does not exist, a folder, a path below a plain file, and
// no path at all. The last check would find a temporary file written inside dir.css.
TEST(SaveWholeFileTest, FailsWithoutTraceWhereNoFileCanBe) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "dir.css");
  WriteBytes(folder / "file", "x");
  EXPECT_FALSE(SaveWholeFile(folder / "missing/out.css", "a{b}"));
  EXPECT_FALSE(SaveWholeFile(folder / "dir.css", "a{b}"));
  EXPECT_FALSE(SaveWholeFile(folder / "file/out.css", "a{b}"));
  EXPECT_FALSE(SaveWholeFile("", "a{b}"));
  EXPECT_EQ(NamesIn(folder.path()), (std::vector<std::string>{"dir.css", "file"}));
  EXPECT_TRUE(std::filesystem::is_empty(folder / "dir.css"));
}

TEST(SaveWholeFileTest, ReplacesTheFileBehindALinkAndKeepsItsPermissions) {
  TempFolder folder;
  WriteBytes(folder / "real/out.css", "old");
  // Set explicitly, so that the mode does not depend on the umask and differs from what a new file
  // commonly gets.
  chmod((folder / "real/out.css").c_str(), 0640);
  // The target is relative to the link's own folder, so the saving has to resolve it from there
  // and not from the current folder.
  std::filesystem::create_symlink("real/out.css", folder / "link.css");
  ASSERT_TRUE(SaveWholeFile(folder / "link.css", "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.css"));
  EXPECT_EQ(ReadBytes(folder / "real/out.css"), "new");
  struct stat st;
  ASSERT_EQ(stat((folder / "real/out.css").c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(SaveWholeFileTest, PiecesAreWrittenBackToBack) {
  TempFolder folder;
  // Pieces around the writer's buffer size, so that buffered and direct writes mix.
  const std::string big(300000, 'x');
  // This form hands the open replacement to a callback. The empty piece must add nothing, so the
  // file ends up with 300002 bytes.
  ASSERT_TRUE(SaveWholeFile(folder / "out.css", [&big](lumen::FileReplacement& writer) {
    writer.Write("a");
    writer.Write("");
    writer.Write(big);
    writer.Write("b");
  }));
  EXPECT_EQ(ReadBytes(folder / "out.css"), "a" + big + "b");
}

class FaultTest : public ::testing::TestWithParam<lumen::FileStep> {
 protected:
  // Clears the hook even when a test ends early, so that no later test runs with a fault.
  void TearDown() override { lumen::SetFileFaultHook({}); }
};

TEST_P(FaultTest, AFailedStepLeavesTheOldFileWholeAndNoTemporaryFile) {
  TempFolder folder;
  WriteBytes(folder / "out.css", "old");
  const lumen::FileStep failing = GetParam();
  // The hook answers true for the step that is to fail. It captures the step by value, so it does
  // not depend on the test's locals.
  lumen::SetFileFaultHook([failing](lumen::FileStep step) { return step == failing; });
  // Large enough for several writes, so that a write fault strikes in the middle.
  EXPECT_FALSE(SaveWholeFile(folder / "out.css", std::string(3 << 20, 'n')));
  lumen::SetFileFaultHook({});
  EXPECT_EQ(ReadBytes(folder / "out.css"), "old");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"out.css"});
}

// With no old file to fall back on, the folder must end up empty. Three bytes are enough for the
// write fault to count as well.
TEST_P(FaultTest, AFailedStepCreatesNoNewFile) {
  TempFolder folder;
  const lumen::FileStep failing = GetParam();
  lumen::SetFileFaultHook([failing](lumen::FileStep step) { return step == failing; });
  EXPECT_FALSE(SaveWholeFile(folder / "out.css", "new"));
  lumen::SetFileFaultHook({});
  EXPECT_TRUE(NamesIn(folder.path()).empty());
}

std::string StepName(const ::testing::TestParamInfo<lumen::FileStep>& info) {
  return lumen_test::StepName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Steps, FaultTest,
                         ::testing::Values(lumen::FileStep::Create, lumen::FileStep::Write,
                                           lumen::FileStep::Sync, lumen::FileStep::Close,
                                           lumen::FileStep::Rename),
                         StepName);

TEST(FileReplacementTest, ALateWriteFaultFailsTheCommit) {
  TempFolder folder;
  WriteBytes(folder / "out.css", "old");
  int writes = 0;
  // The counter goes up only on write steps, and the answer is true just for the third. Later
  // writes succeed again, so Commit must remember the earlier failure.
  lumen::SetFileFaultHook(
      [&writes](lumen::FileStep step) { return step == lumen::FileStep::Write && ++writes == 3; });
  {
    lumen::FileReplacement file(folder / "out.css");
    for (int i = 0; i < 8; ++i)
      file.Write(std::string(1 << 20, 'n'));
    EXPECT_EQ(file.Commit(), lumen::SaveOutcome::WriteFailed);
  }
  lumen::SetFileFaultHook({});
  EXPECT_EQ(ReadBytes(folder / "out.css"), "old");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"out.css"});
}

// Leaving the block without Commit must discard what was written together with its temporary file.
TEST(FileReplacementTest, WithoutCommitNothingChanges) {
  TempFolder folder;
  WriteBytes(folder / "out.css", "old");
  {
    lumen::FileReplacement file(folder / "out.css");
    file.Write("new");
  }
  EXPECT_EQ(ReadBytes(folder / "out.css"), "old");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"out.css"});
}

TEST(FileReplacementTest, ALongNameStillGetsATemporaryFile) {
  TempFolder folder;
  // The name has 254 bytes, just below the usual limit of 255, so a temporary name made by adding
  // a longer suffix to it would not fit.
  const std::string name = std::string(250, 'n') + ".css";
  ASSERT_TRUE(SaveWholeFile(folder / name, "a{b}"));
  EXPECT_EQ(ReadBytes(folder / name), "a{b}");
}

}  // namespace
}  // namespace quorlin
