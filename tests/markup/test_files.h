// Small helpers for tests that touch the disk: a private temporary folder and whole-file access.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "markup/file_system.h"

#ifdef _WIN32
#include <random>
#include <system_error>

// mkdtemp for the Windows C library, which lacks it: the trailing "XXXXXX" of `pattern` becomes
// random letters until create_directory makes a folder that did not exist.
inline char* mkdtemp(char* pattern) {
  const std::size_t length = std::char_traits<char>::length(pattern);
  if (length < 6)
    return nullptr;
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = length - 6; i < length; ++i)
      pattern[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
    std::error_code error;
    if (std::filesystem::create_directory(pattern, error))
      return pattern;
    if (error)
      return nullptr;
  }
  return nullptr;
}
#endif

namespace velmora::testing_files {

// A UTF-8 path as the standard library's path, so that any name reaches the system as written
// (on Windows through its UTF-16 functions).
inline std::filesystem::path FileSystemPath(std::string_view path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

// A fresh folder under the test's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = ::testing::TempDir() + "lumen-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
      ADD_FAILURE() << "cannot create " << pattern;
    path_ = pattern;
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // The names in the folder, sorted; shows left-over temporary files.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(FileSystemPath(path_))) {
      const std::u8string name = entry.path().filename().u8string();
      names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(FileSystemPath(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(FileSystemPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    ADD_FAILURE() << "cannot write " << path;
}

inline std::string ReadFixture(const std::string& name) {
  const std::string path = std::string(LUMEN_TEST_DATA) + "/" + name;
  if (!std::filesystem::is_regular_file(path))
    ADD_FAILURE() << "missing fixture " << path;
  return ReadBytes(path);
}

// Installs a fault hook for one test and removes it again, also when the test fails.
class ScopedFaultHook {
 public:
  explicit ScopedFaultHook(FileFaultHook hook) { SetFileFaultHook(std::move(hook)); }
  ScopedFaultHook(const ScopedFaultHook&) = delete;
  ScopedFaultHook& operator=(const ScopedFaultHook&) = delete;
  ~ScopedFaultHook() { SetFileFaultHook({}); }
};

// A hook that fails the given step the `nth` time it is reached (from 1).
inline FileFaultHook FailStep(FileStep step, int nth = 1) {
  auto seen = std::make_shared<int>(0);
  return [step, nth, seen](FileStep reached) { return reached == step && ++*seen == nth; };
}

}  // namespace velmora::testing_files
