#include "support/save_under_kill.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace lumen_test {
namespace {

// The versions that the file takes. Each is a few MiB long, of its own length, and names
// itself on every line, so that a file cut short or mixed from two versions is none of them.
std::vector<std::string> Versions() {
  std::vector<std::string> versions;
  for (int version = 0; version < 4; ++version) {
    const int lines = 40000 + 1000 * version;
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 64);
    for (int number = 0; number < lines; ++number) {
      std::string line = "version " + std::to_string(version) + ", line " + std::to_string(number);
      line.resize(62, '.');
      text += line + "\r\n";
    }
    versions.push_back(std::move(text));
  }
  return versions;
}

// A running child and the pipe on which it says that it starts saving and when each save is
// done. It never outlives its object.
class SavingChild {
 public:
  // The child `program` saves the versions in the files `versionFiles` to `path`, round and round.
  SavingChild(const std::string& program, const std::string& path,
              const std::vector<std::string>& versionFiles) {
    std::vector<char*> arguments{const_cast<char*>(program.c_str()),
                                 const_cast<char*>(path.c_str())};
    for (const std::string& file : versionFiles)
      arguments.push_back(const_cast<char*>(file.c_str()));
    arguments.push_back(nullptr);
    int ready[2];
    if (pipe(ready) != 0)
      return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, arguments.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ready[1]);
    reports_ = ready[0];
    started_ = pid_ > 0 && NextReport() == 'r';
  }
  ~SavingChild() {
    if (pid_ > 0)
      Kill();
    if (reports_ >= 0)
      close(reports_);
  }
  SavingChild(const SavingChild&) = delete;
  SavingChild& operator=(const SavingChild&) = delete;

  bool Started() const { return started_; }

  // Waits until the child has finished `count` more saves.
  bool WaitForSaves(int count) {
    for (int i = 0; i < count; ++i) {
      if (NextReport() != 's')
        return false;
    }
    return true;
  }

  // Kills the child and gives whether it was still running then, as it should be.
  bool Kill() {
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  // The child's next report; none when it has ended.
  char NextReport() {
    char byte = 0;
    return read(reports_, &byte, 1) == 1 ? byte : '\0';
  }

  pid_t pid_ = -1;
  int reports_ = -1;
  bool started_ = false;
};

}  // namespace

void ExpectAWholeVersionAfterEveryKill(const std::string& childPath, const std::string& fileName) {
  constexpr int kKills = 200;
  const std::vector<std::string> versions = Versions();
  TempFolder folder;
  const std::string path = folder / fileName;
  TempFolder versionFolder;
  std::vector<std::string> versionFiles;
  for (std::size_t i = 1; i < versions.size(); ++i) {
    versionFiles.push_back(versionFolder / std::to_string(i));
    WriteBytes(versionFiles.back(), versions[i]);
  }

  WriteBytes(path, versions[0]);
  std::mt19937 random(20240611);
  // The time of one save, as the child takes it; a kill strikes anywhere within one.
  std::chrono::microseconds saveTime(2000);

  std::set<int> seen;
  int cutShort = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SavingChild child(childPath, path, versionFiles);
    ASSERT_TRUE(child.Started());
    // Let up to two saves finish first, so that the file moves on between kills.
    const int saves = static_cast<int>(random() % 3);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(child.WaitForSaves(saves)) << "the child stopped by itself";
    if (saves > 0) {
      saveTime = std::chrono::duration_cast<std::chrono::microseconds>(
                     std::chrono::steady_clock::now() - start) /
                 saves;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(
        std::uniform_int_distribution<long>(0, saveTime.count())(random)));
    ASSERT_TRUE(child.Kill()) << "the child stopped by itself";

    const std::string bytes = ReadBytes(path);
    const auto found = std::find(versions.begin(), versions.end(), bytes);
    ASSERT_NE(found, versions.end())
        << "after kill " << kill << " the file is " << bytes.size() << " bytes of no whole version";
    seen.insert(static_cast<int>(found - versions.begin()));
    // A save that was cut short leaves its temporary file; the next start would not see it.
    for (const std::string& name : folder.Names()) {
      if (name != fileName) {
        ++cutShort;
        std::filesystem::remove(folder / name);
      }
    }
  }
  // Evidence that the kills struck both between saves and inside them.
  EXPECT_GT(seen.size(), 1u) << "no save ever completed";
  EXPECT_GT(cutShort, 0) << "no kill struck inside a save";
  ::testing::Test::RecordProperty("savesCutShort", cutShort);
}

}  // namespace lumen_test
