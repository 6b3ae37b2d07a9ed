// quorlin-merge --watch as a build script's watcher runs it: a process on a temporary site whose
// inputs change by rewrite, by an editor's rename over them, by deletion and re-creation, and
// whose output alone is touched, until SIGTERM (on Windows the console's Ctrl+Break) ends it.
// Each step waits, for a bounded time, for the output or log it expects.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "files/wide_text.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/utf8_path.h"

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

// Renames `from` over the file `to`, as an editor saves.
bool RenameOver(const std::string& from, const std::string& to) {
#ifdef _WIN32
  return MoveFileExW(lumen::WideFromUtf8(from).c_str(), lumen::WideFromUtf8(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING) != 0;
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

// quorlin-merge --watch in the folder `site`, its standard output going to the file `log`.
class WatchingMerger {
 public:
  WatchingMerger() = default;
  WatchingMerger(const WatchingMerger&) = delete;
  WatchingMerger& operator=(const WatchingMerger&) = delete;
  ~WatchingMerger() { Kill(); }

#ifdef _WIN32
  // In a process group of its own, so that Ctrl+Break reaches it alone.
  bool Start(const std::string& site, const std::string& log) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE out = CreateFileW(lumen::WideFromUtf8(log).c_str(), GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
      return false;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = out;
    std::wstring commandLine = L"\"" + lumen_test::FileSystemPath(QUORLIN_MERGE_PATH).wstring() +
                               L"\" --watch --output dist/all.css a.css b.css";
    const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NEW_PROCESS_GROUP, nullptr,
                                        lumen::WideFromUtf8(site).c_str(), &startup, &process_);
    CloseHandle(out);
    return started;
  }
  // Whether Stop can ask: a console control event needs a console to go through, which a test
  // run without one (as under Wine from a script) does not have.
  static bool CanAskToStop() {
    return GetConsoleWindow() != nullptr || AttachConsole(ATTACH_PARENT_PROCESS);
  }
  // Ends it as Ctrl+Break does; its exit status, or -1 when it does not end.
  int Stop() {
    if (!GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, process_.dwProcessId) ||
        WaitForSingleObject(process_.hProcess, 20000) != WAIT_OBJECT_0) {
      return -1;
    }
    DWORD status = 0;
    GetExitCodeProcess(process_.hProcess, &status);
    Close();
    return static_cast<int>(status);
  }
  void Kill() {
    if (process_.hProcess == nullptr)
      return;
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, INFINITE);
    Close();
  }

 private:
  void Close() {
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
    process_ = {};
  }
  PROCESS_INFORMATION process_{};
#else
  bool Start(const std::string& site, const std::string& log) {
    child_ = fork();
    if (child_ == 0) {
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out < 0 || dup2(out, 1) < 0 || chdir(site.c_str()) != 0)
        _exit(126);
      execl(QUORLIN_MERGE_PATH, QUORLIN_MERGE_PATH, "--watch", "--output", "dist/all.css", "a.css",
            "b.css", static_cast<char*>(nullptr));
      _exit(127);
    }
    return child_ > 0;
  }
  static bool CanAskToStop() {
    return true;
  }
  // Ends it with SIGTERM; its exit status, or -1 when it does not end by itself.
  int Stop() {
    int status = 0;
    if (kill(child_, SIGTERM) != 0 || waitpid(child_, &status, 0) != child_)
      return -1;
    child_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Kill() {
    if (child_ <= 0)
      return;
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
    child_ = -1;
  }

 private:
  pid_t child_ = -1;
#endif
};

class WatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(folder_ / "site/a.css", "a{x:1}");
    WriteBytes(folder_ / "site/b.css", "b{x:2}");
    WriteBytes(folder_ / "site/dist/keep", "");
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
  WatchingMerger merger_;
};

TEST_F(WatchTest, MergesAgainOnEachChangeOfAnInputAndStopsWhenAsked) {
  ASSERT_TRUE(merger_.Start(folder_ / "site", folder_ / "log.txt"));
  ASSERT_TRUE(WaitForRuns(1, "a{x:1}b{x:2}")) << Log();
  ASSERT_TRUE(WaitFor([&] { return Log().find("Watching 2 file(s)") != std::string::npos; }));

  // A rewrite in place.
  WriteBytes(folder_ / "site/a.css", "a{x:3}");
  ASSERT_TRUE(WaitForRuns(2, "a{x:3}b{x:2}")) << Log();

  // An editor's save: a temporary file renamed over the input.
  WriteBytes(folder_ / "site/.b.css.swp", "b{x:4}");
  ASSERT_TRUE(RenameOver(folder_ / "site/.b.css.swp", folder_ / "site/b.css"));
  ASSERT_TRUE(WaitForRuns(3, "a{x:3}b{x:4}")) << Log();

  // Gone: said once, and no run; back: a run.
  ASSERT_TRUE(std::filesystem::remove(lumen_test::FileSystemPath(folder_ / "site/a.css")));
  ASSERT_TRUE(WaitFor([&] { return Count(Log(), "Missing: ") == 1; })) << Log();
  WriteBytes(folder_ / "site/a.css", "a{x:5}");
  ASSERT_TRUE(WaitForRuns(4, "a{x:5}b{x:4}")) << Log();
  EXPECT_EQ(Count(Log(), "Back: "), 1u);

  // The output touched alone starts no run: the next change of an input is the fifth run.
  WriteBytes(folder_ / "site/dist/all.css", "changed by hand");
  WriteBytes(folder_ / "site/b.css", "b{x:6}");
  ASSERT_TRUE(WaitForRuns(5, "a{x:5}b{x:6}")) << Log();

  if (!WatchingMerger::CanAskToStop())
    GTEST_SKIP() << "no console to send Ctrl+Break through (a run under Wine from a script): the "
                    "merges were checked, not the stop";
  EXPECT_EQ(merger_.Stop(), 0);
  const std::string log = Log();
  EXPECT_TRUE(log.ends_with("Stopped.\n")) << log;
  EXPECT_EQ(Count(log, "Merging.\n"), 5u);
  EXPECT_EQ(Count(log, "** Reading CSS files to Merge.\n"), 5u);
}

}  // namespace
}  // namespace quorlin
