// What only Windows does to files: names outside any code page, paths past 260 characters,
// files that another program holds, read-only and hidden files, access lists and alternate
// streams, pipes and devices. Each save ends old or new, with no temporary file left behind.
#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "files/file_system.h"
#include "files/wide_text.h"
#include "files/windows_path.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace lumen {
namespace {

using lumen_test::NamesIn;
using lumen_test::ReadBytes;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

// The names in `folder`, listed through the long form of its path, which std::filesystem does not
// take beyond 260 characters.
std::vector<std::string> LongNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  // The wildcard is added after SystemPathOf, with a backslash, since Windows takes a path in the
  // long form literally and would not turn a slash into a separator.
  const HANDLE search = FindFirstFileW((SystemPathOf(folder) + L"\\*").c_str(), &found);
  // A folder that cannot be searched gives an empty list, which the caller's comparison with the
  // expected names then reports.
  if (search == INVALID_HANDLE_VALUE)
    return names;
  // FindFirstFileW has already filled in the first entry, so the body runs once before
  // FindNextFileW is asked; a plain while loop would lose that entry.
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..")
      names.push_back(Utf8FromWide(name));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // Windows promises no order for the entries, so they are sorted to compare equal with a fixed
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

// Reads through ReadWholeFile, the code under test, where ReadBytes from the test support gives an
// independent view. A failed read marks the test as failed but lets it go on.
std::string ContentOf(const std::string& path) {
  std::string content;
  EXPECT_EQ(ReadWholeFile(path, content), ReadOutcome::Read) << path;
  return content;
}

// Another program's handle on a file, opened with the given sharing, closed at the end or by
// Release.
class HeldFile {
 public:
  // The file must exist already, because OPEN_EXISTING creates nothing. A share of 0 makes other
  // opens for reading, writing or deleting fail for as long as the handle lives.
  HeldFile(const std::string& path, DWORD access, DWORD share)
      : handle_(CreateFileW(SystemPathOf(path).c_str(), access, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {
    EXPECT_NE(handle_, INVALID_HANDLE_VALUE) << path;
  }
  ~HeldFile() { Release(); }
  // A copy would close the same handle a second time.
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  void Release() {
    // The handle is reset after closing, so the destructor does nothing more when a test has
    // already called Release, and a failed open is never closed.
    if (handle_ != INVALID_HANDLE_VALUE)
      CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

// Every name is saved twice: the first save has no target yet and creates the file, the second
// replaces it. Both paths must convert the name in the same way, or the second would make another
// file.
TEST(WindowsFileNames, AnyNameIsSavedReadAndListedAsWritten) {
  TempFolder folder;
  const std::string sub =
      folder /
      "\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B \xE6\x96\x87";
  ASSERT_TRUE(CreateOneFolder(sub));
  EXPECT_EQ(KindOfPath(sub), PathKind::Folder);
  // Cyrillic, CJK, Greek and an emoji (a surrogate pair in UTF-16): outside the user's ANSI code
  // page, whatever it is.
  std::vector<std::string> names = {"\xE8\x89\xB2.xml", "\xF0\x9F\x8E\xA8 palette.css",
                                    "\xCE\xB1\xCE\xB2.css", "\xD1\x81\xD1\x82.css"};
  for (const std::string& name : names) {
    const std::string path = sub + "\\" + name;
    ASSERT_EQ(ReplaceFileAtomically(path, "old " + name), SaveOutcome::Saved) << path;
    EXPECT_EQ(KindOfPath(path), PathKind::File);
    EXPECT_EQ(ContentOf(path), "old " + name);
    ASSERT_EQ(ReplaceFileAtomically(path, "new"), SaveOutcome::Saved) << path;
    EXPECT_EQ(ContentOf(path), "new");
  }
  // std::string compares bytes as unsigned values, so the order becomes the names starting with
  // CE, D1, E8 and F0. The exact match also shows that no temporary file stayed in the folder.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(NamesIn(sub), names);
}

TEST(WindowsFileNames, TheCurrentFolderComesBackInUtf8) {
  TempFolder folder;
  const std::string sub = folder / "\xE7\x9B\xAE\xE5\xBD\x95 \xF0\x9F\x93\x81";
  ASSERT_TRUE(CreateOneFolder(sub));
  std::wstring previous(MAX_PATH, L'\0');
  // When the buffer is large enough, GetCurrentDirectoryW returns the length without the
  // terminating null, so resizing to it leaves just the path.
  previous.resize(GetCurrentDirectoryW(MAX_PATH, previous.data()));
  ASSERT_TRUE(SetCurrentDirectoryW(WideFromUtf8(sub).c_str()));
  // The result is kept and the old folder restored before anything is checked. The current folder
  // belongs to the whole process, and Windows does not remove a folder that a process is standing
  // in.
  const std::string current = CurrentFolder();
  SetCurrentDirectoryW(previous.c_str());
  // The comparison covers just the last folder name with its separator, so the test does not
  // depend on how the temporary folder's own path is spelled.
  EXPECT_TRUE(current.ends_with("\\\xE7\x9B\xAE\xE5\xBD\x95 \xF0\x9F\x93\x81")) << current;
}

struct SystemPathCase {
  const char* name;
  // GoogleTest finds this by argument lookup and prints the row's name in a failure, instead of
  // the raw bytes of the struct.
  friend void PrintTo(const SystemPathCase& row, std::ostream* out) { *out << row.name; }
  std::string path;
  std::wstring systemPath;
};

class SystemPath : public ::testing::TestWithParam<SystemPathCase> {};

TEST_P(SystemPath, IsFullNormalAndLong) {
  EXPECT_EQ(SystemPathOf(GetParam().path), GetParam().systemPath);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SystemPath,
    ::testing::Values(
        SystemPathCase{"Drive", "C:\\site\\a.css", L"\\\\?\\C:\\site\\a.css"},
        SystemPathCase{"SlashesAndDots", "C:/site/./css/../a.css", L"\\\\?\\C:\\site\\a.css"},
        SystemPathCase{"Share", "\\\\server\\share\\a.css", L"\\\\?\\UNC\\server\\share\\a.css"},
        SystemPathCase{"LongFormAlready", "\\\\?\\C:\\x\\..\\a.css", L"\\\\?\\C:\\x\\..\\a.css"},
        SystemPathCase{"Device", "\\\\.\\NUL", L"\\\\.\\NUL"},
        SystemPathCase{"DeviceName", "NUL", L"\\\\.\\NUL"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemPath, ARelativePathStartsAtTheCurrentFolder) {
  const std::wstring path = SystemPathOf("a.css");
  EXPECT_EQ(path, L"\\\\?\\" + WideFromUtf8(CurrentFolder()) + L"\\a.css");
}

// Windows itself stops at 260 characters unless a path comes in its long form; under Wine, which
// has no such limit, the case shows only that the long form reaches the file.
TEST(LongPaths, AFileBeyond260CharactersIsCreatedReadAndReplaced) {
  TempFolder folder;
  std::string path = folder.path();
  // Each level adds a separator and 90 letters, so three levels add 273 characters and pass 260
  // wherever the temporary folder lies. A single name stays below the 255 characters that file
  // systems commonly allow. The folders are made one by one because CreateOneFolder does not make
  // missing parents.
  for (const char letter : {'a', 'b', 'c'}) {
    path += "\\" + std::string(90, letter);
    ASSERT_TRUE(CreateOneFolder(path)) << path.size();
  }
  // This adds 65 more characters, 338 in all on top of the temporary folder's path, which is why
  // the check for more than 300 holds.
  path += "\\" + std::string(60, 'f') + ".css";
  ASSERT_GT(path.size(), 300u);
  ASSERT_EQ(ReplaceFileAtomically(path, "old"), SaveOutcome::Saved);
  EXPECT_EQ(KindOfPath(path), PathKind::File);
  EXPECT_EQ(ContentOf(path), "old");
  ASSERT_EQ(ReplaceFileAtomically(path, "new"), SaveOutcome::Saved);
  EXPECT_EQ(ContentOf(path), "new");
  // The parent folder is itself longer than 260 characters, so it is listed with LongNamesIn.
  // Exactly one name means that both saves cleaned up after themselves.
  EXPECT_EQ(LongNamesIn(path.substr(0, path.rfind('\\'))),
            std::vector<std::string>{std::string(60, 'f') + ".css"});
}

TEST(MissingOrHeld, OnlyAFileThatIsNotThereIsMissing) {
  TempFolder folder;
  WriteBytes(folder / "color.xml", "kept");
  // The starting text is a marker: the failed reads below must leave it untouched, which is
  // checked after the third of them.
  std::string content = "old";
  EXPECT_EQ(ReadWholeFile(folder / "missing.xml", content), ReadOutcome::Missing);
  // Windows has separate error codes for a missing file and a missing folder on the way to it;
  // both must come out as Missing.
  EXPECT_EQ(ReadWholeFile(folder / "no\\folder.xml", content), ReadOutcome::Missing);
  {
    // A sync client or a virus scanner that holds the file without letting others read it.
    HeldFile held(folder / "color.xml", GENERIC_READ, 0);
    // The file exists but cannot be opened, so the answer must differ from Missing, or a caller
    // could take a busy file for an absent one.
    EXPECT_EQ(ReadWholeFile(folder / "color.xml", content), ReadOutcome::OpenFailed);
  }
  EXPECT_EQ(content, "old");
  {
    // A reader that lets others read does not stop a reader that does the same.
    HeldFile held(folder / "color.xml", GENERIC_READ, FILE_SHARE_READ);
    EXPECT_EQ(ReadWholeFile(folder / "color.xml", content), ReadOutcome::Read);
    // The read replaces the earlier "old" and does not append to it.
    EXPECT_EQ(content, "kept");
    // NoOtherAccess refuses to share the file, so it collides with a handle that is already open,
    // even one that lets others read.
    EXPECT_EQ(ReadWholeFile(folder / "color.xml", content, ReadSharing::NoOtherAccess),
              ReadOutcome::OpenFailed);
  }
}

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
  // The new content is 3 MiB of one letter, so a partly written file would match neither it nor
  // "old".
  const std::string bytes(3 << 20, 'n');
  SaveOutcome outcome;
  {
    // The handle lives just as long as the save. It must be closed before the checks, since a
    // holder that shares nothing would also stop ReadBytes.
    HeldFile held(path, GetParam().access, GetParam().share);
    outcome = ReplaceFileAtomically(path, bytes);
  }
  // A row without a fixed answer skips this check and is held to the ones below, which apply to
  // every row.
  if (GetParam().saves) {
    EXPECT_EQ(outcome == SaveOutcome::Saved, *GetParam().saves);
  }
  // The bytes must agree with the reported outcome: Saved requires the whole new content, and any
  // other outcome requires the old.
  EXPECT_EQ(ReadBytes(path), outcome == SaveOutcome::Saved ? bytes : "old");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"out.css"});
}

// The first two holders do not share deletion or writing, so the save has to fail while they stay
// open. The third permits everything, and its result is left open.
INSTANTIATE_TEST_SUITE_P(
    Sharing, HeldTarget,
    ::testing::Values(HeldCase{"ReadWithoutSharing", GENERIC_READ, 0, false},
                      HeldCase{"WrittenSharingReads", GENERIC_WRITE, FILE_SHARE_READ, false},
                      HeldCase{"ReadSharingEverything", GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A scanner or a sync client holds a file for a moment: the save waits for it.
TEST(HeldTarget, AFileReleasedWithinTheWaitIsReplaced) {
  TempFolder folder;
  const std::string path = folder / "color.xml";
  WriteBytes(path, "old");
  // The file is held before the save starts, so the first attempt meets a handle that shares
  // nothing.
  HeldFile held(path, GENERIC_READ, 0);
  std::thread releaser([&held] {
    // The delay has to stay shorter than the time the save keeps trying; shortening that wait to
    // below 300 ms makes this test fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    held.Release();
  });
  const SaveOutcome outcome = ReplaceFileAtomically(path, "new");
  // The join comes before the checks and before `held` is destroyed, so the two threads never use
  // the handle at once, and a thread that is still joinable would end the program when destroyed.
  releaser.join();
  EXPECT_EQ(outcome, SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"color.xml"});
}

TEST(ReadOnlyTarget, IsNotReplacedAndNothingIsCreated) {
  TempFolder folder;
  const std::string path = folder / "out.css";
  WriteBytes(path, "old");
  ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(path).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(ReplaceFileAtomically(path, "new"), SaveOutcome::OpenFailed);
  // The attribute is cleared again because Windows does not delete a read-only file, and the
  // temporary folder has to be removed at the end.
  SetFileAttributesW(WideFromUtf8(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"out.css"});
}

TEST(ReplacedFile, KeepsItsHiddenAttribute) {
  TempFolder folder;
  const std::string path = folder / "out.css";
  WriteBytes(path, "old");
  ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_EQ(ReplaceFileAtomically(path, "new"), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(path), "new");
  // Just the one bit is tested, since the system may set others, such as the archive attribute,
  // when a file is written.
  EXPECT_TRUE(GetFileAttributesW(WideFromUtf8(path).c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

// The access list in SDDL, or nothing when it cannot be read.
std::optional<std::wstring> AccessListOf(const std::string& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // This points into the memory of `descriptor`, so it is not freed separately.
  PACL list = nullptr;
  if (GetNamedSecurityInfoW(WideFromUtf8(path).c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  LPWSTR text = nullptr;
  std::optional<std::wstring> result;
  if (ConvertSecurityDescriptorToStringSecurityDescriptorW(
          descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    // The text is copied into the result before the buffer that the system allocated for it is
    // released.
    result = text;
    LocalFree(text);
  }
  LocalFree(descriptor);
  return result;
}

// Gives the file the access list written in `sddl`, and returns false as soon as a step fails.
bool SetAccessList(const std::string& path, const wchar_t* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor,
                                                            nullptr)) {
    return false;
  }
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL list = nullptr;
  // The list lies inside `descriptor`, which is therefore freed only after the list has been set.
  // The PROTECTED flag keeps the folder's inheritable entries out, so that reading the list back
  // can give the same text. data() is used because the function takes a pointer to non-const
  // characters.
  const bool set =
      GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted) &&
      SetNamedSecurityInfoW(WideFromUtf8(path).data(), SE_FILE_OBJECT,
                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                            nullptr, nullptr, list, nullptr) == ERROR_SUCCESS;
  LocalFree(descriptor);
  return set;
}

// A rename would give the new version the folder's inherited access rules; the file's own list
// (who may read a page, who may change it) must stay.
TEST(ReplacedFile, KeepsItsOwnAccessList) {
  TempFolder folder;
  const std::string path = folder / "page.html";
  WriteBytes(path, "old");
  // In SDDL this is a protected list with two entries that allow access: full access for everyone
  // and read access for the built-in users group. Being protected, it differs from what a new file
  // would inherit.
  const wchar_t* const own = L"D:P(A;;FA;;;WD)(A;;FR;;;BU)";
  // The list is read back before the save, because a system that rewrites it would make the final
  // comparison fail for reasons unrelated to the save.
  if (!SetAccessList(path, own) || AccessListOf(path) != std::wstring(own))
    GTEST_SKIP() << "the system does not keep this access list as set (Wine derives one from the "
                    "file's Unix permissions): "
                 << Utf8FromWide(AccessListOf(path).value_or(L"none"));
  ASSERT_EQ(ReplaceFileAtomically(path, "new"), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(AccessListOf(path), std::wstring(own));
}

TEST(ReplacedFile, KeepsItsAlternateStreams) {
  TempFolder folder;
  const std::string path = folder / "page.html";
  WriteBytes(path, "old");
  // The colon names a second stream of the same file. It is opened without sharing, so it has to
  // be closed before the save.
  const HANDLE stream = CreateFileW((WideFromUtf8(path) + L":lumen").c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool written = false;
  if (stream != INVALID_HANDLE_VALUE) {
    DWORD count = 0;
    written = WriteFile(stream, "zone", 4, &count, nullptr) && count == 4;
    CloseHandle(stream);
  }
  // A file system without streams might make an ordinary file with the colon in its name, so the
  // write alone proves nothing; the folder must still show just the one file.
  if (!written || NamesIn(folder.path()) != std::vector<std::string>{"page.html"})
    GTEST_SKIP() << "the file system keeps no alternate streams (Wine has none)";
  ASSERT_EQ(ReplaceFileAtomically(path, "new"), SaveOutcome::Saved);
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(ReadBytes(path + ":lumen"), "zone");
}

TEST(NamedPipe, IsNeitherReadNorTakenForAFile) {
  // The process id keeps test programs that run at the same time from using the same pipe.
  const std::string name = "\\\\.\\pipe\\lumen-test-" + std::to_string(GetCurrentProcessId());
  const HANDLE pipe = CreateNamedPipeW(WideFromUtf8(name).c_str(), PIPE_ACCESS_DUPLEX,
                                       PIPE_TYPE_BYTE, 4, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  std::string content = "kept";
  // Nobody writes to the pipe, so a reader that treated it as a file could wait for ever instead
  // of failing.
  EXPECT_EQ(ReadWholeFile(name, content), ReadOutcome::OpenFailed);
  EXPECT_EQ(content, "kept");
  EXPECT_EQ(KindOfPath(name), PathKind::Other);
  CloseHandle(pipe);
}

TEST(WindowsDevices, AreNeitherReadNorTakenForFiles) {
  for (const std::string path : {"NUL", "\\\\.\\NUL", "CON"}) {
    std::string content = "kept";
    // NUL opens and reads as empty, so it could pass for an empty file, and CON could wait for the
    // keyboard. Which failure is reported is left open.
    EXPECT_NE(ReadWholeFile(path, content), ReadOutcome::Read) << path;
    EXPECT_EQ(content, "kept");
    EXPECT_NE(KindOfPath(path), PathKind::File) << path;
  }
}

TEST(KindOfPath, TellsFilesFoldersAndMissingPathsWithEitherSeparator) {
  TempFolder folder;
  ASSERT_TRUE(CreateOneFolder(folder / "dir"));
  ASSERT_EQ(ReplaceFileAtomically(folder / "dir\\file", "x"), SaveOutcome::Saved);
  EXPECT_EQ(KindOfPath(folder / "dir/file"), PathKind::File);
  // Windows ignores case in names by default, so this finds the same file.
  EXPECT_EQ(KindOfPath(folder / "DIR\\FILE"), PathKind::File);
  EXPECT_EQ(KindOfPath(folder / "dir"), PathKind::Folder);
  EXPECT_EQ(KindOfPath(folder / "missing"), PathKind::Missing);
  // A path that goes on below a file names nothing, and counts as missing like any other.
  EXPECT_EQ(KindOfPath(folder / "dir/file/below"), PathKind::Missing);
  // The parent does not exist, and CreateOneFolder makes one level at a time, so it fails.
  EXPECT_FALSE(CreateOneFolder(folder / "missing/below"));
}

}  // namespace
}  // namespace lumen
