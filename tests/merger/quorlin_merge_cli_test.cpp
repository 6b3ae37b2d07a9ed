// Runs the built quorlin-merge program on a small site, as a build script would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <ostream>

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::ReadBytes;
using lumen_test::TempFolder;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs the program in `folder` with `arguments`, capturing both output streams.
Outcome RunProgram(const std::vector<std::string>& arguments, const std::string& folder) {
  TempFolder capture;
  const std::string outPath = capture / "out";
  const std::string errPath = capture / "err";
  std::vector<char*> argv;
  std::string program = QUORLIN_MERGE_PATH;
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || chdir(folder.c_str()) != 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wait = 0;
  if (child < 0 || waitpid(child, &wait, 0) != child || !WIFEXITED(wait))
    return {-1, "", ""};
  return {WEXITSTATUS(wait), ReadBytes(outPath), ReadBytes(errPath)};
}

std::string Fixture(const std::string& name) {
  return lumen_test::ReadFixture("quorlin/" + name);
}

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos)) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

class QuorlinMergeProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(std::string(LUMEN_TEST_DATA) + "/quorlin/site", folder_ / "site",
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(folder_ / "site/dist");
    // The program names files by the real path of its current folder.
    site_ = std::filesystem::canonical(folder_ / "site").string();
  }

  TempFolder folder_;
  std::string site_;
};

TEST_F(QuorlinMergeProgramTest, MergesASiteAndPointsItsPagesAtTheResult) {
  const Outcome outcome =
      RunProgram({"--output", "dist/all.css", "--html", "index.html", "--html=pages/about.html",
                  "styles/base.css", "theme/extra.css"},
                 site_);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, ReplacedAll(Fixture("expected/stdout.txt"), "@SITE@", site_));
  EXPECT_EQ(ReadBytes(site_ + "/dist/all.css"), Fixture("expected/all.css"));
  EXPECT_EQ(ReadBytes(site_ + "/index.html"), Fixture("expected/index.html"));
  EXPECT_EQ(ReadBytes(site_ + "/pages/about.html"), Fixture("expected/about.html"));
  EXPECT_EQ(ReadBytes(site_ + "/styles/base.css"), Fixture("site/styles/base.css"));
  EXPECT_EQ(ReadBytes(site_ + "/theme/extra.css"), Fixture("site/theme/extra.css"));
}

TEST_F(QuorlinMergeProgramTest, AFailedStepGivesStatusOneAndLeavesThePages) {
  const Outcome outcome = RunProgram({"--output", "dist/all.css", "--html", "index.html", "--html",
                                      "missing.html", "styles/base.css", "theme/extra.css"},
                                     site_);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, "");
  EXPECT_TRUE(
      outcome.out.ends_with("  Reading " + site_ + "/missing.html\n  -> Error on loading.\n"))
      << outcome.out;
  EXPECT_EQ(ReadBytes(site_ + "/index.html"), Fixture("site/index.html"));
  EXPECT_EQ(ReadBytes(site_ + "/dist/all.css"), Fixture("expected/all.css"));
}

struct UsageCase {
  const char* name;
  friend void PrintTo(const UsageCase& row, std::ostream* out) { *out << row.name; }
  std::vector<std::string> arguments;
  std::string err;
};

class QuorlinMergeUsageTest : public ::testing::TestWithParam<UsageCase> {};

TEST_P(QuorlinMergeUsageTest, UsageErrorsGiveStatusTwo) {
  TempFolder folder;
  const Outcome outcome = RunProgram(GetParam().arguments, folder.path());
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, GetParam().err);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, QuorlinMergeUsageTest,
    ::testing::Values(UsageCase{"OneCssFile",
                                {"--output", "all.css", "a.css"},
                                "Please add CSS files to merge.\n"},
                      UsageCase{"NoOutput", {"a.css", "b.css"}, "Please set output CSS file.\n"},
                      UsageCase{"UnknownOption",
                                {"--outptu", "all.css", "a.css", "b.css"},
                                "quorlin-merge: unknown option '--outptu'\n"
                                "Try 'quorlin-merge --help' for more information.\n"}),
    [](const ::testing::TestParamInfo<UsageCase>& info) { return info.param.name; });

TEST(QuorlinMergeProgramInfoTest, HelpAndVersionExitWithStatusZero) {
  TempFolder folder;
  const Outcome help = RunProgram({"--help"}, folder.path());
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: quorlin-merge --output OUT.css")) << help.out;
  const Outcome version = RunProgram({"--version"}, folder.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("quorlin-merge ") + QUORLIN_VERSION + "\n");
}

}  // namespace
}  // namespace quorlin
