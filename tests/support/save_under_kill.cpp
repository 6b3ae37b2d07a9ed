#include "support/save_under_kill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/file_bytes.h"
#include "support/saving_child_process.h"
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

}  // namespace

void ExpectAWholeVersionAfterEveryKill(const std::string& childPath, const std::string& fileName) {
#ifdef _WIN32
  // The tests of Windows builds run under Wine, where each start of the child costs the better
  // part of a second.
  constexpr int kKills = 50;
#else
  constexpr int kKills = 200;
#endif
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
