// How the merger loads and saves whole files on Windows: any name, either separator, and a file
// that another program has open is not loaded, so that a half-written sheet is never merged.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cssmerge/file_paths.h"
#include "files/file_system.h"
#include "files/wide_text.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::NamesIn;
using lumen_test::ReadBytes;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

// The folder and file names are UTF-8 beyond ASCII, and the folder's also holds a blank. The path
// mixes the test folder's own separator with a backslash.
TEST(WindowsFileNames, AnyNameIsSavedAndLoadedAsWritten) {
  TempFolder folder;
  const std::string sub = folder / "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0 \xE6\x96\x87";
  ASSERT_TRUE(lumen::CreateOneFolder(sub));
  for (const std::string name : {"\xE6\xA8\xA3\xE5\xBC\x8F\xE8\xA1\xA8.css", "\xCE\xB1.css"}) {
    const std::string path = sub + "\\" + name;
    // The content repeats the name, so loading the wrong file would show.
    ASSERT_TRUE(SaveWholeFile(path, "a{" + name + "}")) << path;
    std::string content;
    ASSERT_TRUE(LoadWholeFile(path, content)) << path;
    EXPECT_EQ(content, "a{" + name + "}");
  }
}

TEST(HeldSource, AFileThatAnotherProgramHasOpenIsNotLoaded) {
  TempFolder folder;
  const std::string path = folder / "a.css";
  WriteBytes(path, "a{}");
  std::string content = "kept";
  {
    // The holder shares both reading and writing, so an ordinary shared read would succeed here.
    // The load must refuse all the same and leave the content alone.
    const HANDLE held = CreateFileW(lumen::WideFromUtf8(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(LoadWholeFile(path, content));
    CloseHandle(held);
  }
  EXPECT_EQ(content, "kept");
  // The same file loads once the handle is closed, which shows that the open handle alone was the
  // obstacle.
  EXPECT_TRUE(LoadWholeFile(path, content));
  EXPECT_EQ(content, "a{}");
}

TEST(WindowsPaths, BothSeparatorsAndDrivesReachTheFile) {
  TempFolder folder;
  WriteBytes(folder / "css/a.css", "a{}");
  std::string slashes = folder / "css/a.css";
  // Turns every backslash of the path into a slash, so the load gets the drive and folders with
  // forward slashes only.
  std::replace(slashes.begin(), slashes.end(), '\\', '/');
  std::string content;
  EXPECT_TRUE(LoadWholeFile(slashes, content));
  EXPECT_EQ(content, "a{}");
  EXPECT_TRUE(IsAbsolutePath(slashes));
  EXPECT_TRUE(IsAbsolutePath(lumen::CurrentFolder()));
}

}  // namespace
}  // namespace quorlin
