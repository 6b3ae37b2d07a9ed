// The programs' only door to the operating system's files and folders: file_system_posix.cpp on
// POSIX systems, file_system_windows.cpp on Windows, where paths are UTF-8 and reach the system
// through its UTF-16 API in their long ("\\?\") form, so that any file name and any length works.
// File contents are bytes, never translated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "files/byte_buffer.h"

namespace lumen {

enum class ReadOutcome {
  Read,
  // Nothing is there: the only answer after which a caller may create the file anew.
  Missing,
  // Something is there that cannot be opened as a regular file: no permission, held by another
  // program, a folder, a device, a pipe, an I/O error.
  OpenFailed,
  // The file opened, and a read failed.
  ReadFailed,
};
enum class SaveOutcome { Saved, OpenFailed, WriteFailed };
enum class PathKind { Missing, File, Folder, Other };

// Whether other programs may read a file while it is read; no other program may write it. On
// POSIX systems, which have no such locks, both are the same.
enum class ReadSharing { OthersMayRead, NoOtherAccess };

// Reads the whole regular file at `path` into `content`, which changes only on success. Throws
// std::bad_alloc (or std::length_error) when there is no room for the content.
ReadOutcome ReadWholeFile(const std::string& path, std::string& content,
                          ReadSharing sharing = ReadSharing::OthersMayRead);
ReadOutcome ReadWholeFile(const std::string& path, ByteBuffer& content,
                          ReadSharing sharing = ReadSharing::OthersMayRead);

// A new version of a file, written piece by piece to a temporary file in the same folder and put
// in the file's place by Commit, so that the file is always whole, old or new. Through a symbolic
// link the file it points to is replaced. A replaced file keeps what it was apart from its bytes:
// on POSIX systems its permissions, group and owner (as far as the process may set them) and
// extended attributes; on Windows its attributes, access list, creation time, alternate streams
// and encryption. Either way the new version takes the file's place by one rename.
// A new file gets what the umask (on Windows the folder's inherited access rules) gives. The
// temporary file is hidden: "." and at most the first 64 bytes of the target's name, ".", and six
// random characters (on Windows a unique suffix and ".tmp").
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
  // Appends the pieces in order, as Write of each would. On POSIX systems they go straight from
  // where they lie to the file, gathered into few system calls (no copy into a buffer); on
  // Windows through a buffer.
  void WritePieces(std::span<const std::string_view> pieces);
  // The number of bytes handed to Write so far.
  std::uint64_t BytesWritten() const { return bytesWritten_; }
  // Syncs the new version and puts it in the file's place. On Windows a file that another
  // program (a virus scanner, a sync client) holds is waited for about a second. OpenFailed:
  // nothing was created or changed. WriteFailed: a later step failed; the old file is unchanged
  // and the temporary file gone.
  SaveOutcome Commit();

 private:
  // The system's part (file_system_posix.cpp, file_system_windows.cpp).
  bool HasTemporary() const;
  bool WriteToTemporary(std::string_view bytes);
  void Discard();
  bool WritePiecesToTemporary(std::span<const std::string_view> pieces);

  bool Flush();

  std::string target_;
  std::string folder_;
  std::string temp_;
#ifdef _WIN32
  void* file_ = nullptr;       // the temporary file's handle; null when there is none
  bool replacesFile_ = false;  // a file was there to take the metadata from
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

// Asks the system to back [data, data + bytes) with memory now, in one call, so that first
// writes to fresh memory there do not fault one page at a time, with huge pages for its whole
// 2 MiB stretches where the system offers them. Only whole pages inside the range are touched;
// the content stays as it was. Does nothing where the system cannot.
void PrefaultMemory(void* data, std::size_t bytes);
// The size of the huge pages that PrefaultMemory asks for.
inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Removes the file at `path` (a symbolic link itself, not what it points to); true when nothing
// is there afterwards.
bool RemoveFile(const std::string& path);

// What `path` names, following symbolic links.
PathKind KindOfPath(const std::string& path);

// Creates one folder whose parent exists; true when it was created.
bool CreateOneFolder(const std::string& path);

// The process's current folder (UTF-8 on Windows), without a trailing separator unless it is a
// root ("/", "C:\"); empty when it cannot be found.
std::string CurrentFolder();

// How paths name their roots: POSIX ("/") or Windows (drives, shares, both separators).
enum class PathStyle { Posix, Windows };

#ifdef _WIN32
inline constexpr PathStyle kHostPathStyle = PathStyle::Windows;
// The separator between the names of a path, and every character that separates them.
inline constexpr char kPathSeparator = '\\';
inline constexpr std::string_view kPathSeparators = "\\/";
#else
inline constexpr PathStyle kHostPathStyle = PathStyle::Posix;
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparators = "/";
#endif

// Test seam for fault injection: before each step of a save (Create, Write, Sync, Close, Rename)
// and before the open (Open) and each read (Read) of ReadWholeFile the hook, when set, is asked
// whether that step is to fail; a failing Open fails as a file without read permission does.
// Reset it with an empty function.
enum class FileStep { Create, Write, Sync, Close, Rename, Open, Read };
using FileFaultHook = std::function<bool(FileStep)>;
void SetFileFaultHook(FileFaultHook hook);

// Test seam for running out of memory: reading a file whose content needs more than `bytes` of
// room throws std::bad_alloc, as reading a file larger than the memory left does. 0, the
// default, sets no limit.
void SetReadRoomLimit(std::size_t bytes);

}  // namespace lumen
