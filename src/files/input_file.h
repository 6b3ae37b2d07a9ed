// What each system's file layer provides to the reading that both share (file_system.cpp).
// Internal to the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/file_system.h"

namespace lumen::detail {

// True when the fault hook fails this step.
bool Injected(FileStep step);

// A regular file open for reading, closed when it goes.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens `path`; Read when it is open, otherwise what kept it from opening.
  ReadOutcome Open(const std::string& path, ReadSharing sharing);
  // The size the file has now.
  std::uint64_t Size() const { return size_; }
  // Reads up to `room` bytes: the number read, 0 at the end, -1 on an error.
  std::ptrdiff_t ReadSome(char* into, std::size_t room);

 private:
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  std::uint64_t size_ = 0;
};

}  // namespace lumen::detail
