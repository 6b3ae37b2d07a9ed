// The file layer on Windows. Paths arrive as UTF-8 and reach the system through its UTF-16 ("W")
// functions in their long form; file contents are bytes, never translated.
#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <atomic>
#include <utility>

#include "files/file_system.h"
#include "files/input_file.h"
#include "files/wide_text.h"
#include "files/windows_path.h"

namespace lumen {
namespace {

using detail::Injected;

// Keeps the temporary file's name within the file system's name limit for any target name.
constexpr std::size_t kTempNameStem = 64;
// The most that one ReadFile or WriteFile call moves; their counts are 32 bits wide.
constexpr std::size_t kChunk = std::size_t{1} << 20;
// Attributes that a new version starts with, so that it never shows without them; read-only
// files are never replaced.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// How long a save waits for a file that another program (a virus scanner, a sync client, a
// backup) holds, and how often it tries again meanwhile.
constexpr ULONGLONG kHeldFileWaitMilliseconds = 1000;
constexpr DWORD kHeldFileRetryMilliseconds = 50;

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool StartsWith(std::wstring_view text, std::wstring_view start) {
  return text.substr(0, start.size()) == start;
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

bool IsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// What another program's handle on the file answers for a while: a scanner, an indexer or a sync
// client that opened it without letting it be replaced.
bool MayPassSoon(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

// Gives the new version, still open as `temp`, the replaced file's own access list (protected
// from the folder's or not, as it was) and creation time; each only where the system lets it be
// read and set, as on a share that keeps no access lists.
void TakeOverSecurityAndTimes(const std::wstring& target, HANDLE temp) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  PACL list = nullptr;
  if (GetNamedSecurityInfoW(target.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &list, nullptr, &descriptor) == ERROR_SUCCESS) {
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    const SECURITY_INFORMATION what =
        DACL_SECURITY_INFORMATION |
        ((control & SE_DACL_PROTECTED) ? PROTECTED_DACL_SECURITY_INFORMATION
                                       : UNPROTECTED_DACL_SECURITY_INFORMATION);
    SetSecurityInfo(temp, SE_FILE_OBJECT, what, nullptr, nullptr, list, nullptr);
    LocalFree(descriptor);
  }
  const FileHandle old(CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  FILETIME created;
  if (old.valid() && GetFileTime(old.get(), &created, nullptr, nullptr))
    SetFileTime(temp, &created, nullptr, nullptr);
}

// Copies the replaced file's alternate data streams (a download's zone, a tool's own data) to
// the new version. False when one was there and could not be copied.
bool CopyAlternateStreams(const std::wstring& target, const std::wstring& temp) {
  WIN32_FIND_STREAM_DATA stream;
  const HANDLE search = FindFirstStreamW(target.c_str(), FindStreamInfoStandard, &stream, 0);
  if (search == INVALID_HANDLE_VALUE)
    return true;  // none, or a file system that has no streams
  bool copied = true;
  std::string bytes;
  do {
    const std::wstring name = stream.cStreamName;  // ":name:$DATA"; "::$DATA" is the file itself
    if (name == L"::$DATA")
      continue;
    bytes.resize(static_cast<std::size_t>(std::max<LONGLONG>(stream.StreamSize.QuadPart, 0)));
    const FileHandle from(CreateFileW((target + name).c_str(), GENERIC_READ, kShareAll, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const FileHandle to(CreateFileW((temp + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD read = 0;
    copied = copied && from.valid() && to.valid() &&
             (bytes.empty() || (ReadFile(from.get(), bytes.data(), static_cast<DWORD>(bytes.size()),
                                         &read, nullptr) &&
                                read == bytes.size() && WriteAll(to.get(), bytes)));
  } while (FindNextStreamW(search, &stream));
  FindClose(search);
  return copied;
}

// Puts the finished temporary file in the target's place with one rename, written through to the
// disk before it returns, so that the file is whole, old or new, also when the process is ended
// at any moment. A file that another program holds is tried again for a short while.
bool PutInPlace(const std::wstring& temp, const std::wstring& target) {
  const ULONGLONG giveUp = GetTickCount64() + kHeldFileWaitMilliseconds;
  while (!MoveFileExW(temp.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    if (!MayPassSoon(GetLastError()) || GetTickCount64() >= giveUp)
      return false;
    Sleep(kHeldFileRetryMilliseconds);
  }
  return true;
}

}  // namespace

std::wstring SystemPathOf(std::string_view path) {
  const std::wstring wide = WideFromUtf8(path);
  if (wide.size() >= 4 && IsSeparator(wide[0]) && IsSeparator(wide[1]) &&
      (wide[2] == L'?' || wide[2] == L'.') && IsSeparator(wide[3])) {
    return wide;
  }
  const DWORD room = wide.empty() ? 0 : GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (room == 0)
    return wide;
  std::wstring full(room, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), room, full.data(), nullptr);
  if (length == 0 || length >= room)
    return wide;
  full.resize(length);
  if (StartsWith(full, L"\\\\.\\") || StartsWith(full, L"\\\\?\\"))
    return full;
  if (StartsWith(full, L"\\\\"))
    return L"\\\\?\\UNC\\" + full.substr(2);
  if (full.size() >= 3 && full[1] == L':' && IsSeparator(full[2]))
    return L"\\\\?\\" + full;
  return full;
}

namespace detail {

InputFile::~InputFile() {
  if (handle_ != nullptr)
    CloseHandle(handle_);
}

ReadOutcome InputFile::Open(const std::string& path, ReadSharing sharing) {
  const DWORD share = sharing == ReadSharing::OthersMayRead ? FILE_SHARE_READ : 0;
  const HANDLE file = CreateFileW(SystemPathOf(path).c_str(), GENERIC_READ, share, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE)
    return IsMissing(GetLastError()) ? ReadOutcome::Missing : ReadOutcome::OpenFailed;
  handle_ = file;
  // A folder does not open without backup semantics; devices, consoles and pipes are refused.
  LARGE_INTEGER size;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) || size.QuadPart < 0)
    return ReadOutcome::OpenFailed;
  size_ = static_cast<std::uint64_t>(size.QuadPart);
  return ReadOutcome::Read;
}

std::ptrdiff_t InputFile::ReadSome(char* into, std::size_t room) {
  DWORD read = 0;
  if (!ReadFile(handle_, into, static_cast<DWORD>(std::min(room, kChunk)), &read, nullptr))
    return -1;
  return static_cast<std::ptrdiff_t>(read);
}

}  // namespace detail

FileReplacement::FileReplacement(const std::string& path) {
  const std::wstring target = ResolveLinks(SystemPathOf(path));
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
    const HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW,
                                    kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      file_ = file;
      target_ = Utf8FromWide(target);
      folder_ = Utf8FromWide(folder);
      temp_ = Utf8FromWide(temp);
      replacesFile_ = attributes != INVALID_FILE_ATTRIBUTES;
      if (replacesFile_)
        TakeOverSecurityAndTimes(target, file);
      return;
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
      return;
  }
}

bool FileReplacement::HasTemporary() const {
  return file_ != nullptr;
}

bool FileReplacement::WriteToTemporary(std::string_view bytes) {
  return WriteAll(file_, bytes);
}

bool FileReplacement::WritePiecesToTemporary(std::span<const std::string_view> pieces) {
  // Gathered into chunks of kChunk bytes, as a gathering write would ask for whole pages.
  std::string chunk;
  for (std::string_view piece : pieces) {
    while (!piece.empty()) {
      const std::size_t take = std::min(piece.size(), kChunk - chunk.size());
      chunk.append(piece.substr(0, take));
      piece.remove_prefix(take);
      if (chunk.size() == kChunk) {
        if (!WriteAll(file_, chunk))
          return false;
        chunk.clear();
      }
    }
  }
  return chunk.empty() || WriteAll(file_, chunk);
}

void PrefaultMemory(void*, std::size_t) {
  // Nothing is asked on Windows: the pages fault in as they are written.
}

void FileReplacement::Discard() {
  if (file_ != nullptr) {
    CloseHandle(file_);
    file_ = nullptr;
  }
  if (!temp_.empty()) {
    DeleteFileW(WideFromUtf8(temp_).c_str());
    temp_.clear();
  }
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
  const std::wstring temp = WideFromUtf8(temp_);
  const std::wstring target = WideFromUtf8(target_);
  if (ok && replacesFile_) {
    ok = CopyAlternateStreams(target, temp);
    // Encrypted stays encrypted; the new version was written plain in a folder that may not be.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (ok && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_ENCRYPTED))
      ok = EncryptFileW(temp.c_str()) != 0;
  }
  ok = ok && !Injected(FileStep::Rename) && PutInPlace(temp, target);
  if (!ok) {
    Discard();
    return SaveOutcome::WriteFailed;
  }
  temp_.clear();
  committed_ = true;
  return SaveOutcome::Saved;
}

bool RemoveFile(const std::string& path) {
  return DeleteFileW(SystemPathOf(path).c_str()) || IsMissing(GetLastError());
}

PathKind KindOfPath(const std::string& path) {
  // Opened for no access at all, which every file allows, and through links.
  const FileHandle file(CreateFileW(SystemPathOf(path).c_str(), 0, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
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
  return CreateDirectoryW(SystemPathOf(path).c_str(), nullptr) != 0;
}

std::string CurrentFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0)
      return {};
    if (length < folder.size()) {
      folder.resize(length);
      return Utf8FromWide(folder);
    }
    folder.resize(length);
  }
}

}  // namespace lumen
