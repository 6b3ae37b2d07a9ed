// A private folder for the files of one test, removed with everything in it. It needs no test
// framework, so that the fuzz targets use it too.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "support/utf8_path.h"

#ifdef _WIN32
#include <random>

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

namespace lumen_test {

// The names in `folder`, sorted, so that a test sees any temporary file left behind.
inline std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(FileSystemPath(folder)))
    names.push_back(Utf8Path(entry.path().filename()));
  std::sort(names.begin(), names.end());
  return names;
}

class TempFolder {
 public:
  // A new folder in the system's temporary folder.
  TempFolder() : TempFolder(std::filesystem::temp_directory_path()) {}
  // A new folder inside `parent`. Throws when none can be made: without a folder of its own a
  // test would write beside other files.
  explicit TempFolder(const std::filesystem::path& parent) {
    std::string pattern = (parent / "lumen-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot create a temporary folder in " + parent.string());
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(FileSystemPath(path_), ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's path, without a trailing slash.
  const std::string& path() const { return path_; }
  // The full path of `name` inside the folder.
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const { return NamesIn(path_); }

 private:
  std::string path_;
};

}  // namespace lumen_test
