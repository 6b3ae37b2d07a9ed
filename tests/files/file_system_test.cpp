// What the file layer promises on every system: reading whole files, telling a missing file from
// one that cannot be opened, replacing files atomically, kinds of paths and folders. Cases that
// need POSIX permissions, owners, symbolic links or named pipes run on POSIX systems; Windows'
// own kinds of files and attributes are in file_system_windows_test.cpp.
#include "files/file_system.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#endif

#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"

namespace lumen {
namespace {

using lumen_test::FailStep;
using lumen_test::NamesIn;
using lumen_test::ReadBytes;
using lumen_test::ScopedFaultHook;
using lumen_test::StepName;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

#ifdef _WIN32
#define LUMEN_POSIX_ONLY() GTEST_SKIP() << "POSIX file kinds, owners and permissions"
// The temporary file's name ends in a unique number and ".tmp".
constexpr std::size_t kTemporarySuffixSize = 20;
#else
#define LUMEN_POSIX_ONLY() static_cast<void>(0)
constexpr std::size_t kTemporarySuffixSize = 6;

struct stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st;
}

mode_t ModeOf(const std::string& path) {
  return StatOf(path).st_mode & 07777;
}

// The mode that the process gives a new file: the umask applied to 0666, shown by a file made as
// a program makes one.
mode_t NewFileMode(const TempFolder& folder) {
  const std::string probe = folder / "probe";
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  EXPECT_GE(fd, 0);
  if (fd >= 0)
    close(fd);
  const mode_t mode = ModeOf(probe);
  std::filesystem::remove(probe);
  return mode;
}
#endif

TEST(ReadWholeFile, ReadsEveryByteUnchanged) {
  TempFolder folder;
  const std::string bytes("a\r\nb\0c\r\xff\n", 9);
  WriteBytes(folder / "f", bytes);
  std::string content = "old";
  EXPECT_EQ(ReadWholeFile(folder / "f", content), ReadOutcome::Read);
  EXPECT_EQ(content, bytes);
  WriteBytes(folder / "empty", "");
  EXPECT_EQ(ReadWholeFile(folder / "empty", content), ReadOutcome::Read);
  EXPECT_EQ(content, "");
}

TEST(ReadWholeFile, ReadsAFileLargerThanItsBufferIntoAStringOrABuffer) {
  TempFolder folder;
  // The second is large enough for a buffer placed for huge pages.
  for (const std::size_t size : {std::size_t{300000}, std::size_t{5} << 20}) {
    std::string bytes(size, 'x');
    bytes.front() = 'a';
    bytes.back() = 'y';
    WriteBytes(folder / "f", bytes);
    std::string content;
    ASSERT_EQ(ReadWholeFile(folder / "f", content), ReadOutcome::Read);
    EXPECT_EQ(content, bytes);
    ByteBuffer buffer;
    ASSERT_EQ(ReadWholeFile(folder / "f", buffer, ReadSharing::NoOtherAccess), ReadOutcome::Read);
    EXPECT_EQ(buffer.View(), bytes);
    // A move hands the same bytes over.
    ByteBuffer moved = std::move(buffer);
    EXPECT_EQ(moved.View(), bytes);
  }
}

// Only "nothing is there" lets a program create a file anew; everything else that keeps a file
// from opening leaves it to the user.
TEST(ReadWholeFile, TellsAMissingFileFromOneThatDoesNotOpen) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "dir");
  WriteBytes(folder / "file", "");
  struct Row {
    std::string path;
    ReadOutcome outcome;
  };
  std::vector<Row> rows = {{folder / "missing", ReadOutcome::Missing},
                           {folder / "no/folder", ReadOutcome::Missing},
                           {folder / "file/below", ReadOutcome::Missing},
                           {folder / "dir", ReadOutcome::OpenFailed}};
#ifndef _WIN32
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  std::filesystem::create_symlink(folder / "loop", folder / "loop");
  rows.push_back({folder / "pipe", ReadOutcome::OpenFailed});
  rows.push_back({"/dev/null", ReadOutcome::OpenFailed});
  rows.push_back({folder / "loop", ReadOutcome::OpenFailed});
#endif
  for (const Row& row : rows) {
    std::string content = "kept";
    EXPECT_EQ(ReadWholeFile(row.path, content), row.outcome) << row.path;
    EXPECT_EQ(content, "kept") << row.path;
  }
}

TEST(ReadWholeFile, AFileWithoutReadPermissionFailsToOpen) {
  LUMEN_POSIX_ONLY();
#ifndef _WIN32
  if (geteuid() == 0)
    GTEST_SKIP() << "the superuser reads every file; the injected case below stands in for it";
  TempFolder folder;
  WriteBytes(folder / "f", "kept");
  ASSERT_EQ(chmod((folder / "f").c_str(), 0200), 0);
  std::string content = "old";
  EXPECT_EQ(ReadWholeFile(folder / "f", content), ReadOutcome::OpenFailed);
  EXPECT_EQ(content, "old");
#endif
}

TEST(ReadWholeFile, AFailingOpenOrReadIsNoMissingFile) {
  TempFolder folder;
  // A fault at the second read, after bytes have come in, fails the whole read too.
  WriteBytes(folder / "f", std::string(300000, 'x'));
  const struct {
    FileStep step;
    int nth;
    ReadOutcome outcome;
  } rows[] = {{FileStep::Open, 1, ReadOutcome::OpenFailed},
              {FileStep::Read, 1, ReadOutcome::ReadFailed},
              {FileStep::Read, 2, ReadOutcome::ReadFailed}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(StepName(row.step)) + " " + std::to_string(row.nth));
    const ScopedFaultHook hook(FailStep(row.step, row.nth));
    std::string content = "kept";
    EXPECT_EQ(ReadWholeFile(folder / "f", content), row.outcome);
    EXPECT_EQ(content, "kept");
  }
}

TEST(ReadWholeFile, AFileBeyondTheRoomLeftThrowsAndChangesNothing) {
  TempFolder folder;
  WriteBytes(folder / "f", std::string(1000, 'x'));
  SetReadRoomLimit(100);
  std::string content = "kept";
  EXPECT_THROW(ReadWholeFile(folder / "f", content), std::bad_alloc);
  SetReadRoomLimit(0);
  EXPECT_EQ(content, "kept");
}

TEST(ReplaceFileAtomically, CreatesANewFileWithTheBytes) {
  TempFolder folder;
#ifndef _WIN32
  const mode_t newFileMode = NewFileMode(folder);
#endif
  const std::string bytes("x\r\n\0y", 5);
  EXPECT_EQ(ReplaceFileAtomically(folder / "new.xml", bytes), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(folder / "new.xml"), bytes);
#ifndef _WIN32
  EXPECT_EQ(ModeOf(folder / "new.xml"), newFileMode);
#endif
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"new.xml"});
}

TEST(ReplaceFileAtomically, KeepsTheReplacedFilesPermissions) {
  LUMEN_POSIX_ONLY();
#ifndef _WIN32
  TempFolder folder;
  // 0666 has bits that the umask usually takes from a new file.
  for (const mode_t mode : {0640, 0666, 0604}) {
    SCOPED_TRACE("mode " + std::to_string(mode));
    WriteBytes(folder / "f", "a much longer old content");
    ASSERT_EQ(chmod((folder / "f").c_str(), mode), 0);
    EXPECT_EQ(ReplaceFileAtomically(folder / "f", "new"), SaveOutcome::Saved);
    EXPECT_EQ(ReadBytes(folder / "f"), "new");
    EXPECT_EQ(ModeOf(folder / "f"), mode);
    EXPECT_EQ(ReplaceFileAtomically(folder / "f", ""), SaveOutcome::Saved);
    EXPECT_EQ(ReadBytes(folder / "f"), "");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"f"});
  }
#endif
}

// A page or style sheet that a web server reads (0640, group www-data) must come back as the
// server can read it, not with the saving user's group.
TEST(ReplaceFileAtomically, KeepsTheReplacedFilesOwnerAndGroup) {
  LUMEN_POSIX_ONLY();
#ifndef _WIN32
  TempFolder folder;
  const std::string path = folder / "page.html";
  WriteBytes(path, "old");
  uid_t owner = geteuid();
  gid_t group = getegid();
  if (geteuid() == 0) {
    // Neither the superuser's own user nor its group.
    owner = 65534;
    group = 33;
  } else {
    std::vector<gid_t> groups(static_cast<std::size_t>(getgroups(0, nullptr)));
    groups.resize(
        static_cast<std::size_t>(getgroups(static_cast<int>(groups.size()), groups.data())));
    const auto other = std::find_if(groups.begin(), groups.end(),
                                    [](gid_t candidate) { return candidate != getegid(); });
    if (other == groups.end())
      GTEST_SKIP() << "the user belongs to no second group to give the file";
    group = *other;
  }
  ASSERT_EQ(chown(path.c_str(), owner, group), 0);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(ReplaceFileAtomically(path, "new"), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(path), "new");
  const struct stat st = StatOf(path);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
#endif
}

TEST(ReplaceFileAtomically, KeepsTheReplacedFilesExtendedAttributes) {
#ifndef __linux__
  GTEST_SKIP() << "extended attributes as Linux has them";
#else
  TempFolder folder;
  const std::string path = folder / "f";
  WriteBytes(path, "old");
  if (setxattr(path.c_str(), "user.lumen-test", "kept", 4, 0) != 0)
    GTEST_SKIP() << "the temporary folder's file system keeps no user attributes: "
                 << std::strerror(errno);
  ASSERT_EQ(ReplaceFileAtomically(path, "new"), SaveOutcome::Saved);
  char value[16] = {};
  EXPECT_EQ(getxattr(path.c_str(), "user.lumen-test", value, sizeof value), 4);
  EXPECT_STREQ(value, "kept");
#endif
}

TEST(ReplaceFileAtomically, ThroughASymbolicLinkReplacesItsTarget) {
  LUMEN_POSIX_ONLY();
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
  EXPECT_EQ(NamesIn(folder / "real"), std::vector<std::string>{"target"});
}

// The links of /proc/self/fd report a size that says nothing of their target's length: a target
// read in a buffer of that size would be cut, and the save would go to another file.
TEST(ReplaceFileAtomically, ThroughALinkWhoseReportedSizeIsTooSmallReachesTheWholeTarget) {
#ifndef __linux__
  GTEST_SKIP() << "the links of /proc";
#else
  TempFolder folder;
  const std::string name(200, 'n');
  WriteBytes(folder / name, "old");
  const int fd = open((folder / name).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const SaveOutcome outcome = ReplaceFileAtomically("/proc/self/fd/" + std::to_string(fd), "new");
  close(fd);
  EXPECT_EQ(outcome, SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(folder / name), "new");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
#endif
}

TEST(ReplaceFileAtomically, OnAnUncreatablePathCreatesNothing) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "dir");
  WriteBytes(folder / "dir/inside", "kept");
  WriteBytes(folder / "file", "kept");
  for (const std::string name : {"missing/f", "dir", "file/f", "dir/"}) {
    EXPECT_EQ(ReplaceFileAtomically(folder / name, "new"), SaveOutcome::OpenFailed) << name;
  }
  EXPECT_EQ(ReplaceFileAtomically("", "new"), SaveOutcome::OpenFailed);
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"dir", "file"}));
  EXPECT_EQ(NamesIn(folder / "dir"), std::vector<std::string>{"inside"});
  EXPECT_EQ(ReadBytes(folder / "dir/inside"), "kept");
  EXPECT_EQ(ReadBytes(folder / "file"), "kept");
}

// The temporary file lies beside the target, hidden, named by at most the first 64 bytes of the
// target's name, so that it stays within any file system's name limit.
TEST(ReplaceFileAtomically, WritesAHiddenTemporaryFileBesideTheTarget) {
  for (const std::string& name : {std::string("color.xml"), std::string(255, 'n')}) {
    SCOPED_TRACE(name.size());
    TempFolder folder;
    std::vector<std::string> during;
    {
      const ScopedFaultHook hook([&folder, &during](FileStep step) {
        if (step == FileStep::Sync)
          during = folder.Names();
        return false;
      });
      EXPECT_EQ(ReplaceFileAtomically(folder / name, "new"), SaveOutcome::Saved);
    }
    ASSERT_EQ(during.size(), 1u);
    const std::string stem = "." + name.substr(0, 64) + ".";
    EXPECT_EQ(during[0].substr(0, stem.size()), stem);
    EXPECT_EQ(during[0].size(), stem.size() + kTemporarySuffixSize);
    EXPECT_EQ(ReadBytes(folder / name), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{name});
  }
}

TEST(ReplaceFileAtomically, FailingAStepKeepsTheOldFileWhole) {
  struct Row {
    FileStep step;
    int nth;
  };
  // A second write strikes in the middle of the file.
  const Row rows[] = {{FileStep::Create, 1}, {FileStep::Write, 1}, {FileStep::Write, 2},
                      {FileStep::Sync, 1},   {FileStep::Close, 1}, {FileStep::Rename, 1}};
  // Larger than one write, so that a fault can strike in the middle of the file.
  const std::string bytes(3 << 20, 'n');
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(StepName(row.step)) + " " + std::to_string(row.nth));
    const auto outcome =
        row.step == FileStep::Create ? SaveOutcome::OpenFailed : SaveOutcome::WriteFailed;
    TempFolder folder;
    WriteBytes(folder / "old.xml", "old bytes");
#ifndef _WIN32
    ASSERT_EQ(chmod((folder / "old.xml").c_str(), 0604), 0);
#endif
    {
      const ScopedFaultHook hook(FailStep(row.step, row.nth));
      EXPECT_EQ(ReplaceFileAtomically(folder / "old.xml", bytes), outcome);
    }
    EXPECT_EQ(ReadBytes(folder / "old.xml"), "old bytes");
#ifndef _WIN32
    EXPECT_EQ(ModeOf(folder / "old.xml"), 0604u);
#endif
    {
      const ScopedFaultHook hook(FailStep(row.step, row.nth));
      EXPECT_EQ(ReplaceFileAtomically(folder / "new.xml", bytes), outcome);
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"old.xml"});
  }
}

TEST(FileReplacement, WrittenInPiecesGivesTheWholeTextAndWithoutCommitChangesNothing) {
  TempFolder folder;
  WriteBytes(folder / "out.css", "old");
  {
    FileReplacement file(folder / "out.css");
    file.Write("never ");
    file.Write("committed");
  }
  EXPECT_EQ(ReadBytes(folder / "out.css"), "old");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"out.css"});
  FileReplacement file(folder / "out.css");
  std::string whole;
  for (int i = 0; i < 20000; ++i) {
    const std::string piece = "p" + std::to_string(i) + "{}";
    file.Write(piece);
    whole += piece;
  }
  EXPECT_EQ(file.BytesWritten(), whole.size());
  EXPECT_EQ(file.Commit(), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(folder / "out.css"), whole);
}

// Gathered pieces: empty ones, more than one gathering write takes, one larger than a write's
// bytes, mixed with plain writes, and a fault in the second write.
TEST(FileReplacement, WrittenInGatheredPiecesGivesThePiecesInOrder) {
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i)
    texts.push_back(i % 7 == 0 ? std::string() : "p" + std::to_string(i) + "{}");
  texts.push_back(std::string(9 << 20, 'L'));
  texts.push_back("end");
  const std::vector<std::string_view> pieces(texts.begin(), texts.end());
  std::string whole = "head ";
  for (const std::string& text : texts)
    whole += text;
  whole += " tail";

  TempFolder folder;
  WriteBytes(folder / "out.css", "old");
  const auto save = [&] {
    FileReplacement file(folder / "out.css");
    file.Write("head ");
    file.WritePieces(pieces);
    file.WritePieces({});
    file.Write(" tail");
    EXPECT_EQ(file.BytesWritten(), whole.size());
    return file.Commit();
  };
  {
    const ScopedFaultHook hook(FailStep(FileStep::Write, 2));
    EXPECT_EQ(save(), SaveOutcome::WriteFailed);
  }
  EXPECT_EQ(ReadBytes(folder / "out.css"), "old");
  EXPECT_EQ(save(), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(folder / "out.css"), whole);

  // A few small pieces go through the buffer, after what it holds.
  FileReplacement file(folder / "small.css");
  file.Write("a");
  const std::string_view small[] = {"b", "", "cd"};
  file.WritePieces(small);
  file.Write("e");
  EXPECT_EQ(file.Commit(), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(folder / "small.css"), "abcde");
}

TEST(PrefaultMemory, LeavesTheBytesAsTheyWere) {
  // Large enough to hold whole 2 MiB stretches, which may get huge pages.
  std::vector<char> bytes(5 << 20);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(i * 7);
  const std::vector<char> before = bytes;
  // Ranges that start and end inside pages, and ones too small to hold a page.
  PrefaultMemory(bytes.data() + 1, bytes.size() - 3);
  PrefaultMemory(bytes.data() + 5, 10);
  PrefaultMemory(nullptr, 0);
  EXPECT_EQ(bytes, before);
}

TEST(KindOfPath, TellsFilesFoldersAndOthersApartFollowingLinks) {
  LUMEN_POSIX_ONLY();
#ifndef _WIN32
  TempFolder folder;
  WriteBytes(folder / "file", "");
  std::filesystem::create_directory(folder / "dir");
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  std::filesystem::create_directory_symlink(folder / "dir", folder / "dirlink");
  std::filesystem::create_symlink(folder / "nowhere", folder / "dangling");
  std::filesystem::create_symlink(folder / "loop", folder / "loop");
  EXPECT_EQ(KindOfPath(folder / "file"), PathKind::File);
  EXPECT_EQ(KindOfPath(folder / "dir"), PathKind::Folder);
  EXPECT_EQ(KindOfPath(folder / "dirlink"), PathKind::Folder);
  EXPECT_EQ(KindOfPath(folder / "pipe"), PathKind::Other);
  EXPECT_EQ(KindOfPath("/dev/null"), PathKind::Other);
  EXPECT_EQ(KindOfPath(folder / "loop"), PathKind::Other);
  EXPECT_EQ(KindOfPath(folder / "missing"), PathKind::Missing);
  EXPECT_EQ(KindOfPath(folder / "dangling"), PathKind::Missing);
  EXPECT_EQ(KindOfPath(folder / "file/below"), PathKind::Missing);
#endif
}

TEST(CreateOneFolder, CreatesOnlyAFolderWhoseParentExists) {
  TempFolder folder;
  EXPECT_TRUE(CreateOneFolder(folder / "a"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a"));
  EXPECT_FALSE(CreateOneFolder(folder / "a"));
  EXPECT_FALSE(CreateOneFolder(folder / "b/c"));
  EXPECT_FALSE(std::filesystem::exists(folder / "b"));
}

}  // namespace
}  // namespace lumen
