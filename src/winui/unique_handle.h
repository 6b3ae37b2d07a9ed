// Sole ownership of a Win32 handle that one function frees.
#pragma once

#include <utility>

namespace lumen {

// Owns `Handle` and gives it to `Free` when it goes or is replaced; moves, never copies. A null
// handle owns nothing.
template <class Handle, auto Free>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Detach()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    Reset(other.Detach());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  // Frees the handle owned so far, unless it is `handle` itself, and owns `handle`.
  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr && handle_ != handle) {
      Free(handle_);
    }
    handle_ = handle;
  }
  // Gives the handle up without freeing it, for an owner that takes it over.
  Handle Detach() { return std::exchange(handle_, nullptr); }

 private:
  Handle handle_ = nullptr;
};

}  // namespace lumen
