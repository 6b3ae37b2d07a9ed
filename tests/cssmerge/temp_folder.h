// A fresh folder for one test, removed with everything in it when the test ends.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

namespace quorlin::testing {

// A UTF-8 path as the standard library's path, so that any name reaches the system as written
// (on Windows through its UTF-16 functions), and back.
inline std::filesystem::path FileSystemPath(std::string_view path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}
inline std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorlin-test-XXXXXX").string();
    // Without a folder of its own a test would write beside other files: stop it here.
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty())
      std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder's path, without a trailing slash.
  const std::string& path() const { return path_; }
  // The full path of `name` inside the folder.
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// Writes `bytes` to `path`, creating the folders on the way.
inline void WriteBytes(const std::string& path, std::string_view bytes) {
  std::filesystem::create_directories(FileSystemPath(path).parent_path());
  std::ofstream file(FileSystemPath(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The whole content of `path`; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream file(FileSystemPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The names in `folder`, sorted, so that tests can see that no temporary file was left.
inline std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(FileSystemPath(folder))) {
    names.push_back(Utf8Path(entry.path().filename()));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quorlin::testing
