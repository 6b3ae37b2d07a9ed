// UTF-8 path texts, as the programs' cores take them, for the standard library's file functions,
// so that any name reaches the system as written (on Windows through its UTF-16 functions).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace lumen_test {

inline std::filesystem::path FileSystemPath(std::string_view path) {
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

inline std::string Utf8Path(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace lumen_test
