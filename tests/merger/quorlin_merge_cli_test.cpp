// Runs the built quorlin-merge program on a small site, as a build script would.
#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <ostream>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include "files/wide_text.h"
#endif
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::FileSystemPath;
using lumen_test::ReadBytes;
using lumen_test::TempFolder;
using lumen_test::Utf8Path;

// What one run gave. A status of -1 with empty streams means that the program could not be started
// or, outside Windows, did not exit normally; no test expects -1, so such a run fails its status
// check.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

#ifdef _WIN32
// wchar_t has 16 bits on Windows, so the UTF-16 units copy across one to one, surrogate halves
// included.
std::wstring Wide(std::string_view text) {
  const std::u16string wide = lumen::Utf16FromUtf8(text);
  return std::wstring(wide.begin(), wide.end());
}

// One argument as the C run-time library splits a command line: in quotes, with the backslashes
// before a quote, and before the closing quote, doubled.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  // Backslashes seen but not yet written, as their number depends on what follows them.
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote, n backslashes become 2n + 1, the extra one escaping the quote; before
    // another character they stay n. One backslash and a quote thus come out as three backslashes
    // and a quote.
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(2 * backslashes, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

// Runs the program in `folder` with `arguments`, capturing both output streams. The arguments
// travel in UTF-16, as a Windows shell passes them.
Outcome RunProgram(const std::vector<std::string>& arguments, const std::string& folder) {
  // Files need no reader while the program runs, so the wait below cannot stall on a full pipe.
  // They lie apart from `folder`, which a test may expect to stay empty.
  TempFolder capture;
  // TRUE makes the handles inheritable; the child gets them only because CreateProcessW is also
  // told to inherit.
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE out = CreateFileW(Wide(capture / "out").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                 &inherited, CREATE_ALWAYS, 0, nullptr);
  const HANDLE err = CreateFileW(Wide(capture / "err").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                 &inherited, CREATE_ALWAYS, 0, nullptr);
  const std::wstring program = Wide(QUORLIN_MERGE_PATH);
  std::wstring command = Quoted(program);
  for (const std::string& argument : arguments)
    command += L" " + Quoted(Wide(argument));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // The process is started only if both files opened. CreateProcessW may write to the command
  // line, so it gets the string's own buffer.
  const bool started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE &&
                       CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, Wide(folder).c_str(), &startup, &process);
  DWORD status = 0;
  if (started) {
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // Closed before the results are read, so that this process no longer holds the files open for
  // writing.
  CloseHandle(out);
  CloseHandle(err);
  if (!started)
    return {-1, "", ""};
  return {static_cast<int>(status), ReadBytes(capture / "out"), ReadBytes(capture / "err")};
}
#else
// Runs the program in `folder` with `arguments`, capturing both output streams.
Outcome RunProgram(const std::vector<std::string>& arguments, const std::string& folder) {
  TempFolder capture;
  const std::string outPath = capture / "out";
  const std::string errPath = capture / "err";
  std::vector<char*> argv;
  std::string program = QUORLIN_MERGE_PATH;
  argv.push_back(program.data());
  // All copies exist before the first pointer is taken; adding strings in the loop could move
  // earlier ones and leave their pointers dangling.
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  // The strings and the argument array are built before the fork, which leaves the child little
  // more than system calls until execv.
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The files are opened before chdir, so their paths are still resolved from the parent's
    // folder. execv comes after it, so a relative program path would be looked up in `folder`.
    if (out < 0 || err < 0 || chdir(folder.c_str()) != 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) {
      // _exit skips the exit handlers and buffered output copied from the test process. Both 126
      // and the 127 below differ from the statuses 0, 1 and 2 that the tests expect.
      _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  int wait = 0;
  // A failed fork is sorted out first, since waitpid with -1 would wait for any child. A program
  // ended by a signal has no exit status and counts as not run.
  if (child < 0 || waitpid(child, &wait, 0) != child || !WIFEXITED(wait))
    return {-1, "", ""};
  return {WEXITSTATUS(wait), ReadBytes(outPath), ReadBytes(errPath)};
}
#endif

// A path below the site as the program writes it: on Windows with backslashes.
std::string InSite(const std::string& site, std::string_view relative) {
  std::string path = site + "/" + std::string(relative);
#ifdef _WIN32
  std::replace(path.begin(), path.end(), '/', '\\');
#endif
  return path;
}

std::string Fixture(const std::string& name) {
  return lumen_test::ReadFixture("quorlin/" + name);
}

// The log that the fixture's run gives, with the site's folder in the place of "@SITE@".
std::string ExpectedLog(const std::string& site) {
  const std::string fixture = Fixture("expected/stdout.txt");
  std::string log;
  std::size_t start = 0;
  while (start < fixture.size()) {
    std::size_t end = fixture.find('\n', start);
    // Moves past the newline, so each line keeps its own; a last line without one ends with the
    // text.
    end = end == std::string::npos ? fixture.size() : end + 1;
    const std::string_view line(fixture.data() + start, end - start);
    const std::size_t marker = line.find("@SITE@/");
    if (marker == std::string_view::npos) {
      log.append(line);
    } else {
      // The marker has 7 characters, and the length leaves out the newline, which is added again
      // below. For "  Reading @SITE@/index.html\n" the marker is at 10 and the size is 28, so this
      // takes 10 characters from 17: "index.html". Only the path and a newline may follow the
      // marker.
      const std::string_view rest = line.substr(marker + 7, line.size() - marker - 8);
      log.append(line.substr(0, marker)).append(InSite(site, rest)).append("\n");
    }
    start = end;
  }
  return log;
}

// Gives each test a fresh copy of the fixture site, as the runs rewrite pages in place.
class QuorlinMergeProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder name outside any one code page, with a blank, reaches the program whole.
    const std::string site =
        folder_ / "site \xD1\x81\xD0\xB0\xD0\xB9\xD1\x82 \xE7\xAB\x99 \xF0\x9F\x8E\xA8";
    std::filesystem::copy(std::string(LUMEN_TEST_DATA) + "/quorlin/site", FileSystemPath(site),
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(FileSystemPath(site) / "dist");
    // The program names files by the real path of its current folder.
    site_ = Utf8Path(std::filesystem::canonical(FileSystemPath(site)));
  }

  // Holds the site and is also the current folder of the runs with absolute paths.
  TempFolder folder_;
  std::string site_;
};

struct SiteCase {
  const char* name;
  // GoogleTest finds this through the argument's type and prints the name instead of the object's
  // bytes.
  friend void PrintTo(const SiteCase& row, std::ostream* out) { *out << row.name; }
  bool absolute;
};

// Adds the parameter here, so that plain TEST_F tests can share the site fixture without one.
class QuorlinMergeSiteTest : public QuorlinMergeProgramTest,
                             public ::testing::WithParamInterface<SiteCase> {};

TEST_P(QuorlinMergeSiteTest, MergesASiteAndPointsItsPagesAtTheResult) {
  // Absolute paths are used as given, from any current folder.
  const auto path = [this](std::string_view relative) {
    return GetParam().absolute ? InSite(site_, relative) : std::string(relative);
  };
  // The two pages are passed in both spellings, "--html X" and "--html=X".
  const Outcome outcome = RunProgram(
      {"--output", path("dist/all.css"), "--html", path("index.html"),
       "--html=" + path("pages/about.html"), path("styles/base.css"), path("theme/extra.css")},
      GetParam().absolute ? folder_.path() : site_);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  // The same log is expected in both cases, so relative arguments must also be reported by their
  // full paths.
  EXPECT_EQ(outcome.out, ExpectedLog(site_));
  EXPECT_EQ(ReadBytes(site_ + "/dist/all.css"), Fixture("expected/all.css"));
  EXPECT_EQ(ReadBytes(site_ + "/index.html"), Fixture("expected/index.html"));
  EXPECT_EQ(ReadBytes(site_ + "/pages/about.html"), Fixture("expected/about.html"));
  // The style sheets that were merged must keep their bytes.
  EXPECT_EQ(ReadBytes(site_ + "/styles/base.css"), Fixture("site/styles/base.css"));
  EXPECT_EQ(ReadBytes(site_ + "/theme/extra.css"), Fixture("site/theme/extra.css"));
}

INSTANTIATE_TEST_SUITE_P(Paths, QuorlinMergeSiteTest,
                         ::testing::Values(SiteCase{"RelativeToTheCurrentFolder", false},
                                           SiteCase{"Absolute", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuorlinMergeProgramTest, AFailedStepGivesStatusOneAndLeavesThePages) {
  const Outcome outcome = RunProgram({"--output", "dist/all.css", "--html", "index.html", "--html",
                                      "missing.html", "styles/base.css", "theme/extra.css"},
                                     site_);
  EXPECT_EQ(outcome.status, 1);
  // A failed step is reported in the log on standard output; usage errors go to standard error
  // instead.
  EXPECT_EQ(outcome.err, "");
  // The failed load must be the last thing logged, so no later step may have run.
  EXPECT_TRUE(outcome.out.ends_with("  Reading " + InSite(site_, "missing.html") +
                                    "\n  -> Error on loading.\n"))
      << outcome.out;
  // This page comes before the missing one, yet must be unchanged, so the program cannot rewrite
  // each page as soon as it has read it. The merged style sheet is already written by then and
  // stays.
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

// The style sheets named in the cases do not exist in the new folder, so the usage error has to be
// found before an input is read. The folder must also stay empty.
TEST_P(QuorlinMergeUsageTest, UsageErrorsGiveStatusTwo) {
  TempFolder folder;
  const Outcome outcome = RunProgram(GetParam().arguments, folder.path());
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, GetParam().err);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

// One style sheet is too few, while two get as far as the complaint about the output. The names
// become part of the test names, so they may hold only letters, digits and underscores.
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
  // Only the start of the help is fixed, so options can be added without changing this test; the
  // version line below must match in full.
  EXPECT_TRUE(help.out.starts_with("Usage: quorlin-merge --output OUT.css")) << help.out;
  const Outcome version = RunProgram({"--version"}, folder.path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("quorlin-merge ") + QUORLIN_VERSION + "\n");
}

}  // namespace
}  // namespace quorlin
