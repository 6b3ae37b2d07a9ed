// What both programs' file-system helpers promise, as one table of tests run against each. A
// program's test instantiates it for its helper:
//   INSTANTIATE_TYPED_TEST_SUITE_P(VelmoraFileSystem, FileSystemContract,
//                                  lumen_test::FileSystemOf<velmora::FileStep>);
#pragma once

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace lumen_test {

// Cases that need POSIX permissions, symbolic links or named pipes skip on Windows, where
// file_system_windows_test.cpp checks the system's own kinds of files and attributes.
#ifdef _WIN32
#define LUMEN_POSIX_ONLY() GTEST_SKIP() << "POSIX file kinds and permissions"
// The temporary file's name ends in a unique number and ".tmp".
constexpr std::size_t kTemporarySuffixSize = 20;
#else
// Expands to a statement without effect, so that a case calling it runs on; the Windows form
// returns from the test at that point.
#define LUMEN_POSIX_ONLY() static_cast<void>(0)
// Counts the characters after the stem's closing dot. For color.xml the stem ".color.xml." has 11,
// so the whole temporary name has 17.
constexpr std::size_t kTemporarySuffixSize = 6;

// The permission bits of `path`.
inline mode_t ModeOf(const std::string& path) {
  // Zeroed, so that after a failed stat the function returns mode 0 and not indeterminate bits.
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  // Drops the file type and keeps the permission, set-ID and sticky bits: 0100640 becomes 0640.
  return st.st_mode & 07777;
}

// The mode that the process gives a new file: the umask applied to 0666, shown by a file made as
// a program makes one.
inline mode_t NewFileMode(const TempFolder& folder) {
  const std::string probe = folder / "probe";
  // O_EXCL makes sure that the file is new, as an existing one would show its old mode. Under a
  // umask of 022 the result is 0644.
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  EXPECT_GE(fd, 0);
  if (fd >= 0)
    close(fd);
  // Read from the file because the umask itself can only be asked for by setting it, which would
  // change it for the whole process.
  const mode_t mode = ModeOf(probe);
  // Callers compare the folder's full list of names later, so the probe must not stay behind.
  std::filesystem::remove(probe);
  return mode;
}
#endif

// `Files` is a FileSystemOf<FileStep> (support/file_faults.h).
template <typename Files>
class FileSystemContract : public ::testing::Test {};

// The cases are only patterns until a program's test instantiates them, with its helper as
// TypeParam.
TYPED_TEST_SUITE_P(FileSystemContract);

TYPED_TEST_P(FileSystemContract, ReadWholeFileReadsEveryByteUnchanged) {
  TempFolder folder;
  // The length is given because the string would otherwise end at the zero byte, after four of the
  // nine bytes.
  const std::string bytes("a\r\nb\0c\r\xff\n", 9);
  WriteBytes(folder / "f", bytes);
  std::string content = "old";
  EXPECT_EQ(TypeParam::ReadWholeFile(folder / "f", content), TypeParam::ReadOutcome::Read);
  EXPECT_EQ(content, bytes);
  WriteBytes(folder / "empty", "");
  // `content` still holds the nine bytes of the first read, so an empty file must clear it and
  // count as read, not as a failure.
  EXPECT_EQ(TypeParam::ReadWholeFile(folder / "empty", content), TypeParam::ReadOutcome::Read);
  EXPECT_EQ(content, "");
}

TYPED_TEST_P(FileSystemContract, ReadWholeFileReadsAFileLargerThanItsBuffer) {
  TempFolder folder;
  std::string bytes(300000, 'x');
  // A last byte unlike the others shows when the final piece is lost or an earlier piece stands in
  // its place.
  bytes.back() = 'y';
  WriteBytes(folder / "f", bytes);
  std::string content;
  ASSERT_EQ(TypeParam::ReadWholeFile(folder / "f", content), TypeParam::ReadOutcome::Read);
  EXPECT_EQ(content, bytes);
}

TYPED_TEST_P(FileSystemContract, ReadWholeFileRefusesWhatIsNoRegularFile) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "dir");
  WriteBytes(folder / "file", "");
  // The last path goes through a regular file as if it were a folder, which must fail like a
  // missing file.
  std::vector<std::string> paths = {folder / "missing", folder / "dir", folder / "file/below"};
#ifndef _WIN32
  // Nothing ever writes to this pipe, so a helper that opened it for reading in the usual blocking
  // way would hang here.
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  paths.insert(paths.end(), {folder / "pipe", "/dev/null"});
#endif
  for (const std::string& path : paths) {
    // Set anew for each path: a refused read must leave the caller's string as it was.
    std::string content = "kept";
    EXPECT_EQ(TypeParam::ReadWholeFile(path, content), TypeParam::ReadOutcome::OpenFailed) << path;
    EXPECT_EQ(content, "kept") << path;
  }
}

TYPED_TEST_P(FileSystemContract, ReadWholeFileFailingAfterOpeningIsAReadFailure) {
  using FileStep = typename TypeParam::FileStep;
  TempFolder folder;
  // A fault at the second read, after bytes have come in, fails the whole read too.
  WriteBytes(folder / "f", std::string(300000, 'x'));
  for (const int nth : {1, 2}) {
    SCOPED_TRACE("read " + std::to_string(nth) + " fails");
    // Made anew in each pass, so that the second pass counts its reads from one again.
    const ScopedFaultHook<FileStep> hook(FailStep(FileStep::Read, nth));
    std::string content = "kept";
    EXPECT_EQ(TypeParam::ReadWholeFile(folder / "f", content), TypeParam::ReadOutcome::ReadFailed);
    // With nth 2 the first piece has already been read, so this holds only if the helper keeps it
    // back until the whole file is in.
    EXPECT_EQ(content, "kept");
  }
}

TYPED_TEST_P(FileSystemContract, ReplaceFileAtomicallyCreatesANewFileWithTheBytes) {
  TempFolder folder;
#ifndef _WIN32
  // Taken before the save, while the folder is still empty, and compared with the saved file's
  // mode: a new file must not keep narrower permissions that its temporary file may have had.
  const mode_t newFileMode = NewFileMode(folder);
#endif
  const std::string bytes("x\r\n\0y", 5);
  EXPECT_EQ(TypeParam::ReplaceFileAtomically(folder / "new.xml", bytes),
            TypeParam::SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(folder / "new.xml"), bytes);
#ifndef _WIN32
  EXPECT_EQ(ModeOf(folder / "new.xml"), newFileMode);
#endif
  // The single name also proves that the temporary file is gone.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"new.xml"});
}

TYPED_TEST_P(FileSystemContract, ReplaceFileAtomicallyReplacesAFileAndKeepsItsPermissions) {
  // The body is compiled out on Windows as well, since mode_t and chmod belong to the POSIX
  // headers included above.
  LUMEN_POSIX_ONLY();
#ifndef _WIN32
  TempFolder folder;
  // 0666 has bits that the umask usually takes from a new file.
  for (const mode_t mode : {0640, 0666, 0604}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    // Longer than the new bytes, so that a tail left over from the old content would show.
    WriteBytes(folder / "f", "a much longer old content");
    // chmod sets the bits exactly, whereas the umask would narrow a mode given at creation.
    ASSERT_EQ(chmod((folder / "f").c_str(), mode), 0);
    EXPECT_EQ(TypeParam::ReplaceFileAtomically(folder / "f", "new"), TypeParam::SaveOutcome::Saved);
    EXPECT_EQ(ReadBytes(folder / "f"), "new");
    EXPECT_EQ(ModeOf(folder / "f"), mode);
    // Empty bytes are a valid save that leaves an empty file, with the mode still kept.
    EXPECT_EQ(TypeParam::ReplaceFileAtomically(folder / "f", ""), TypeParam::SaveOutcome::Saved);
    EXPECT_EQ(ReadBytes(folder / "f"), "");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"f"});
  }
#endif
}

TYPED_TEST_P(FileSystemContract, ReplaceFileAtomicallyThroughASymbolicLinkReplacesItsTarget) {
  LUMEN_POSIX_ONLY();
  TempFolder folder;
  std::filesystem::create_directory(folder / "real");
  WriteBytes(folder / "real/target", "old");
  // A relative link, resolved against the link's own folder, reached through a second link.
  std::filesystem::create_symlink("real/target", folder / "link");
  // The chain is link2, then link, then real/target; the helper has to follow it to the end before
  // it replaces anything.
  std::filesystem::create_symlink(folder / "link", folder / "link2");
  EXPECT_EQ(TypeParam::ReplaceFileAtomically(folder / "link2", "new"),
            TypeParam::SaveOutcome::Saved);
  // Renaming onto the link's own path would turn the link into a regular file and leave the target
  // old.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link2"));
  EXPECT_EQ(ReadBytes(folder / "real/target"), "new");
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"link", "link2", "real"}));
  // Both folders are listed, because the temporary file belongs beside the real target and must be
  // gone from there too.
  EXPECT_EQ(NamesIn(folder / "real"), std::vector<std::string>{"target"});
}

TYPED_TEST_P(FileSystemContract, ReplaceFileAtomicallyOnAnUncreatablePathCreatesNothing) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "dir");
  WriteBytes(folder / "dir/inside", "kept");
  WriteBytes(folder / "file", "kept");
  // In order: a missing parent, an existing folder, a regular file as parent, and a folder written
  // with a trailing slash.
  for (const std::string name : {"missing/f", "dir", "file/f", "dir/"}) {
    EXPECT_EQ(TypeParam::ReplaceFileAtomically(folder / name, "new"),
              TypeParam::SaveOutcome::OpenFailed)
        << name;
  }
  // Passed bare, since joining it to the folder would make it a path that is not empty.
  EXPECT_EQ(TypeParam::ReplaceFileAtomically("", "new"), TypeParam::SaveOutcome::OpenFailed);
  // No "missing" folder may appear: the helper does not create parents.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dir", "file"}));
  EXPECT_EQ(NamesIn(folder / "dir"), std::vector<std::string>{"inside"});
  EXPECT_EQ(ReadBytes(folder / "dir/inside"), "kept");
  EXPECT_EQ(ReadBytes(folder / "file"), "kept");
}

// The temporary file lies beside the target, hidden, named by at most the first 64 bytes of the
// target's name, so that it stays within any file system's name limit.
TYPED_TEST_P(FileSystemContract, ReplaceFileAtomicallyWritesAHiddenTemporaryFileBesideTheTarget) {
  using FileStep = typename TypeParam::FileStep;
  // The second name has 255 bytes, the usual limit, so adding dots and a suffix to all of it would
  // be too long. Cut to 64 bytes, its stem has 66.
  for (const std::string& name : {std::string("color.xml"), std::string(255, 'n')}) {
    SCOPED_TRACE(name.size());
    TempFolder folder;
    std::vector<std::string> during;
    {
      const ScopedFaultHook<FileStep> hook([&folder, &during](FileStep step) {
        // At the sync the temporary file exists and the rename has not happened yet, so the
        // listing catches it under its own name.
        if (step == FileStep::Sync)
          during = folder.Names();
        // False lets the step go on: this hook only watches.
        return false;
      });
      EXPECT_EQ(TypeParam::ReplaceFileAtomically(folder / name, "new"),
                TypeParam::SaveOutcome::Saved);
    }
    // The target does not exist yet, so the one name is the temporary file's. The assertion also
    // guards the during[0] below.
    ASSERT_EQ(during.size(), 1u);
    const std::string stem = "." + name.substr(0, 64) + ".";
    EXPECT_EQ(during[0].substr(0, stem.size()), stem);
    EXPECT_EQ(during[0].size(), stem.size() + kTemporarySuffixSize);
    EXPECT_EQ(ReadBytes(folder / name), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
  }
}

TYPED_TEST_P(FileSystemContract, ReplaceFileAtomicallyFailingAStepKeepsTheOldFileWhole) {
  using FileStep = typename TypeParam::FileStep;
  struct Row {
    FileStep step;
    // Which reach of the step fails, counted from one.
    int nth;
  };
  // A second write strikes in the middle of the file.
  const Row rows[] = {{FileStep::Create, 1}, {FileStep::Write, 1}, {FileStep::Write, 2},
                      {FileStep::Sync, 1},   {FileStep::Close, 1}, {FileStep::Rename, 1}};
  // Larger than one write, so that a fault can strike in the middle of the file.
  const std::string bytes(3 << 20, 'n');
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(StepName(row.step)) + " " + std::to_string(row.nth));
    // Until the temporary file is created nothing has been opened; a fault at any later step in
    // the table counts as a failed write.
    const auto outcome = row.step == FileStep::Create ? TypeParam::SaveOutcome::OpenFailed
                                                      : TypeParam::SaveOutcome::WriteFailed;
    TempFolder folder;
    WriteBytes(folder / "old.xml", "old bytes");
#ifndef _WIN32
    // A mode that a new file would hardly get by default, so that a replaced file would be noticed
    // even with the old bytes.
    ASSERT_EQ(chmod((folder / "old.xml").c_str(), 0604), 0);
#endif
    {
      const ScopedFaultHook<FileStep> hook(FailStep(row.step, row.nth));
      EXPECT_EQ(TypeParam::ReplaceFileAtomically(folder / "old.xml", bytes), outcome);
    }
    EXPECT_EQ(ReadBytes(folder / "old.xml"), "old bytes");
#ifndef _WIN32
    EXPECT_EQ(ModeOf(folder / "old.xml"), 0604u);
#endif
    {
      // The same fault again under a fresh hook, now with no old file at the path.
      const ScopedFaultHook<FileStep> hook(FailStep(row.step, row.nth));
      EXPECT_EQ(TypeParam::ReplaceFileAtomically(folder / "new.xml", bytes), outcome);
    }
    // Covers both saves: neither left a temporary file, and the second left no partial new.xml.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.xml"});
  }
}

TYPED_TEST_P(FileSystemContract, KindOfPathTellsFilesFoldersAndOthersApartFollowingLinks) {
  LUMEN_POSIX_ONLY();
#ifndef _WIN32
  TempFolder folder;
  WriteBytes(folder / "file", "");
  std::filesystem::create_directory(folder / "dir");
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directory_symlink(folder / "dir", folder / "dirlink");
  // The link's target is never made, so following the link has to end in Missing.
  std::filesystem::create_symlink(folder / "nowhere", folder / "dangling");
  EXPECT_EQ(TypeParam::KindOfPath(folder / "file"), TypeParam::PathKind::File);
  EXPECT_EQ(TypeParam::KindOfPath(folder / "dir"), TypeParam::PathKind::Folder);
  EXPECT_EQ(TypeParam::KindOfPath(folder / "dirlink"), TypeParam::PathKind::Folder);
  EXPECT_EQ(TypeParam::KindOfPath(folder / "pipe"), TypeParam::PathKind::Other);
  EXPECT_EQ(TypeParam::KindOfPath("/dev/null"), TypeParam::PathKind::Other);
  EXPECT_EQ(TypeParam::KindOfPath(folder / "missing"), TypeParam::PathKind::Missing);
  EXPECT_EQ(TypeParam::KindOfPath(folder / "dangling"), TypeParam::PathKind::Missing);
  // A path below a regular file cannot exist, so it is Missing and not Other.
  EXPECT_EQ(TypeParam::KindOfPath(folder / "file/below"), TypeParam::PathKind::Missing);
#endif
}

TYPED_TEST_P(FileSystemContract, CreateOneFolderCreatesOnlyAFolderWhoseParentExists) {
  TempFolder folder;
  EXPECT_TRUE(TypeParam::CreateOneFolder(folder / "a"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a"));
  // An existing folder gives false, so true means that this very call made it.
  EXPECT_FALSE(TypeParam::CreateOneFolder(folder / "a"));
  EXPECT_FALSE(TypeParam::CreateOneFolder(folder / "b/c"));
  // Creating the parent on the way, as create_directories does, would leave "b" behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "b"));
}

// A new TYPED_TEST_P has to be added to this list by name; GoogleTest reports a case left out as
// an error.
REGISTER_TYPED_TEST_SUITE_P(FileSystemContract, ReadWholeFileReadsEveryByteUnchanged,
                            ReadWholeFileReadsAFileLargerThanItsBuffer,
                            ReadWholeFileRefusesWhatIsNoRegularFile,
                            ReadWholeFileFailingAfterOpeningIsAReadFailure,
                            ReplaceFileAtomicallyCreatesANewFileWithTheBytes,
                            ReplaceFileAtomicallyReplacesAFileAndKeepsItsPermissions,
                            ReplaceFileAtomicallyThroughASymbolicLinkReplacesItsTarget,
                            ReplaceFileAtomicallyOnAnUncreatablePathCreatesNothing,
                            ReplaceFileAtomicallyWritesAHiddenTemporaryFileBesideTheTarget,
                            ReplaceFileAtomicallyFailingAStepKeepsTheOldFileWhole,
                            KindOfPathTellsFilesFoldersAndOthersApartFollowingLinks,
                            CreateOneFolderCreatesOnlyAFolderWhoseParentExists);

}  // namespace lumen_test
