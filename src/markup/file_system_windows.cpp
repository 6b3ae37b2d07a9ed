// The file-system helper on Windows. Paths arrive as UTF-8 and reach the system through its
// UTF-16 ("W") functions; file contents are bytes, never translated.
#include "markup/file_system.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "markup/wide_text.h"

namespace velmora {
namespace {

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

std::wstring WidePath(std::string_view path) {
  const std::u16string wide = Utf16FromUtf8(path);
  return std::wstring(wide.begin(), wide.end());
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
  ~FileHandle() { Close(); }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes now; false when closing fails.
  bool Close() {
    const bool closed = !valid() || CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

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

// Creates the temporary file beside `target`, with the attributes `kept`; gives its path in
// `temp`, or an invalid handle.
HANDLE CreateTemporaryFile(const std::wstring& target, DWORD kept, std::wstring& temp) {
  const auto slash = std::find_if(target.rbegin(), target.rend(), IsSeparator).base();
  const std::wstring folder(target.begin(), slash);
  std::wstring stem(slash, target.end());
  if (stem.empty())
    return INVALID_HANDLE_VALUE;
  stem.resize(std::min(stem.size(), kTempNameStem));
  // Not half a surrogate pair at the cut.
  if (stem.back() >= 0xD800 && stem.back() <= 0xDBFF)
    stem.pop_back();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder + L"." + stem + L"." + UniqueSuffix() + L".tmp";
    const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE)
      return file;
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
      break;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

ReadOutcome ReadWholeFile(const std::string& path, std::string& content) {
  // Others may read the file meanwhile, but no program may write it.
  const FileHandle file(CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file.valid())
    return ReadOutcome::OpenFailed;
  // A folder does not open without backup semantics; devices, consoles and pipes are refused.
  LARGE_INTEGER size;
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.get(), &size))
    return ReadOutcome::OpenFailed;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  char buffer[1 << 16];
  for (;;) {
    if (Injected(FileStep::Read))
      return ReadOutcome::ReadFailed;
    DWORD read = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr))
      return ReadOutcome::ReadFailed;
    if (read == 0)
      break;
    bytes.append(buffer, read);
  }
  content = std::move(bytes);
  return ReadOutcome::Read;
}

SaveOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  const std::wstring target = ResolveLinks(WidePath(path));
  const DWORD attributes = GetFileAttributesW(target.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES && GetLastError() != ERROR_FILE_NOT_FOUND)
    return SaveOutcome::OpenFailed;
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))) {
    return SaveOutcome::OpenFailed;
  }
  if (Injected(FileStep::Create))
    return SaveOutcome::OpenFailed;
  std::wstring temp;
  const DWORD kept = attributes == INVALID_FILE_ATTRIBUTES ? 0 : attributes & kKeptAttributes;
  FileHandle file(CreateTemporaryFile(target, kept, temp));
  if (!file.valid())
    return SaveOutcome::OpenFailed;

  bool ok = WriteAll(file.get(), bytes);
  ok = ok && !Injected(FileStep::Sync) && FlushFileBuffers(file.get());
  const bool closeFails = ok && Injected(FileStep::Close);
  if (!file.Close() || closeFails)
    ok = false;
  // One rename that replaces the old file, written through to the disk before it returns. It
  // fails, changing nothing, where another program holds the file open without sharing it.
  ok =
      ok && !Injected(FileStep::Rename) &&
      MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    DeleteFileW(temp.c_str());
    return SaveOutcome::WriteFailed;
  }
  return SaveOutcome::Saved;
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

void SetFileFaultHook(FileFaultHook hook) {
  FaultHook() = std::move(hook);
}

}  // namespace velmora
