// The parts of the file layer that are the same on every system: the test seams, reading a whole
// file into memory, and the buffering of a replacement's pieces.
#include "files/file_system.h"

#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "files/input_file.h"

namespace lumen {
namespace {

// Pieces are gathered up to this size before they are written; larger pieces go out directly.
constexpr std::size_t kWriteBuffer = std::size_t{1} << 18;

FileFaultHook& FaultHook() {
  static FileFaultHook hook;
  return hook;
}

std::size_t& ReadRoomLimit() {
  static std::size_t limit = 0;
  return limit;
}

// The bytes a file is read into: a string, or a buffer that is not zero-filled first.
std::string WithRoom(std::size_t room, const std::string*) {
  return std::string(room, '\0');
}
ByteBuffer WithRoom(std::size_t room, const ByteBuffer*) {
  return ByteBuffer(room);
}
std::size_t RoomOf(const std::string& bytes) {
  return bytes.size();
}
std::size_t RoomOf(const ByteBuffer& bytes) {
  return bytes.capacity();
}
void Grow(std::string& bytes) {
  bytes.resize(bytes.size() * 2);
}
void Grow(ByteBuffer& bytes) {
  ByteBuffer larger(bytes.capacity() * 2);
  std::memcpy(larger.data(), bytes.data(), bytes.capacity());
  bytes = std::move(larger);
}
void SetLength(std::string& bytes, std::size_t length) {
  bytes.resize(length);
}
void SetLength(ByteBuffer& bytes, std::size_t length) {
  bytes.SetSize(length);
}

template <typename Bytes>
ReadOutcome ReadWholeFileInto(const std::string& path, Bytes& content, ReadSharing sharing) {
  if (detail::Injected(FileStep::Open))
    return ReadOutcome::OpenFailed;
  detail::InputFile file;
  const ReadOutcome opened = file.Open(path, sharing);
  if (opened != ReadOutcome::Read)
    return opened;
  // Read straight into the result. One byte beyond the expected size lets the end of the file
  // show without growing; a file that grows meanwhile is still read whole.
  if (file.Size() >= std::numeric_limits<std::size_t>::max())
    throw std::bad_alloc();
  const std::size_t room = static_cast<std::size_t>(file.Size()) + 1;
  if (ReadRoomLimit() != 0 && room > ReadRoomLimit())
    throw std::bad_alloc();
  Bytes bytes = WithRoom(room, &content);
  std::size_t filled = 0;
  for (;;) {
    if (filled == RoomOf(bytes))
      Grow(bytes);
    if (detail::Injected(FileStep::Read))
      return ReadOutcome::ReadFailed;
    const std::ptrdiff_t n = file.ReadSome(bytes.data() + filled, RoomOf(bytes) - filled);
    if (n == 0)
      break;
    if (n < 0)
      return ReadOutcome::ReadFailed;
    filled += static_cast<std::size_t>(n);
  }
  SetLength(bytes, filled);
  content = std::move(bytes);
  return ReadOutcome::Read;
}

}  // namespace

namespace detail {

bool Injected(FileStep step) {
  const FileFaultHook& hook = FaultHook();
  return hook && hook(step);
}

}  // namespace detail

ReadOutcome ReadWholeFile(const std::string& path, std::string& content, ReadSharing sharing) {
  return ReadWholeFileInto(path, content, sharing);
}

ReadOutcome ReadWholeFile(const std::string& path, ByteBuffer& content, ReadSharing sharing) {
  return ReadWholeFileInto(path, content, sharing);
}

FileReplacement::~FileReplacement() {
  if (!committed_)
    Discard();
}

bool FileReplacement::Flush() {
  if (!buffer_.empty() && !failed_ && !WriteToTemporary(buffer_))
    failed_ = true;
  buffer_.clear();
  return !failed_;
}

void FileReplacement::Write(std::string_view bytes) {
  bytesWritten_ += bytes.size();
  if (!HasTemporary() || failed_)
    return;
  if (buffer_.size() + bytes.size() <= kWriteBuffer) {
    if (buffer_.capacity() < kWriteBuffer)
      buffer_.reserve(kWriteBuffer);
    buffer_.append(bytes);
    return;
  }
  if (Flush() && !WriteToTemporary(bytes))
    failed_ = true;
}

void FileReplacement::WritePieces(std::span<const std::string_view> pieces) {
  std::uint64_t total = 0;
  for (const std::string_view piece : pieces)
    total += piece.size();
  bytesWritten_ += total;
  if (!HasTemporary() || failed_ || total == 0)
    return;
  // Small pieces are cheaper to copy than to gather.
  if (buffer_.size() + total <= kWriteBuffer / 8) {
    if (buffer_.capacity() < kWriteBuffer)
      buffer_.reserve(kWriteBuffer);
    for (const std::string_view piece : pieces)
      buffer_.append(piece);
    return;
  }
  if (Flush() && !WritePiecesToTemporary(pieces))
    failed_ = true;
}

SaveOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  FileReplacement file(path);
  file.Write(bytes);
  return file.Commit();
}

void SetFileFaultHook(FileFaultHook hook) {
  FaultHook() = std::move(hook);
}

void SetReadRoomLimit(std::size_t bytes) {
  ReadRoomLimit() = bytes;
}

}  // namespace lumen
