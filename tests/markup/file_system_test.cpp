#include "markup/file_system.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <ostream>
#include <string>

#include "markup/test_files.h"

namespace velmora {
namespace {

using testing_files::FailStep;
using testing_files::ReadBytes;
using testing_files::ScopedFaultHook;
using testing_files::TempFolder;
using testing_files::WriteBytes;

#ifndef _WIN32
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}
#endif

TEST(ReadWholeFile, ReadsEveryByteUnchanged) {
  TempFolder folder;
  const std::string bytes("a\r\nb\0c\r\xff\n", 9);
  WriteBytes(folder / "f", bytes);
  std::string content = "old";
  EXPECT_EQ(ReadWholeFile(folder / "f", content), ReadOutcome::Read);
  EXPECT_EQ(content, bytes);
}

TEST(ReadWholeFile, ReadsAFileLargerThanItsBuffer) {
  TempFolder folder;
  std::string bytes(300000, 'x');
  bytes.back() = 'y';
  WriteBytes(folder / "f", bytes);
  std::string content;
  ASSERT_EQ(ReadWholeFile(folder / "f", content), ReadOutcome::Read);
  EXPECT_EQ(content, bytes);
}

TEST(ReadWholeFile, MissingFileFolderAndPipeFailToOpen) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "dir");
#ifdef _WIN32
  // Named pipes live apart from files there; file_system_windows_test.cpp opens one.
  for (const std::string name : {"missing", "dir"}) {
#else
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  for (const std::string name : {"missing", "dir", "pipe"}) {
#endif
    std::string content = "kept";
    EXPECT_EQ(ReadWholeFile(folder / name, content), ReadOutcome::OpenFailed) << name;
    EXPECT_EQ(content, "kept") << name;
  }
}

TEST(ReadWholeFile, ReadErrorAfterOpeningIsAReadFailure) {
  TempFolder folder;
  WriteBytes(folder / "f", "bytes");
  ScopedFaultHook hook(FailStep(FileStep::Read));
  std::string content = "kept";
  EXPECT_EQ(ReadWholeFile(folder / "f", content), ReadOutcome::ReadFailed);
  EXPECT_EQ(content, "kept");
}

TEST(ReplaceFileAtomically, CreatesANewFileWithTheBytes) {
  TempFolder folder;
  const std::string bytes("x\r\n\0y", 5);
  EXPECT_EQ(ReplaceFileAtomically(folder / "new.xml", bytes), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(folder / "new.xml"), bytes);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"new.xml"});
}

#ifndef _WIN32
TEST(ReplaceFileAtomically, ReplacesAnExistingFileAndKeepsItsPermissions) {
  TempFolder folder;
  WriteBytes(folder / "f", "a much longer old content");
  ASSERT_EQ(chmod((folder / "f").c_str(), 0640), 0);
  EXPECT_EQ(ReplaceFileAtomically(folder / "f", "new"), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(folder / "f"), "new");
  EXPECT_EQ(ModeOf(folder / "f"), 0640u);
  EXPECT_EQ(ReplaceFileAtomically(folder / "f", ""), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(folder / "f"), "");
}

TEST(ReplaceFileAtomically, ThroughASymbolicLinkReplacesTheFileItPointsTo) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "real");
  WriteBytes(folder / "real/target", "old");
  // A relative link, resolved against the link's own folder, reached through a second link.
  std::filesystem::create_symlink("real/target", folder / "link");
  std::filesystem::create_symlink(folder / "link", folder / "link2");
  EXPECT_EQ(ReplaceFileAtomically(folder / "link2", "new"), SaveOutcome::Saved);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link2"));
  EXPECT_EQ(ReadBytes(folder / "real/target"), "new");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"link", "link2", "real"}));
}
#endif

TEST(ReplaceFileAtomically, AnUncreatablePathFailsToOpenAndCreatesNothing) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "dir");
  WriteBytes(folder / "dir/inside", "kept");
  WriteBytes(folder / "file", "kept");
  for (const std::string name : {"missing/f", "dir", "file/f", "dir/"}) {
    EXPECT_EQ(ReplaceFileAtomically(folder / name, "new"), SaveOutcome::OpenFailed) << name;
  }
  EXPECT_EQ(ReplaceFileAtomically("", "new"), SaveOutcome::OpenFailed);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dir", "file"}));
  EXPECT_EQ(ReadBytes(folder / "dir/inside"), "kept");
  EXPECT_EQ(ReadBytes(folder / "file"), "kept");
}

TEST(ReplaceFileAtomically, SavesAFileWithANameOfMaximalLength) {
  TempFolder folder;
  const std::string name(255, 'n');
  EXPECT_EQ(ReplaceFileAtomically(folder / name, "new"), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(folder / name), "new");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
}

struct FaultCase {
  const char* name;
  FileStep step;
  int nth;
  SaveOutcome outcome;
};

void PrintTo(const FaultCase& row, std::ostream* out) {
  *out << row.name;
}

class ReplaceFileFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ReplaceFileFault, KeepsTheOldFileAndLeavesNoTemporaryFile) {
  TempFolder folder;
  WriteBytes(folder / "color.xml", "old bytes");
#ifndef _WIN32
  ASSERT_EQ(chmod((folder / "color.xml").c_str(), 0604), 0);
#endif
  // Larger than one write, so that a fault can strike in the middle of the file.
  const std::string bytes(3 << 20, 'n');
  ScopedFaultHook hook(FailStep(GetParam().step, GetParam().nth));
  EXPECT_EQ(ReplaceFileAtomically(folder / "color.xml", bytes), GetParam().outcome);
  EXPECT_EQ(ReadBytes(folder / "color.xml"), "old bytes");
#ifndef _WIN32
  EXPECT_EQ(ModeOf(folder / "color.xml"), 0604u);
#endif
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"color.xml"});
}

TEST_P(ReplaceFileFault, CreatesNothingWhenThereWasNoFile) {
  TempFolder folder;
  ScopedFaultHook hook(FailStep(GetParam().step, GetParam().nth));
  EXPECT_EQ(ReplaceFileAtomically(folder / "color.xml", std::string(3 << 20, 'n')),
            GetParam().outcome);
  EXPECT_TRUE(folder.Names().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ReplaceFileFault,
    ::testing::Values(FaultCase{"Create", FileStep::Create, 1, SaveOutcome::OpenFailed},
                      FaultCase{"FirstWrite", FileStep::Write, 1, SaveOutcome::WriteFailed},
                      FaultCase{"LaterWrite", FileStep::Write, 2, SaveOutcome::WriteFailed},
                      FaultCase{"Sync", FileStep::Sync, 1, SaveOutcome::WriteFailed},
                      FaultCase{"Close", FileStep::Close, 1, SaveOutcome::WriteFailed},
                      FaultCase{"Rename", FileStep::Rename, 1, SaveOutcome::WriteFailed}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
TEST(KindOfPath, TellsFilesFoldersAndOthersApartFollowingLinks) {
  TempFolder folder;
  WriteBytes(folder / "file", "");
  std::filesystem::create_directory(folder / "dir");
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directory_symlink(folder / "dir", folder / "dirlink");
  std::filesystem::create_symlink(folder / "nowhere", folder / "dangling");
  EXPECT_EQ(KindOfPath(folder / "file"), PathKind::File);
  EXPECT_EQ(KindOfPath(folder / "dir"), PathKind::Folder);
  EXPECT_EQ(KindOfPath(folder / "dirlink"), PathKind::Folder);
  EXPECT_EQ(KindOfPath(folder / "pipe"), PathKind::Other);
  EXPECT_EQ(KindOfPath(folder / "missing"), PathKind::Missing);
  EXPECT_EQ(KindOfPath(folder / "dangling"), PathKind::Missing);
  EXPECT_EQ(KindOfPath(folder / "file/below"), PathKind::Missing);
}
#endif

TEST(CreateOneFolder, CreatesOnlyAFolderWhoseParentExists) {
  TempFolder folder;
  EXPECT_TRUE(CreateOneFolder(folder / "a"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a"));
  EXPECT_FALSE(CreateOneFolder(folder / "a"));
  EXPECT_FALSE(CreateOneFolder(folder / "b/c"));
  EXPECT_FALSE(std::filesystem::exists(folder / "b"));
}

}  // namespace
}  // namespace velmora
