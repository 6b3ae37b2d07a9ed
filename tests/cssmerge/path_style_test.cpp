// The path rules that depend on the system: roots, absolute paths and joining to the current
// folder, each under POSIX and under Windows rules, whichever system runs the tests.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "cssmerge/file_paths.h"

namespace quorlin {
namespace {

constexpr lumen::PathStyle kPosix = lumen::PathStyle::Posix;
constexpr lumen::PathStyle kWindows = lumen::PathStyle::Windows;

// One path with two answers, since the same spelling may be absolute under one style and not under
// the other.
struct AbsoluteCase {
  const char* name;
  friend void PrintTo(const AbsoluteCase& row, std::ostream* out) { *out << row.name; }
  std::string path;
  bool posix;
  bool windows;
};

class IsAbsolutePathTest : public ::testing::TestWithParam<AbsoluteCase> {};

// The style is passed explicitly, so both answers are checked in the same run and don't depend on
// the host.
TEST_P(IsAbsolutePathTest, TellsPathsThatNeedNoCurrentFolder) {
  EXPECT_EQ(IsAbsolutePath(GetParam().path, kPosix), GetParam().posix);
  EXPECT_EQ(IsAbsolutePath(GetParam().path, kWindows), GetParam().windows);
}

// POSIX asks for a leading slash and nothing else. Windows asks for a drive followed by a
// separator, or for two separators at the start. "C:site\a.css" still depends on that drive's
// current folder, and "\site\a.css" on the current drive, so neither is absolute.
INSTANTIATE_TEST_SUITE_P(
    Paths, IsAbsolutePathTest,
    ::testing::Values(AbsoluteCase{"PosixRooted", "/site/a.css", true, false},
                      AbsoluteCase{"Relative", "site/a.css", false, false},
                      AbsoluteCase{"Empty", "", false, false},
                      AbsoluteCase{"DriveBackslash", "C:\\site\\a.css", false, true},
                      AbsoluteCase{"DriveSlash", "c:/site/a.css", false, true},
                      AbsoluteCase{"DriveRelative", "C:site\\a.css", false, false},
                      AbsoluteCase{"DriveAlone", "C:", false, false},
                      AbsoluteCase{"Share", "\\\\server\\share\\a.css", false, true},
                      AbsoluteCase{"ShareWithSlashes", "//server/share/a.css", true, true},
                      AbsoluteCase{"DevicePath", "\\\\?\\C:\\a.css", false, true},
                      AbsoluteCase{"RootOfCurrentDrive", "\\site\\a.css", false, false},
                      AbsoluteCase{"BackslashIsANameOnPosix", "\\\\server\\a.css", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The style stands in the row itself, as the two systems need different folders and give different
// results.
struct JoinCase {
  const char* name;
  friend void PrintTo(const JoinCase& row, std::ostream* out) { *out << row.name; }
  lumen::PathStyle style;
  std::string folder;
  std::string path;
  std::string expected;
};

class JoinToFolderTest : public ::testing::TestWithParam<JoinCase> {};

// The folder comes first and needs no separator at its end; where it has one, as "C:\" does, none
// is added.
TEST_P(JoinToFolderTest, TakesAPathFromTheFolder) {
  EXPECT_EQ(JoinToFolder(GetParam().folder, GetParam().path, GetParam().style),
            GetParam().expected);
}

// An absolute path is returned as given, with even its ".." left in. A path that starts with one
// separator keeps the drive or share of the folder: "\img\a.png" from C:\site\css gives
// C:\img\a.png. "C:css\a.css" joins if the folder is on the same drive, whatever the case of the
// letter, and the folder's spelling wins. "D:a.css" can't be resolved from a folder on C: and
// stays. Joined Windows paths come out with backslashes, while under POSIX a backslash is part of
// a name.
INSTANTIATE_TEST_SUITE_P(
    Paths, JoinToFolderTest,
    ::testing::Values(
        JoinCase{"PosixRelative", kPosix, "/home/site", "css/a.css", "/home/site/css/a.css"},
        JoinCase{"PosixRootFolder", kPosix, "/", "a.css", "/a.css"},
        JoinCase{"PosixAbsoluteAsGiven", kPosix, "/home", "/srv/../a.css", "/srv/../a.css"},
        JoinCase{"PosixKeepsBackslashes", kPosix, "/home", "a\\b.css", "/home/a\\b.css"},
        JoinCase{"NoFolder", kPosix, "", "css/a.css", "css/a.css"},
        JoinCase{"WindowsRelative", kWindows, "C:\\site", "css/a.css", "C:\\site\\css\\a.css"},
        JoinCase{"WindowsDriveRoot", kWindows, "C:\\", "a.css", "C:\\a.css"},
        JoinCase{"WindowsAbsoluteAsGiven", kWindows, "C:\\site", "D:/x/../a.css", "D:/x/../a.css"},
        JoinCase{"WindowsShareAsGiven", kWindows, "C:\\site", "\\\\srv\\sh\\a.css",
                 "\\\\srv\\sh\\a.css"},
        JoinCase{"WindowsRootOfTheDrive", kWindows, "C:\\site\\css", "\\img\\a.png",
                 "C:\\img\\a.png"},
        JoinCase{"WindowsRootOfTheShare", kWindows, "\\\\srv\\sh\\site", "/a.css",
                 "\\\\srv\\sh\\a.css"},
        JoinCase{"WindowsSameDriveRelative", kWindows, "c:\\site", "C:css\\a.css",
                 "c:\\site\\css\\a.css"},
        JoinCase{"WindowsOtherDriveRelative", kWindows, "C:\\site", "D:a.css", "D:a.css"},
        JoinCase{"WindowsShareFolder", kWindows, "\\\\srv\\sh", "a.css", "\\\\srv\\sh\\a.css"},
        JoinCase{"WindowsNonAsciiName", kWindows, "C:\\Пользователи",
                 "\xE7\xAB\x99\xE7\x82\xB9/a.css",
                 "C:\\Пользователи\\\xE7\xAB\x99\xE7\x82\xB9\\a.css"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NormalCase {
  const char* name;
  friend void PrintTo(const NormalCase& row, std::ostream* out) { *out << row.name; }
  std::string path;
  std::string expected;
};

class WindowsNormalPathTest : public ::testing::TestWithParam<NormalCase> {};

// The style is given here because on another system the same text has other roots.
TEST_P(WindowsNormalPathTest, NeverLeavesTheDriveOrShare) {
  EXPECT_EQ(NormalPath(GetParam().path, kWindows), GetParam().expected);
}

// A ".." stops at the drive or at the share, so "\\srv\sh\..\a.css" keeps sh. After "C:" without a
// separator it has to stay, since the drive's current folder is not known from the text. In
// "x\..\c:y" the x is cancelled, and what remains would read as a path on drive C, so "./" is put
// in front to keep it a name.
INSTANTIATE_TEST_SUITE_P(
    Paths, WindowsNormalPathTest,
    ::testing::Values(NormalCase{"UpInAFolder", "C:\\site\\pages\\..\\a.css", "C:\\site\\a.css"},
                      NormalCase{"UpAtTheDriveRoot", "C:\\..\\a.css", "C:\\a.css"},
                      NormalCase{"UpAtTheShare", "\\\\srv\\sh\\..\\a.css", "\\\\srv\\sh\\a.css"},
                      NormalCase{"UpFromTheDriveCurrentFolder", "C:..\\a.css", "C:..\\a.css"},
                      NormalCase{"DotsAndDoubles", "C:/site/./css//a.css", "C:/site/css/a.css"},
                      NormalCase{"DevicePathKeepsItsDrive", "\\\\?\\C:\\x\\..\\..\\a",
                                 "\\\\?\\C:\\a"},
                      NormalCase{"NameLikeADriveStaysAName", "x\\..\\c:y", "./c:y"}),
    [](const auto& info) { return std::string(info.param.name); });

// Here ".." may remove C: as it would any other name.
TEST(PosixNormalPathTest, KeepsItsRules) {
  // A drive is a name like any other, and a doubled root stays as written.
  EXPECT_EQ(NormalPath("C:/../a.css", kPosix), "a.css");
  // Under POSIX sh is an ordinary folder and is cancelled, while the Windows rules above would
  // keep it as part of the share.
  EXPECT_EQ(NormalPath("//srv/sh/../a.css", kPosix), "//srv/a.css");
}

// Both results stand side by side, so the rows where the styles part are easy to see.
struct RelativeCase {
  const char* name;
  friend void PrintTo(const RelativeCase& row, std::ostream* out) { *out << row.name; }
  std::string from;
  std::string target;
  std::string posix;
  std::string windows;
};

class RelativePathStyleTest : public ::testing::TestWithParam<RelativeCase> {};

// Where no relative path can lead from one root to another, the target itself is the answer, so a
// caller still gets a usable path.
TEST_P(RelativePathStyleTest, LeadsNowhereAcrossRoots) {
  EXPECT_EQ(RelativePath(GetParam().from, GetParam().target, kPosix), GetParam().posix);
  EXPECT_EQ(RelativePath(GetParam().from, GetParam().target, kWindows), GetParam().windows);
}

// Under Windows the server and share together form the root. From //srv/one/out/ to
// //srv/two/a.png there is then no way, and the target is returned. POSIX sees plain folders with
// srv in common, goes up from out and one, and gives "../../two/a.png". A drive is kept apart in
// both styles. In the last row C: and site count as two names to climb, hence "../../img/a.png".
INSTANTIATE_TEST_SUITE_P(
    Paths, RelativePathStyleTest,
    ::testing::Values(
        RelativeCase{"SameDrive", "C:/site/out/", "c:/Site/img/a.png", "../img/a.png",
                     "../img/a.png"},
        RelativeCase{"OtherDrive", "C:/site/", "D:/img/a.png", "D:/img/a.png", "D:/img/a.png"},
        RelativeCase{"SameShare", "//srv/sh/out/", "//SRV/sh/img/a.png", "../img/a.png",
                     "../img/a.png"},
        RelativeCase{"OtherShare", "//srv/one/out/", "//srv/two/a.png", "../../two/a.png",
                     "//srv/two/a.png"},
        RelativeCase{"OtherServer", "//alpha/sh/", "//beta/sh/a.png", "../../beta/sh/a.png",
                     "//beta/sh/a.png"},
        RelativeCase{"ShareAndDrive", "//srv/sh/out/", "C:/a.png", "C:/a.png", "C:/a.png"},
        RelativeCase{"DriveAndRootOfTheCurrentDrive", "C:/site/", "/img/a.png", "/img/a.png",
                     "/img/a.png"},
        RelativeCase{"RelativeTarget", "C:/site/", "img/a.png", "../../img/a.png",
                     "../../img/a.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both paths are normalized before they are compared, so "x/.." drops out of the first pair. In
// the second pair ".." can't leave the share, which makes the left side \\srv\one\a.css, a
// different file from \\srv\a.css.
TEST(SamePathIgnoringCaseTest, WindowsSharesCompareWithoutCaseOrSeparatorKind) {
  EXPECT_TRUE(SamePathIgnoringCase("\\\\SRV\\Sh\\a.css", "//srv/sh/x/../A.CSS", kWindows));
  EXPECT_FALSE(SamePathIgnoringCase("\\\\srv\\one\\..\\a.css", "\\\\srv\\a.css", kWindows));
}

}  // namespace
}  // namespace quorlin
