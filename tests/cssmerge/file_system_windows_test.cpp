// What only Windows does to the merger's files: names outside any code page, files that another
// program holds open, read-only files, devices. Each save ends old or new, with no temporary file
// left behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cssmerge/file_paths.h"
#include "cssmerge/file_system.h"
#include "cssmerge/wide_text.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::NamesIn;
using lumen_test::ReadBytes;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

// The wide Windows functions take wchar_t, which has 16 bits there, so each UTF-16 unit can be
// copied over one for one, surrogates included.
std::wstring Wide(std::string_view text) {
  const std::u16string wide = Utf16FromUtf8(text);
  return std::wstring(wide.begin(), wide.end());
}

// Another program's handle on a file, opened with the given sharing, closed at the end.
class HeldFile {
 public:
  // OPEN_EXISTING means the file has to be written before it is held. The check is an EXPECT
  // because GoogleTest's ASSERT macros return from the function, which a constructor does not
  // allow.
  HeldFile(const std::string& path, DWORD access, DWORD share)
      : handle_(CreateFileW(Wide(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << path;
  }
  ~HeldFile() { CloseHandle(handle_); }
  // A copy would close the same handle a second time, so the holder can't be copied.
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  HANDLE handle_;
};

// Names outside the user's ANSI code page, whatever it is: Cyrillic, CJK, Greek and an emoji (a
// surrogate pair in UTF-16).
const std::vector<std::string> kNames = {
    "\xD1\x81\xD1\x82\xD0\xB8\xD0\xBB\xD1\x8C.css",
    "\xE6\xA8\xA3\xE5\xBC\x8F\xE8\xA1\xA8.css",
    "\xF0\x9F\x8E\xA8 palette.css",
    "\xCE\xB1\xCE\xB2.css",
};

// The first save creates the file and the second replaces it, so both ways of saving meet each
// name. The final listing would show a name that was changed on the way, or a temporary file left
// behind.
TEST(WindowsFileNames, AnyNameIsSavedReadAndListedAsWritten) {
  TempFolder folder;
  const std::string sub = folder / "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0 \xE6\x96\x87";
  ASSERT_TRUE(CreateOneFolder(sub));
  EXPECT_EQ(KindOfPath(sub), PathKind::Folder);
  for (const std::string& name : kNames) {
    const std::string path = sub + "\\" + name;
    ASSERT_TRUE(SaveWholeFile(path, "a{" + name + "}")) << path;
    EXPECT_EQ(KindOfPath(path), PathKind::File) << path;
    std::string content;
    ASSERT_TRUE(LoadWholeFile(path, content)) << path;
    EXPECT_EQ(content, "a{" + name + "}");
    ASSERT_TRUE(SaveWholeFile(path, "b{}")) << path;
    EXPECT_EQ(ReadBytes(path), "b{}");
  }
  // The listing is compared in order, and kNames is not in byte order: its last name starts with
  // CE, below the D1 of the first.
  std::vector<std::string> sorted = kNames;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(NamesIn(sub), sorted);
}

TEST(WindowsFileNames, TheCurrentFolderComesBackInUtf8) {
  TempFolder folder;
  const std::string sub = folder / "\xE7\x9B\xAE\xE5\xBD\x95 \xF0\x9F\x93\x81";
  ASSERT_TRUE(CreateOneFolder(sub));
  std::wstring previous(MAX_PATH, L'\0');
  // On success the call returns the length without the closing null, so this cuts the buffer to
  // the path itself.
  previous.resize(GetCurrentDirectoryW(MAX_PATH, previous.data()));
  ASSERT_TRUE(SetCurrentDirectoryW(Wide(sub).c_str()));
  const std::string current = CurrentFolder();
  // The old folder is restored before anything is checked, because Windows does not remove a
  // folder that is a process's current one, and the temporary folder should be free to go at the
  // end.
  SetCurrentDirectoryW(previous.c_str());
  EXPECT_TRUE(SamePathIgnoringCase(current, sub)) << current;
  // The comparison above ignores case and separator kinds, so this one pins the exact UTF-8 bytes
  // of the last name.
  EXPECT_TRUE(current.ends_with("\\\xE7\x9B\xAE\xE5\xBD\x95 \xF0\x9F\x93\x81")) << current;
}

// The access and sharing with which another handle holds the target during a save, and the result
// expected. An empty saves leaves the outcome open, but the file must still agree with what the
// save reported.
struct HeldCase {
  const char* name;
  friend void PrintTo(const HeldCase& row, std::ostream* out) { *out << row.name; }
  DWORD access;
  DWORD share;
  // Whether the save succeeds, where the system decides it alike on every version.
  std::optional<bool> saves;
};

class HeldTarget : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldTarget, ASaveEndsOldOrNewAndLeavesNoTemporaryFile) {
  TempFolder folder;
  const std::string path = folder / "out.css";
  WriteBytes(path, "old");
  bool saved = false;
  {
    // The handle must be closed again before the checks, since a file held without sharing could
    // not be read back. The new content is 3 MiB (3 << 20 bytes), so a partly written file would
    // differ plainly from both the old and the new one.
    HeldFile held(path, GetParam().access, GetParam().share);
    saved = SaveWholeFile(path, std::string(3 << 20, 'n'));
  }
  // This asks whether a result is given, not whether it is true: a row that holds false enters the
  // branch too.
  if (GetParam().saves) {
    EXPECT_EQ(saved, *GetParam().saves);
  }
  EXPECT_EQ(ReadBytes(path), saved ? std::string(3 << 20, 'n') : "old");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"out.css"});
}

// The first two rows do not share deletion, so the file can't be replaced while it is held. The
// third shares everything, and there either result is accepted.
INSTANTIATE_TEST_SUITE_P(
    Sharing, HeldTarget,
    ::testing::Values(HeldCase{"ReadWithoutSharing", GENERIC_READ, 0, false},
                      HeldCase{"WrittenSharingReads", GENERIC_WRITE, FILE_SHARE_READ, false},
                      HeldCase{"ReadSharingEverything", GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The holder shares reading and writing but not deletion, and the load is still expected to fail.
// It must leave the caller's string as it was, and the same call works once the handle is closed.
TEST(HeldSource, AFileThatAnotherProgramHasOpenIsNotLoaded) {
  TempFolder folder;
  const std::string path = folder / "a.css";
  WriteBytes(path, "a{}");
  std::string content = "kept";
  {
    HeldFile held(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_FALSE(LoadWholeFile(path, content));
  }
  EXPECT_EQ(content, "kept");
  EXPECT_TRUE(LoadWholeFile(path, content));
  EXPECT_EQ(content, "a{}");
}

TEST(ReadOnlyTarget, IsNotReplacedAndNothingIsCreated) {
  TempFolder folder;
  const std::string path = folder / "out.css";
  WriteBytes(path, "old");
  ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
  FileReplacement replacement(path);
  // The result of Write is not looked at here: the failure to open has to be reported by Commit.
  replacement.Write("new");
  EXPECT_EQ(replacement.Commit(), SaveOutcome::OpenFailed);
  // A read-only file can't be deleted on Windows, so the attribute is cleared before the temporary
  // folder goes.
  SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"out.css"});
}

// Hidden is an attribute of the file, not of its content, so a save that puts a new file in the
// old one's place has to carry it over.
TEST(ReplacedFile, KeepsItsHiddenAttribute) {
  TempFolder folder;
  const std::string path = folder / "out.css";
  WriteBytes(path, "old");
  ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SaveWholeFile(path, "new"));
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_TRUE(GetFileAttributesW(Wide(path).c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

// NUL can be opened and reads as empty, so a loader that looked just at whether opening worked
// would return an empty sheet. Keeping "kept" shows that the content was not touched.
TEST(WindowsDevices, AreNeitherLoadedNorTakenForFiles) {
  for (const std::string path : {"NUL", "\\\\.\\NUL", "CON"}) {
    std::string content = "kept";
    EXPECT_FALSE(LoadWholeFile(path, content)) << path;
    EXPECT_EQ(content, "kept");
    EXPECT_NE(KindOfPath(path), PathKind::File) << path;
  }
}

TEST(WindowsPaths, BothSeparatorsAndDrivesReachTheFile) {
  TempFolder folder;
  WriteBytes(folder / "css/a.css", "a{}");
  // The temporary folder's own path may hold backslashes, so all of them are turned, which leaves
  // a path with forward slashes throughout.
  std::string slashes = folder / "css/a.css";
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  std::string content;
  EXPECT_TRUE(LoadWholeFile(slashes, content));
  EXPECT_EQ(content, "a{}");
  EXPECT_TRUE(IsAbsolutePath(slashes));
  EXPECT_TRUE(IsAbsolutePath(CurrentFolder()));
}

}  // namespace
}  // namespace quorlin
