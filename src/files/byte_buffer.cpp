#include "files/byte_buffer.h"

#include <new>
#include <utility>

#include "files/file_system.h"

namespace lumen {
namespace {

// Below this the pages are few, and one call to back them costs as much as their faults.
constexpr std::size_t kPrefaultFrom = std::size_t{1} << 16;

// Large buffers start on a 2 MiB boundary, so that Linux may back them with huge pages
// (PrefaultMemory asks for them): on a virtual machine each small page's first touch costs
// microseconds, and a large file's buffer has thousands of them.
#if defined(__linux__)
constexpr std::size_t kAlignLargeFrom = kHugePageBytes;
#else
constexpr std::size_t kAlignLargeFrom = 0;
#endif

}  // namespace

void ByteBuffer::Release::operator()(char* data) const {
  if (alignment != 0)
    ::operator delete[](data, std::align_val_t{alignment});
  else
    delete[] data;
}

ByteBuffer::ByteBuffer(std::size_t capacity) : capacity_(capacity) {
  if (kAlignLargeFrom != 0 && capacity >= kAlignLargeFrom) {
    data_ = std::unique_ptr<char[], Release>(
        static_cast<char*>(::operator new[](capacity, std::align_val_t{kAlignLargeFrom})),
        Release{kAlignLargeFrom});
  } else {
    data_ = std::unique_ptr<char[], Release>(new char[capacity], Release{0});
  }
  // The buffer is about to be written whole (a file is read into it): its fresh pages are
  // backed in one call, not faulted in one by one.
  if (capacity >= kPrefaultFrom)
    PrefaultMemory(data_.get(), capacity);
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::move(other.data_)),
      capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  data_ = std::move(other.data_);
  capacity_ = std::exchange(other.capacity_, 0);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

}  // namespace lumen
