// A private folder for the files that a fuzz target writes, made once per process. It lies in
// memory (/dev/shm) where there is one, so that each input costs no disk write.
#pragma once

#include <filesystem>
#include <system_error>

#include "support/temp_folder.h"

namespace lumen_fuzz {

// The folder of this process, removed when it ends normally.
inline const lumen_test::TempFolder& Scratch() {
  static const lumen_test::TempFolder folder([] {
    std::error_code error;
    return std::filesystem::is_directory("/dev/shm", error)
               ? std::filesystem::path("/dev/shm")
               : std::filesystem::temp_directory_path();
  }());
  return folder;
}

}  // namespace lumen_fuzz
