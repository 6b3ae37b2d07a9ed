// The program's only door to the operating system's files and folders: file_system_posix.cpp on
// POSIX systems, file_system_windows.cpp on Windows, where paths are UTF-8 and reach the system
// through its UTF-16 API, so that any file name works. Velmora's helper (src/markup/file_system.h) makes the same
// promises, with the same temporary files and fault steps; one table of tests checks both
// (tests/support/file_system_contract.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace quorlin {

enum class ReadOutcome { Read, OpenFailed, ReadFailed };
enum class SaveOutcome { Saved, OpenFailed, WriteFailed };
enum class PathKind { Missing, File, Folder, Other };

// Bytes in memory that are not filled with zeros first, so that a file can be read into them
// without its pages being written twice. Move-only; whoever fills it sets its size.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  // Room for `capacity` bytes, of unspecified content; throws std::bad_alloc when there is none.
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
  std::unique_ptr<char[]> data_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

// Reads the whole regular file at `path` into `content`. A missing file, a folder, a device or a
// pipe fails to open; an error after opening is a read failure. `content` changes only on success.
// Throws std::bad_alloc when there is no room for the content.
ReadOutcome ReadWholeFile(const std::string& path, std::string& content);
ReadOutcome ReadWholeFile(const std::string& path, ByteBuffer& content);

// A new version of a file, written piece by piece to a temporary file in the same folder and put
// in the file's place by Commit, so that the file is always whole, old or new. Through a symbolic
// link the file it points to is replaced; an existing file keeps its permissions (on Windows its
// attributes, while the new version takes the access rules that its folder gives new files), and
// a new one gets what the umask leaves of 0666. The temporary file is hidden: "." and at most the
// first 64 bytes of the target's name, ".", and six random characters (on Windows a unique
// suffix and ".tmp").
class FileReplacement {
 public:
  // Creates the temporary file. Nothing is created when the target cannot be replaced (missing
  // folder, a folder or a read-only file in the way); Commit then reports OpenFailed.
  explicit FileReplacement(const std::string& path);
  // Without a successful Commit the temporary file is removed and the file stays as it was.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Appends bytes to the new version. An error is kept and reported by Commit.
  void Write(std::string_view bytes);
  // The number of bytes handed to Write so far.
  std::uint64_t BytesWritten() const { return bytesWritten_; }
  // Syncs the new version and renames it over the file. OpenFailed: nothing was created or
  // changed. WriteFailed: a later step failed (also where another program holds the file open
  // without letting it be replaced, as Windows allows); the old file is unchanged, the temporary
  // file gone.
  SaveOutcome Commit();

 private:
  bool Flush();
  void Discard();

  std::string target_;
  std::string folder_;
  std::string temp_;
#ifdef _WIN32
  void* file_ = nullptr;  // the temporary file's handle; null when there is none
#else
  int fd_ = -1;
#endif
  bool failed_ = false;
  bool committed_ = false;
  std::uint64_t bytesWritten_ = 0;
  std::string buffer_;
};

// Replaces the file at `path` with `bytes` through a FileReplacement.
SaveOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// What `path` names, following symbolic links.
PathKind KindOfPath(const std::string& path);

// Creates one folder whose parent exists; true when it was created.
bool CreateOneFolder(const std::string& path);

// The process's current folder in UTF-8 on Windows, without a trailing separator unless it is a
// root ("/", "C:\"); empty when it cannot be found.
std::string CurrentFolder();

// How paths name their roots: POSIX ("/") or Windows (drives, shares, both separators).
enum class PathStyle { Posix, Windows };

#ifdef _WIN32
inline constexpr PathStyle kHostPathStyle = PathStyle::Windows;
// The separator between the names of a path.
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr PathStyle kHostPathStyle = PathStyle::Posix;
// The separator between the names of a path.
inline constexpr char kPathSeparator = '/';
#endif

// Test seam for fault injection: before each step of a save (Create, Write, Sync, Close, Rename)
// and before each read of ReadWholeFile (Read) the hook, when set, is asked whether that step is
// to fail. Reset it with an empty function.
enum class FileStep { Create, Write, Sync, Close, Rename, Read };
using FileFaultHook = std::function<bool(FileStep)>;
void SetFileFaultHook(FileFaultHook hook);

// Test seam for running out of memory: reading a file whose content needs more than `bytes` of
// room throws std::bad_alloc, as reading a file larger than the memory left does. 0, the
// default, sets no limit.
void SetReadRoomLimit(std::size_t bytes);

}  // namespace quorlin
