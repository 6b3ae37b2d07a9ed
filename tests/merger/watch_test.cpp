// quorlin-merge --watch as a build script's watcher runs it: a process on a temporary site whose
// inputs change by rewrite, by an editor's rename over them, by deletion and re-creation, and
// whose output alone is touched, until SIGTERM ends it. Each step waits, for a bounded time, for
// the output or log it expects.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::ReadBytes;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

std::size_t Count(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
    ++count;
  return count;
}

class WatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(folder_ / "site/a.css", "a{x:1}");
    WriteBytes(folder_ / "site/b.css", "b{x:2}");
    WriteBytes(folder_ / "site/dist/keep", "");
  }

  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }

  void Start() {
    const std::string log = folder_ / "log.txt";
    const std::string site = folder_ / "site";
    child_ = fork();
    if (child_ == 0) {
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || dup2(out, 1) < 0 || chdir(site.c_str()) != 0)
        _exit(126);
      execl(QUORLIN_MERGE_PATH, QUORLIN_MERGE_PATH, "--watch", "--output", "dist/all.css", "a.css",
            "b.css", static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(child_, 0);
  }

  std::string Log() { return ReadBytes(folder_ / "log.txt"); }
  std::string Output() { return ReadBytes(folder_ / "site/dist/all.css"); }

  // Waits until `done` holds, for at most 20 seconds, looking every 10 milliseconds.
  bool WaitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline)
        return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  bool WaitForRuns(std::size_t runs, const std::string& output) {
    return WaitFor([&] {
      const std::string log = Log();
      return Count(log, "Merging.\n") == runs && Output() == output &&
             Count(log, "Saving... -> Saving Complete.\n") == runs;
    });
  }

  TempFolder folder_;
  pid_t child_ = -1;
};

TEST_F(WatchTest, MergesAgainOnEachChangeOfAnInputAndStopsOnSigterm) {
  Start();
  ASSERT_TRUE(WaitForRuns(1, "a{x:1}b{x:2}")) << Log();
  ASSERT_TRUE(WaitFor([&] { return Log().find("Watching 2 file(s)") != std::string::npos; }));

  // A rewrite in place.
  WriteBytes(folder_ / "site/a.css", "a{x:3}");
  ASSERT_TRUE(WaitForRuns(2, "a{x:3}b{x:2}")) << Log();

  // An editor's save: a temporary file renamed over the input.
  WriteBytes(folder_ / "site/.b.css.swp", "b{x:4}");
  ASSERT_EQ(std::rename((folder_ / "site/.b.css.swp").c_str(), (folder_ / "site/b.css").c_str()),
            0);
  ASSERT_TRUE(WaitForRuns(3, "a{x:3}b{x:4}")) << Log();

  // Gone: said once, and no run; back: a run.
  ASSERT_EQ(std::remove((folder_ / "site/a.css").c_str()), 0);
  ASSERT_TRUE(WaitFor([&] { return Count(Log(), "Missing: ") == 1; })) << Log();
  WriteBytes(folder_ / "site/a.css", "a{x:5}");
  ASSERT_TRUE(WaitForRuns(4, "a{x:5}b{x:4}")) << Log();
  EXPECT_EQ(Count(Log(), "Back: "), 1u);

  // The output touched alone starts no run: the next change of an input is the fifth run.
  WriteBytes(folder_ / "site/dist/all.css", "changed by hand");
  WriteBytes(folder_ / "site/b.css", "b{x:6}");
  ASSERT_TRUE(WaitForRuns(5, "a{x:5}b{x:6}")) << Log();

  ASSERT_EQ(kill(child_, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child_, &status, 0), child_);
  child_ = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  const std::string log = Log();
  EXPECT_TRUE(log.ends_with("Stopped.\n")) << log;
  EXPECT_EQ(Count(log, "Merging.\n"), 5u);
  EXPECT_EQ(Count(log, "** Reading CSS files to Merge.\n"), 5u);
}

}  // namespace
}  // namespace quorlin
#endif
