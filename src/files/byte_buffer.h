// Bytes in memory that are not filled with zeros first, so that a file can be read into them
// without its pages being written twice.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace lumen {

// Move-only; whoever fills it sets its size.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  // Room for `capacity` bytes, of unspecified content, backed by memory at once (PrefaultMemory);
  // throws std::bad_alloc when there is none.
  explicit ByteBuffer(std::size_t capacity);
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;

  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  std::size_t capacity() const { return capacity_; }
  std::size_t size() const { return size_; }
  // The first `size` bytes are the content; `size` is at most the capacity.
  void SetSize(std::size_t size) { size_ = size; }
  std::string_view View() const { return {data_.get(), size_}; }

 private:
  struct Release {
    std::size_t alignment;
    void operator()(char* data) const;
  };
  std::unique_ptr<char[], Release> data_{nullptr, Release{0}};
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

}  // namespace lumen
