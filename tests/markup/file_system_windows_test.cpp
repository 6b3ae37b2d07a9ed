// What only Windows does to the colour table's files: names outside any code page, files that
// another program holds open, read-only files, pipes. Each save ends old or new, with no
// temporary file left behind.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markup/file_system.h"
#include "markup/wide_text.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using lumen_test::TempFolder;

// The W functions of Windows take UTF-16. wchar_t has 16 bits there, so the code units are copied
// one to one and surrogate pairs stay intact.
std::wstring Wide(std::string_view text) {
  const std::u16string wide = Utf16FromUtf8(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string ContentOf(const std::string& path) {
  std::string content;
  // EXPECT_EQ is needed here, because ASSERT_EQ returns without a value and does not compile in a
  // function that returns a string.
  EXPECT_EQ(ReadWholeFile(path, content), ReadOutcome::Read) << path;
  return content;
}

TEST(WindowsFileNames, AnyNameIsSavedAndReadAsWritten) {
  TempFolder folder;
  const std::string sub =
      folder / "\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B";
  ASSERT_TRUE(CreateOneFolder(sub));
  EXPECT_EQ(KindOfPath(sub), PathKind::Folder);
  // The names hold characters of three, four and two bytes in UTF-8. The four-byte one lies beyond
  // U+FFFF and takes a surrogate pair in UTF-16. For each name the first save creates the file and
  // the second replaces it.
  for (const std::string name : {"\xE8\x89\xB2.xml", "\xF0\x9F\x8E\xA8.xml", "\xCE\xB1.xml"}) {
    const std::string path = sub + "\\" + name;
    ASSERT_EQ(ReplaceFileAtomically(path, "old " + name), SaveOutcome::Saved) << path;
    EXPECT_EQ(KindOfPath(path), PathKind::File);
    EXPECT_EQ(ContentOf(path), "old " + name);
    ASSERT_EQ(ReplaceFileAtomically(path, "new"), SaveOutcome::Saved) << path;
    EXPECT_EQ(ContentOf(path), "new");
  }
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(Wide(sub + "\\*").c_str(), &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  int files = 0;
  do {
    // The search also returns the entries "." and "..", which are folders and must not be counted.
    // Three names saved twice leave three files.
    files += (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : 1;
  } while (FindNextFileW(search, &found));
  FindClose(search);
  EXPECT_EQ(files, 3) << "a temporary file was left";
}

TEST(HeldTarget, AFileHeldWithoutSharingStaysWholeAndNoTemporaryFileIsLeft) {
  TempFolder folder;
  const std::string path = folder / "color.xml";
  ASSERT_EQ(ReplaceFileAtomically(path, "old"), SaveOutcome::Saved);
  {
    // Share mode 0 keeps others from opening the file until the handle is closed, so both the
    // replacement and the read below must fail.
    const HANDLE held = CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // A held target gives WriteFailed, while a read-only one gives OpenFailed.
    EXPECT_EQ(ReplaceFileAtomically(path, std::string(3 << 20, 'n')), SaveOutcome::WriteFailed);
    std::string content = "kept";
    EXPECT_EQ(ReadWholeFile(path, content), ReadOutcome::OpenFailed);
    EXPECT_EQ(content, "kept");
    CloseHandle(held);
  }
  EXPECT_EQ(ContentOf(path), "old");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"color.xml"});
}

TEST(ReadOnlyTarget, FailsToOpenAndStaysAsItWas) {
  TempFolder folder;
  const std::string path = folder / "color.xml";
  ASSERT_EQ(ReplaceFileAtomically(path, "old"), SaveOutcome::Saved);
  ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(ReplaceFileAtomically(path, "new"), SaveOutcome::OpenFailed);
  SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(ContentOf(path), "old");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"color.xml"});
}

TEST(NamedPipe, IsNeitherReadNorTakenForAFile) {
  // The process id keeps the pipe names of test runs at the same time apart.
  const std::string name = "\\\\.\\pipe\\velmora-test-" + std::to_string(GetCurrentProcessId());
  const HANDLE pipe =
      CreateNamedPipeW(Wide(name).c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 4, 0, 0, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  std::string content = "kept";
  EXPECT_EQ(ReadWholeFile(name, content), ReadOutcome::OpenFailed);
  EXPECT_EQ(content, "kept");
  EXPECT_EQ(KindOfPath(name), PathKind::Other);
  CloseHandle(pipe);
}

TEST(KindOfPath, TellsFilesFoldersAndMissingPathsWithEitherSeparator) {
  TempFolder folder;
  ASSERT_TRUE(CreateOneFolder(folder / "dir"));
  // The file is created with a backslash and then found with either separator and in other letter
  // case.
  ASSERT_EQ(ReplaceFileAtomically(folder / "dir\\file", "x"), SaveOutcome::Saved);
  EXPECT_EQ(KindOfPath(folder / "dir/file"), PathKind::File);
  EXPECT_EQ(KindOfPath(folder / "DIR\\FILE"), PathKind::File);
  EXPECT_EQ(KindOfPath(folder / "dir"), PathKind::Folder);
  EXPECT_EQ(KindOfPath(folder / "missing"), PathKind::Missing);
  // A path that goes on below a file counts as missing, not as Other.
  EXPECT_EQ(KindOfPath(folder / "dir/file/below"), PathKind::Missing);
  // Only the last folder of a path is created, so a missing parent makes the call fail.
  EXPECT_FALSE(CreateOneFolder(folder / "missing/below"));
}

}  // namespace
}  // namespace velmora
