/*
 * Runs the path functions over tables of rows and compares each answer with the exact text
 * expected. A row carries its test's name, the arguments and the result, and a one-line
 * parameterized test makes the call, so a new case needs just a new row. CaseName takes the row's
 * name into the test's name, and the PrintTo friends show it in messages. The paths are plain
 * text: nothing is created on disk, so the answers follow from the spelling alone. The last tests
 * check the comparing and trimming helpers directly.
 */
#include "cssmerge/file_paths.h"

#include <gtest/gtest.h>
#include <ostream>

#include <string>

namespace quorlin {
namespace {

// Serves every row type here that has a name member, and the row type is given explicitly where a
// suite is instantiated. GoogleTest wants these names unique within a suite and made of letters
// and digits, so a row's name can't hold blanks, dots or slashes.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// Three suites share this row: FolderOfPath, ParentFolder and NormalPath each take one path and
// return one. Rows are filled by position, so the order of the fields matters.
struct OneArgumentCase {
  const char* name;
  // GoogleTest finds this friend through the argument's type. Without it a failing row would be
  // printed as the raw bytes of the struct.
  friend void PrintTo(const OneArgumentCase& row, std::ostream* out) { *out << row.name; }
  std::string input;
  std::string expected;
};

class FolderOfPathTest : public ::testing::TestWithParam<OneArgumentCase> {};

TEST_P(FolderOfPathTest, KeepsEverythingUpToTheLastSeparator) {
  EXPECT_EQ(FolderOfPath(GetParam().input), GetParam().expected);
}

// The cut comes after the last separator of either kind, and the separator stays:
// "C:/site\css/main.css" gives "C:/site\css/". A bare name has no folder and gives an empty
// string, while a path that already ends in a separator comes back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Paths, FolderOfPathTest,
    ::testing::Values(OneArgumentCase{"WindowsPath", "C:\\site\\css\\main.css", "C:\\site\\css\\"},
                      OneArgumentCase{"PosixPath", "/site/css/main.css", "/site/css/"},
                      OneArgumentCase{"MixedSeparators", "C:/site\\css/main.css", "C:/site\\css/"},
                      OneArgumentCase{"BareName", "main.css", ""}, OneArgumentCase{"Empty", "", ""},
                      OneArgumentCase{"FolderItself", "/site/css/", "/site/css/"},
                      OneArgumentCase{"Root", "/main.css", "/"}),
    CaseName<OneArgumentCase>);

class ParentFolderTest : public ::testing::TestWithParam<OneArgumentCase> {};

TEST_P(ParentFolderTest, GoesUpOneFolder) {
  EXPECT_EQ(ParentFolder(GetParam().input), GetParam().expected);
}

// A separator at the end does not count as a level, so "C:/site/css/" and "C:/site/css" both lead
// to "C:/site/". A root has nothing above it: "C:/" and "/" give an empty string, not themselves.
INSTANTIATE_TEST_SUITE_P(
    Folders, ParentFolderTest,
    ::testing::Values(OneArgumentCase{"WithSlash", "C:/site/css/", "C:/site/"},
                      OneArgumentCase{"WithoutSlash", "C:/site/css", "C:/site/"},
                      OneArgumentCase{"DriveRoot", "C:/", ""}, OneArgumentCase{"Empty", "", ""},
                      OneArgumentCase{"PosixRoot", "/", ""},
                      OneArgumentCase{"Backslashes", "C:\\site\\css\\", "C:\\site\\"}),
    CaseName<OneArgumentCase>);

struct ResolveCase {
  const char* name;
  friend void PrintTo(const ResolveCase& row, std::ostream* out) { *out << row.name; }
  std::string base;
  std::string reference;
  std::string expected;
};

class ResolveReferenceTest : public ::testing::TestWithParam<ResolveCase> {};

// The base is a folder and the reference is text as it may stand inside url(), with its quotes and
// blanks still on it.
TEST_P(ResolveReferenceTest, JoinsTheReferenceToTheFolder) {
  EXPECT_EQ(ResolveReference(GetParam().base, GetParam().reference), GetParam().expected);
}

// Each leading "../" takes one name off the base, the drive included: three of them use up css,
// site and C:, which leaves "a.png". The joined path is not normalized, so "./../a.png" loses its
// "./" but keeps the "../", and a lone "../" is appended as it is. Backslashes come out as slashes
// on both sides. A quote inside the reference turns into a blank, so "a"b.png in double quotes as
// shown becomes "a b.png".
INSTANTIATE_TEST_SUITE_P(
    References, ResolveReferenceTest,
    ::testing::Values(
        ResolveCase{"Plain", "C:/site/css/", "img/a.png", "C:/site/css/img/a.png"},
        ResolveCase{"QuotedWithBlanks", "C:/site/css/", " '../img/a.png' ", "C:/site/img/a.png"},
        ResolveCase{"TwoUp", "C:/site/css/", "../../a.png", "C:/a.png"},
        ResolveCase{"DotSlash", "C:/site/css/", "./img/a.png", "C:/site/css/img/a.png"},
        ResolveCase{"QuotedBlankInName", "C:/site/css/", "'x y.png'", "C:/site/css/x y.png"},
        ResolveCase{"Empty", "C:/site/css/", "", "C:/site/css/"},
        ResolveCase{"PastTheFirstName", "C:/site/css/", "../../../a.png", "a.png"},
        ResolveCase{"DotSlashBeforeDotDot", "C:/site/css/", "./../a.png", "C:/site/css/../a.png"},
        ResolveCase{"BareDotDotSlashStays", "C:/site/css/", "../", "C:/site/css/../"},
        ResolveCase{"BackslashBase", "C:\\site\\css\\", "../img/a.png", "C:/site/img/a.png"},
        ResolveCase{"BackslashReference", "C:/site/css/", "..\\img\\a.png", "C:/site/img/a.png"},
        ResolveCase{"DoubleQuotesInside", "/site/css/", "\"a\"b.png", "/site/css/a b.png"},
        ResolveCase{"BaseWithBlanks", "  /site/css/ ", "a.png", "/site/css/a.png"}),
    CaseName<ResolveCase>);

struct RelativeCase {
  const char* name;
  friend void PrintTo(const RelativeCase& row, std::ostream* out) { *out << row.name; }
  std::string from;
  std::string target;
  std::string expected;
};

class RelativePathTest : public ::testing::TestWithParam<RelativeCase> {};

// The first argument is the folder to start from, the second the file or folder to reach. Swapping
// them would still give a plausible path, but the wrong one.
TEST_P(RelativePathTest, LeadsFromTheFolderToTheTarget) {
  EXPECT_EQ(RelativePath(GetParam().from, GetParam().target), GetParam().expected);
}

// One "../" is written for each folder of the start beyond the common part, then the rest of the
// target: from /site/css/ to /img/a.png that is two up, then img/a.png. Folders are compared as
// whole names, so css and css2 share nothing. Case is ignored in comparing, yet the result keeps
// the target's own spelling. With another drive the target comes back unchanged, and the folder
// itself gives an empty string.
INSTANTIATE_TEST_SUITE_P(
    Paths, RelativePathTest,
    ::testing::Values(
        RelativeCase{"Below", "C:/site/", "C:/site/img/a.png", "img/a.png"},
        RelativeCase{"Beside", "C:/site/out/", "C:/site/img/a.png", "../img/a.png"},
        RelativeCase{"TwoUp", "C:/site/a/b/", "C:/site/img/a.png", "../../img/a.png"},
        RelativeCase{"CaseIgnored", "c:/SITE/", "C:/site/Img/A.png", "Img/A.png"},
        RelativeCase{"SameFolder", "/site/css/", "/site/css/a.png", "a.png"},
        RelativeCase{"NamesBeginAlike", "/site/css2/", "/site/css/a.png", "../css/a.png"},
        RelativeCase{"NamesBeginAlikeOtherWay", "/site/css/", "/site/css2/a.png", "../css2/a.png"},
        RelativeCase{"FileNameBeginsLikeFolder", "/site/css/", "/site/css.png", "../css.png"},
        RelativeCase{"TargetIsFolder", "C:/site/", "C:/site/css/", "css/"},
        RelativeCase{"TargetIsTheFolder", "/site/css/", "/site/css/", ""},
        RelativeCase{"OtherDrive", "C:/site/", "D:/img/a.png", "D:/img/a.png"},
        RelativeCase{"NoFolder", "", "img/a.png", "img/a.png"},
        RelativeCase{"PosixRootOnly", "/site/css/", "/img/a.png", "../../img/a.png"}),
    CaseName<RelativeCase>);

struct FlagCase {
  const char* name;
  friend void PrintTo(const FlagCase& row, std::ostream* out) { *out << row.name; }
  std::string input;
  bool expected;
};

class NonRelativeReferenceTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(NonRelativeReferenceTest, TellsReferencesThatDoNotLeadFromTheSheet) {
  EXPECT_EQ(IsNonRelativeReference(GetParam().input), GetParam().expected);
}

// A colon counts when it follows a name that starts with a letter and comes before any slash. So
// "data:" and "C:" are taken as not relative, while "img/a:b.png" and "1x:a.png" remain relative.
// Quotes and blanks around the reference are passed over first, as the quoted rows show.
INSTANTIATE_TEST_SUITE_P(
    References, NonRelativeReferenceTest,
    ::testing::Values(FlagCase{"Http", "http://example.com/a.png", true},
                      FlagCase{"QuotedHttps", " 'https://example.com/a.png' ", true},
                      FlagCase{"Data", "data:image/png;base64,AAAA", true},
                      FlagCase{"ProtocolRelative", "//cdn.example.com/a.png", true},
                      FlagCase{"Rooted", "/img/a.png", true},
                      FlagCase{"BackslashRooted", "\\img\\a.png", true},
                      FlagCase{"Fragment", "#shape", true}, FlagCase{"Drive", "C:/img/a.png", true},
                      FlagCase{"Relative", "img/a.png", false},
                      FlagCase{"Up", "\"../img/a.png\"", false},
                      FlagCase{"ColonAfterSlash", "img/a:b.png", false},
                      FlagCase{"DigitFirst", "1x:a.png", false}, FlagCase{"Empty", "", false}),
    CaseName<FlagCase>);

class NormalPathTest : public ::testing::TestWithParam<OneArgumentCase> {};

TEST_P(NormalPathTest, ResolvesDotNamesLexically) {
  EXPECT_EQ(NormalPath(GetParam().input), GetParam().expected);
}

// A ".." removes the name before it, but has nothing to remove at the root, where it vanishes, or
// at the start of a relative path, where it must stay: "../../a.css" is unchanged. A final ".."
// names a folder, so "/site/css/.." ends with a separator. A backslash in a path written with
// slashes is part of a name.
INSTANTIATE_TEST_SUITE_P(
    Paths, NormalPathTest,
    ::testing::Values(OneArgumentCase{"Unchanged", "/site/css/a.css", "/site/css/a.css"},
                      OneArgumentCase{"Up", "/site/pages/../css/a.css", "/site/css/a.css"},
                      OneArgumentCase{"Dot", "/site/./css/a.css", "/site/css/a.css"},
                      OneArgumentCase{"Doubled", "/site//css/a.css", "/site/css/a.css"},
                      OneArgumentCase{"UpAtRoot", "/../a.css", "/a.css"},
                      OneArgumentCase{"UpAtStartOfRelative", "../../a.css", "../../a.css"},
                      OneArgumentCase{"FolderStaysFolder", "/site/css/../", "/site/"},
                      OneArgumentCase{"LastNameUp", "/site/css/..", "/site/"},
                      OneArgumentCase{"WindowsKeepsItsSeparators", "C:\\site\\pages\\..\\main.css",
                                      "C:\\site\\main.css"},
                      OneArgumentCase{"BackslashInNameKept", "/site/a\\b.css", "/site/a\\b.css"}),
    CaseName<OneArgumentCase>);

// Both paths have to match to their end: the last pair differs by ".bak" alone, so a comparison
// that stopped at the shorter path would wrongly accept it.
TEST(SamePathIgnoringCaseTest, IgnoresCaseSeparatorKindsAndDotNames) {
  EXPECT_TRUE(SamePathIgnoringCase("C:\\site\\main.css", "c:/SITE/Main.CSS"));
  EXPECT_TRUE(SamePathIgnoringCase("/site/pages/../css/a.css", "/site/css/a.css"));
  EXPECT_FALSE(SamePathIgnoringCase("/site/css/a.css", "/site/css/b.css"));
  EXPECT_FALSE(SamePathIgnoringCase("/site/css/a.css", "/site/css/a.css.bak"));
}

// In UTF-8 the byte A0 can be the second half of a letter, as in à (C3 A0), so trimming it would
// cut a character in two. Blanks between other characters stay, and text made of blanks gives an
// empty string.
TEST(TrimTest, RemovesTheSixWhiteSpaceBytesAtBothEnds) {
  EXPECT_EQ(Trim(" \t\r\n\v\fa b\f\v\n\r\t "), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // a no-break space byte is not white space
}

// Folding bytes beyond ASCII could make different UTF-8 characters equal, so those must match
// exactly. Texts of different length are never equal, even when one begins with the other.
TEST(EqualIgnoringCaseTest, FoldsOnlyAsciiLetters) {
  EXPECT_TRUE(EqualIgnoringCase("C:/Site/", "c:/sITE/"));
  EXPECT_FALSE(EqualIgnoringCase("\xC3\xA9", "\xC3\x89"));  // é and É differ in their second byte
  EXPECT_FALSE(EqualIgnoringCase("a", "ab"));
}

}  // namespace
}  // namespace quorlin
