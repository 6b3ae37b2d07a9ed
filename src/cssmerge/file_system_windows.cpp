// The file-system helper on Windows. Paths arrive as UTF-8 and reach the system through its
// UTF-16 ("W") functions; file contents are bytes, never translated.
#include "cssmerge/file_system.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <utility>

#include "cssmerge/wide_text.h"

namespace quorlin {
namespace {

// Pieces are gathered up to this size before they are written; larger pieces go out directly.
constexpr std::size_t kWriteBuffer = std::size_t{1} << 18;
// Keeps the temporary file's name within the file system's name limit for any target name.
constexpr std::size_t kTempNameStem = 64;
// The most that one ReadFile or WriteFile call moves; their counts are 32 bits wide.
constexpr std::size_t kChunk = std::size_t{1} << 20;
// Attributes that a replaced file keeps; read-only files are never replaced.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

FileFaultHook& FaultHook() {
  static FileFaultHook hook;
  return hook;
}

bool Injected(FileStep step) {
  const FileFaultHook& hook = FaultHook();
  return hook && hook(step);
}

std::size_t& ReadRoomLimit() {
  static std::size_t limit = 0;
  return limit;
}

std::wstring WidePath(std::string_view path) {
  const std::u16string wide = Utf16FromUtf8(path);
  return std::wstring(wide.begin(), wide.end());
}

std::string Utf8Path(std::wstring_view path) {
  return Utf8FromUtf16(std::u16string(path.begin(), path.end()));
}

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// Closes the handle on every path, also when a buffer allocation throws.
class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (valid())
      CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// Follows a symbolic link or junction in the file's place, so that a save replaces the file it
// leads to, not the link. A link that leads nowhere is replaced itself.
std::wstring ResolveLinks(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return path;
  const FileHandle file(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid())
    return path;
  std::wstring target(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        GetFinalPathNameByHandleW(file.get(), target.data(), static_cast<DWORD>(target.size()), 0);
    if (length == 0)
      return path;
    if (length < target.size()) {
      target.resize(length);
      return target;
    }
    target.resize(length);
  }
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  // Several bounded writes, so that a fault can strike in the middle of a large file.
  while (!bytes.empty()) {
    if (Injected(FileStep::Write))
      return false;
    DWORD written = 0;
    const auto size = static_cast<DWORD>(std::min(bytes.size(), kChunk));
    // A write that takes nothing would otherwise be retried for ever.
    if (!WriteFile(file, bytes.data(), size, &written, nullptr) || written == 0)
      return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// A name for the temporary file that no other save uses at the same time: the process, a count
// within it and the clock. CREATE_NEW still refuses a name that exists.
std::wstring UniqueSuffix() {
  static std::atomic<unsigned> count{0};
  const unsigned long long value = (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^
                                   (static_cast<unsigned long long>(count.fetch_add(1)) << 20) ^
                                   GetTickCount64();
  wchar_t text[17];
  for (int i = 15; i >= 0; --i)
    text[15 - i] = L"0123456789abcdef"[(value >> (4 * i)) & 0xF];
  text[16] = L'\0';
  return text;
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
ReadOutcome ReadWholeFileInto(const std::string& path, Bytes& content) {
  // Without sharing: while the file is read, no other program can change it, and a file that
  // another program has open is not read at all.
  const FileHandle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid())
    return ReadOutcome::OpenFailed;
  // A folder does not open without backup semantics; devices, consoles and pipes are refused.
  LARGE_INTEGER size;
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.get(), &size))
    return ReadOutcome::OpenFailed;
  // Read straight into the result. One byte beyond the expected size lets the end of the file
  // show without growing.
  const std::size_t room = static_cast<std::size_t>(size.QuadPart) + 1;
  if (ReadRoomLimit() != 0 && room > ReadRoomLimit())
    throw std::bad_alloc();
  Bytes bytes = WithRoom(room, &content);
  std::size_t filled = 0;
  for (;;) {
    if (filled == RoomOf(bytes))
      Grow(bytes);
    if (Injected(FileStep::Read))
      return ReadOutcome::ReadFailed;
    DWORD read = 0;
    const auto want = static_cast<DWORD>(std::min(RoomOf(bytes) - filled, kChunk));
    if (!ReadFile(file.get(), bytes.data() + filled, want, &read, nullptr))
      return ReadOutcome::ReadFailed;
    if (read == 0)
      break;
    filled += read;
  }
  SetLength(bytes, filled);
  content = std::move(bytes);
  return ReadOutcome::Read;
}

}  // namespace

ByteBuffer::ByteBuffer(std::size_t capacity)
    : data_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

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

ReadOutcome ReadWholeFile(const std::string& path, std::string& content) {
  return ReadWholeFileInto(path, content);
}

ReadOutcome ReadWholeFile(const std::string& path, ByteBuffer& content) {
  return ReadWholeFileInto(path, content);
}

FileReplacement::FileReplacement(const std::string& path) {
  const std::wstring target = ResolveLinks(WidePath(path));
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES && GetLastError() != ERROR_FILE_NOT_FOUND)
    return;
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
    return;
  }
  const auto slash = std::find_if(target.rbegin(), target.rend(), IsSeparator).base();
  const std::wstring folder(target.begin(), slash);
  std::wstring stem(slash, target.end());
  if (stem.empty())
    return;
  stem.resize(std::min(stem.size(), kTempNameStem));
  // Not half a surrogate pair at the cut.
  if (stem.back() >= 0xD800 && stem.back() <= 0xDBFF)
    stem.pop_back();
  if (Injected(FileStep::Create))
    return;
  const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kKeptAttributes;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring temp = folder + L"." + stem + L"." + UniqueSuffix() + L".tmp";
    const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      file_ = file;
      target_ = Utf8Path(target);
      folder_ = Utf8Path(folder);
      temp_ = Utf8Path(temp);
      return;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
      return;
  }
}

FileReplacement::~FileReplacement() {
  if (!committed_)
    Discard();
}

void FileReplacement::Discard() {
  if (file_ != nullptr) {
    CloseHandle(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    DeleteFileW(WidePath(temp_).c_str());
    temp_.clear();
  }
}

bool FileReplacement::Flush() {
  if (!buffer_.empty() && !failed_ && !WriteAll(file_, buffer_))
    failed_ = true;
  buffer_.clear();
  return !failed_;
}

void FileReplacement::Write(std::string_view bytes) {
  bytesWritten_ += bytes.size();
  if (file_ == nullptr || failed_)
    return;
  if (buffer_.size() + bytes.size() <= kWriteBuffer) {
    if (buffer_.capacity() < kWriteBuffer)
      buffer_.reserve(kWriteBuffer);
    buffer_.append(bytes);
    return;
  }
  if (Flush() && !WriteAll(file_, bytes))
    failed_ = true;
}

SaveOutcome FileReplacement::Commit() {
  if (committed_)
    return SaveOutcome::Saved;
  if (file_ == nullptr)
    return SaveOutcome::OpenFailed;
  bool ok = Flush();
  ok = ok && !Injected(FileStep::Sync) && FlushFileBuffers(file_);
  const bool closeFails = ok && Injected(FileStep::Close);
  if (!CloseHandle(file_) || closeFails)
    ok = false;
  file_ = nullptr;
  // One rename that replaces the old file, written through to the disk before it returns. It
  // fails, changing nothing, where another program holds the file open without sharing it.
  ok = ok && !Injected(FileStep::Rename) &&
       MoveFileExW(WidePath(temp_).c_str(), WidePath(target_).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    Discard();
    return SaveOutcome::WriteFailed;
  }
  temp_.clear();
  committed_ = true;
  return SaveOutcome::Saved;
}

SaveOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  FileReplacement file(path);
  file.Write(bytes);
  return file.Commit();
}

PathKind KindOfPath(const std::string& path) {
  // Opened for no access at all, which every file allows, and through links.
  const FileHandle file(CreateFileW(WidePath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.valid()) {
    // Something is there that cannot be opened now: a file locked away, a pipe that is busy.
    const DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION ||
                   error == ERROR_PIPE_BUSY
               ? PathKind::Other
               : PathKind::Missing;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileInformationByHandle(file.get(), &info))
    return PathKind::Other;
  return info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::Folder : PathKind::File;
}

bool CreateOneFolder(const std::string& path) {
  return CreateDirectoryW(WidePath(path).c_str(), nullptr) != 0;
}

std::string CurrentFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0)
      return {};
    if (length < folder.size()) {
      folder.resize(length);
      return Utf8Path(folder);
    }
    folder.resize(length);
  }
}

void SetFileFaultHook(FileFaultHook hook) {
  FaultHook() = std::move(hook);
}

void SetReadRoomLimit(std::size_t bytes) {
  ReadRoomLimit() = bytes;
}

}  // namespace quorlin
