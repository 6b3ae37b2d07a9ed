#include "files/byte_buffer.h"

#include <utility>

#include "files/file_system.h"

namespace lumen {
namespace {

// Below this the pages are few, and one call to back them costs as much as their faults.
constexpr std::size_t kPrefaultFrom = std::size_t{1} << 16;

}  // namespace

ByteBuffer::ByteBuffer(std::size_t capacity)
    : data_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {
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
