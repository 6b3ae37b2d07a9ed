/*
 * Runs the merge command as a whole, with string streams in place of standard output and error,
 * and checks its exit status, both texts and the files it leaves on disk. The tests go through
 * RunCommand, which packs the three results into an Outcome. Wrong arguments are checked by a
 * table of cases; the merges work on real files in a temporary folder that usually serves as the
 * current folder too. Two tests force a failure with a fault hook or a memory limit, which has to
 * be lifted again once the command returns.
 */
#include "merger/merge_command.h"

#include <gtest/gtest.h>
#include <ostream>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "support/file_bytes.h"
#include "support/quorlin/read_room_limit.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::ReadBytes;
using lumen_test::ReadRoomLimit;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The default folder serves the calls that end at their arguments, such as usage errors, help and
// version; the tests that merge pass their own.
Outcome RunCommand(const std::vector<std::string>& arguments,
                   const std::string& currentFolder = "/") {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunMergeCommand(arguments, currentFolder, out, err);
  return {status, out.str(), err.str()};
}

// A path as the command writes it once joined to the current folder: on Windows with backslashes.
std::string Native(std::string path) {
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

struct UsageCase {
  const char* name;
  // GoogleTest finds this function through the argument's type and prints the row's name when a
  // test fails, in place of the object's raw bytes.
  friend void PrintTo(const UsageCase& row, std::ostream* out) { *out << row.name; }
  std::vector<std::string> arguments;
  std::string err;
};

class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(UsageErrorTest, ExitsWithStatusTwoAndOnlyAMessage) {
  const Outcome outcome = RunCommand(GetParam().arguments);
  EXPECT_EQ(outcome.status, kUsageError);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, GetParam().err);
}

// Ends the messages about a wrong option; those about missing CSS files or a missing output stand
// without it.
const std::string kTryHelp = "Try 'quorlin-merge --help' for more information.\n";

// The rows also fix the order of the checks. UnknownOption has no output either, yet the option is
// reported; CssFilesAreCheckedFirst lacks both a second file and an output, and the files are
// named. In HtmlFilesAreNotCss, "--html" takes a.css as its value, which leaves b.css as the one
// CSS file, below the two that a merge needs. A space and a tab count as no output.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageErrorTest,
    ::testing::Values(
        UsageCase{"Nothing", {}, "Please add CSS files to merge.\n"},
        UsageCase{
            "OneCssFile", {"--output", "all.css", "a.css"}, "Please add CSS files to merge.\n"},
        UsageCase{"CssFilesAreCheckedFirst", {"a.css"}, "Please add CSS files to merge.\n"},
        UsageCase{"HtmlFilesAreNotCss",
                  {"--output", "o.css", "--html", "a.css", "b.css"},
                  "Please add CSS files to merge.\n"},
        UsageCase{"NoOutput", {"a.css", "b.css"}, "Please set output CSS file.\n"},
        UsageCase{
            "BlankOutput", {"--output", " \t", "a.css", "b.css"}, "Please set output CSS file.\n"},
        UsageCase{"EmptyOutputAfterEquals",
                  {"--output=", "a.css", "b.css"},
                  "Please set output CSS file.\n"},
        UsageCase{"UnknownOption",
                  {"--frobnicate", "a.css", "b.css"},
                  "quorlin-merge: unknown option '--frobnicate'\n" + kTryHelp},
        UsageCase{"UnknownShortOption",
                  {"-o", "all.css", "a.css", "b.css"},
                  "quorlin-merge: unknown option '-o'\n" + kTryHelp},
        UsageCase{"OutputWithoutValue",
                  {"a.css", "b.css", "--output"},
                  "quorlin-merge: option '--output' needs a value\n" + kTryHelp},
        UsageCase{"HtmlWithoutValue",
                  {"--output", "o.css", "a.css", "b.css", "--html"},
                  "quorlin-merge: option '--html' needs a value\n" + kTryHelp}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

TEST(MergeCommandTest, HelpAndVersionGoToStandardOutput) {
  // Help wins over the rest of the line: neither the single CSS file nor the unknown option after
  // it is reported.
  const Outcome help = RunCommand({"a.css", "--help", "--bogus"});
  EXPECT_EQ(help.status, kMergeSucceeded);
  // Compares the start alone, so the text below the usage line can change freely.
  EXPECT_TRUE(
      help.out.starts_with("Usage: quorlin-merge --output OUT.css [--html PAGE.html]... "
                           "FIRST.css SECOND.css [MORE.css]...\n"));
  EXPECT_EQ(help.err, "");
  const Outcome version = RunCommand({"--version"});
  EXPECT_EQ(version.status, kMergeSucceeded);
  EXPECT_EQ(version.out, std::string("quorlin-merge ") + QUORLIN_VERSION + "\n");
  EXPECT_EQ(version.err, "");
}

TEST(MergeCommandTest, RelativePathsAreTakenFromTheCurrentFolder) {
  TempFolder folder;
  // Stylesheet, output and page lie in three sibling folders, so both the url and the page's link
  // have to be rewritten to stay right.
  WriteBytes(folder / "site/css/a.css", "a{x:url(i.png)}");
  // The leading hyphen makes this name look like an option, so it has to follow "--" on the
  // command line.
  WriteBytes(folder / "site/-b.css", "b{}");
  WriteBytes(folder / "site/pages/p.html", "<head><link href=\"../css/a.css\"></head>");
  std::filesystem::create_directory(folder / "site/out");
  const Outcome outcome = RunCommand(
      {"--html=pages/p.html", "--output=./out/../out/all.css", "css/a.css", "--", "-b.css"},
      Native(folder / "site"));
  EXPECT_EQ(outcome.status, kMergeSucceeded) << outcome.out << outcome.err;
  EXPECT_EQ(outcome.err, "");
  // The line breaks on both sides pin the whole log line, so a longer path that merely contains
  // this one doesn't match.
  EXPECT_NE(outcome.out.find("\n  Reading " + Native(folder / "site/css/a.css") + "\n"),
            std::string::npos);
  EXPECT_NE(outcome.out.find("\n  Reading " + Native(folder / "site/-b.css") + "\n"),
            std::string::npos);
  EXPECT_NE(outcome.out.find("\nModifying " + Native(folder / "site/pages/p.html") + "\n"),
            std::string::npos);
  // Seen from site/out, the image in site/css is "../css/i.png". The dots in the given output path
  // leave no trace in the url or in the link below.
  EXPECT_EQ(ReadBytes(folder / "site/out/all.css"), "a{x:url(\"../css/i.png\")}b{}");
  EXPECT_EQ(ReadBytes(folder / "site/pages/p.html"), "<head><link href=\"../out/all.css\"></head>");
}

TEST(MergeCommandTest, KeepStructureMergesInsideAtRuleBlocksAndNamesTheModeInTheLog) {
  TempFolder folder;
  WriteBytes(folder / "a.css", "@media print{a{x}}");
  // Repeats rule a inside the same at-rule, adds a new rule b, and puts an @import after them,
  // where the two modes treat it differently.
  WriteBytes(folder / "b.css", "@media print{a{y}b{z}}@import 'c.css';");
  const std::vector<std::string> files = {"--output", "all.css", "a.css", "b.css"};
  for (const bool keep : {false, true}) {
    std::vector<std::string> arguments = files;
    // Position 2 is just behind "--output" and its value; one place earlier the new option would
    // be taken as the output's name.
    if (keep)
      arguments.insert(arguments.begin() + 2, "--keep-structure");
    const Outcome outcome = RunCommand(arguments, folder.path());
    EXPECT_EQ(outcome.status, kMergeSucceeded) << outcome.out << outcome.err;
    const std::string modeLine = "\n  Mode: Keep CSS structure.\n  Reading ";
    // Comparing with keep covers both passes: the mode line must be there with the option and
    // absent without it.
    EXPECT_EQ(outcome.out.find(modeLine) != std::string::npos, keep) << outcome.out;
    // Both modes drop a{y}, as a.css already has that rule. Keeping the structure leaves b{z}
    // inside its own print block and moves the @import to the front; without it, b{z} ends up
    // outside the block and the @import is not in the output.
    EXPECT_EQ(
        ReadBytes(folder / "all.css"),
        keep ? "@import 'c.css';@media print{a{x}}@media print{b{z}}" : "@media print{a{x}}b{z}")
        << keep;
  }
}

TEST(MergeCommandTest, AFailedStepGivesStatusOneWithTheLogOnStandardOutput) {
  TempFolder folder;
  WriteBytes(folder / "a.css", "a{}");
  const Outcome outcome =
      RunCommand({"--output", folder / "all.css", folder / "a.css", "missing.css"}, folder.path());
  EXPECT_EQ(outcome.status, kMergeFailed);
  // The log ends at the file that could not be loaded, so no later step was started.
  EXPECT_TRUE(outcome.out.ends_with("  Reading " + Native(folder / "missing.css") +
                                    "\n  -> Error on loading.\n"))
      << outcome.out;
  // A failed step is told in the log alone, unlike running out of memory, which is written to both
  // streams.
  EXPECT_EQ(outcome.err, "");
}

TEST(MergeCommandTest, APageThatCannotBeSavedGivesStatusOne) {
  TempFolder folder;
  WriteBytes(folder / "a.css", "a{}");
  WriteBytes(folder / "b.css", "b{}");
  WriteBytes(folder / "p.html", "<head><link href=\"a.css\"></head>");
  int renames = 0;
  // Fails the second rename of the run. The first puts all.css in place and the second would do so
  // for the page. Other steps aren't counted, since the test for Rename comes before the
  // increment.
  lumen::SetFileFaultHook([&renames](lumen::FileStep step) {
    return step == lumen::FileStep::Rename && ++renames == 2;
  });
  const Outcome outcome =
      RunCommand({"--output", "all.css", "--html", "p.html", "a.css", "b.css"}, folder.path());
  // Taken off straight after the run: the hook refers to a local variable and would otherwise also
  // act on file work in later tests.
  lumen::SetFileFaultHook({});
  EXPECT_EQ(outcome.status, kMergeFailed);
  EXPECT_NE(outcome.out.find("\nError on saving the HTML file.\n"), std::string::npos);
  // The CSS was saved before the page failed, and it stays.
  EXPECT_EQ(ReadBytes(folder / "all.css"), "a{}b{}");
}

// A relative path from the root folder names the file that the same path written from the root
// names, so that a page given either way finds its links.
TEST(MergeCommandTest, RelativePathsFromTheRootFolderGetNoDoubledSeparator) {
  TempFolder folder;
  WriteBytes(folder / "site/a.css", "a{}");
  WriteBytes(folder / "site/b.css", "b{}");
  WriteBytes(folder / "site/index.html", "<head><link href=\"a.css\"></head>");
  // "/", or on Windows the drive's root, "C:\".
  const std::string root =
      folder.path().substr(0, lumen::kHostPathStyle == lumen::PathStyle::Windows ? 3 : 1);
  // Cuts off the root, so that "/tmp/x/site" becomes "tmp/x/site", a path relative to the root.
  const std::string site = (folder / "site").substr(root.size());
  // The page is given from the root and the other paths without it; its link is found only if both
  // ways lead to the same name.
  const Outcome outcome = RunCommand({"--output", site + "/all.css", "--html",
                                      folder / "site/index.html", site + "/a.css", site + "/b.css"},
                                     root);
  EXPECT_EQ(outcome.status, kMergeSucceeded) << outcome.out << outcome.err;
  EXPECT_NE(outcome.out.find("\n  Reading " + Native(folder / "site/a.css") + "\n"),
            std::string::npos)
      << outcome.out;
  EXPECT_EQ(ReadBytes(folder / "site/all.css"), "a{}b{}");
  EXPECT_EQ(ReadBytes(folder / "site/index.html"), "<head><link href=\"all.css\"></head>");
}

// "link/.." is the folder above the one the link points at, not the folder that holds the link:
// the paths are opened as given, absolute or relative.
TEST(MergeCommandTest, DotDotAfterASymbolicLinkIsResolvedByTheSystem) {
  TempFolder folder;
  std::filesystem::create_directories(folder / "w/real/sub");
  std::filesystem::create_directory_symlink(folder / "w/real/sub", folder / "w/link");
  // The two a.css files differ in content, so the merged text shows which one was opened.
  WriteBytes(folder / "w/real/a.css", "real{}");
  WriteBytes(folder / "w/a.css", "beside{}");
  WriteBytes(folder / "w/b.css", "b{}");
  // Takes the link once in a relative path and once in an absolute one. Since w/link points at
  // w/real/sub, "link/.." is w/real.
  const Outcome outcome = RunCommand(
      {"--output", "link/../all.css", folder / "w/link/../a.css", "b.css"}, folder / "w");
  EXPECT_EQ(outcome.status, kMergeSucceeded) << outcome.out << outcome.err;
  // The slash operator binds before the plus, so the line break at the end is part of the joined
  // text. The path is logged as given, dots included.
  EXPECT_NE(outcome.out.find("\n  Reading " + folder / "w/link/../a.css\n"), std::string::npos)
      << outcome.out;
  EXPECT_EQ(ReadBytes(folder / "w/real/all.css"), "real{}b{}");
  // Shortening "link/../all.css" as text would have put the output here.
  EXPECT_FALSE(std::filesystem::exists(folder / "w/all.css"));
}

TEST(MergeCommandTest, RunningOutOfMemoryGivesStatusOneAndSaysSo) {
  TempFolder folder;
  WriteBytes(folder / "a.css", "a{}");
  // Far above the limit of 100 set below, while the 3 bytes of a.css fit, so the failure comes at
  // the second file.
  WriteBytes(folder / "b.css", std::string(1000, 'b'));
  Outcome outcome;
  {
    // The limit lasts until the inner block ends, so it covers the command and not the checks
    // after it. The outcome is declared outside to outlive it.
    ReadRoomLimit limit(100);
    outcome = RunCommand({"--output", "all.css", "a.css", "b.css"}, folder.path());
  }
  EXPECT_EQ(outcome.status, kMergeFailed);
  EXPECT_TRUE(
      outcome.out.ends_with("  Reading " + Native(folder / "b.css") + "\nError: out of memory.\n"))
      << outcome.out;
  EXPECT_EQ(outcome.err, "quorlin-merge: out of memory\n");
  // Memory ran out while reading, before anything was saved, so there is no partial output.
  EXPECT_FALSE(std::filesystem::exists(folder / "all.css"));
}

}  // namespace
}  // namespace quorlin
