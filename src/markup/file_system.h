// The program's only door to the operating system's files and folders: file_system_posix.cpp on
// POSIX systems, file_system_windows.cpp on Windows, where paths are UTF-8 and reach the system
// through its UTF-16 API, so that any file name works. Quorlin's helper (src/cssmerge/file_system.h) makes the same
// promises, with the same temporary files and fault steps; one table of tests checks both
// (tests/support/file_system_contract.h).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velmora {

enum class ReadOutcome { Read, OpenFailed, ReadFailed };
enum class SaveOutcome { Saved, OpenFailed, WriteFailed };
enum class PathKind { Missing, File, Folder, Other };

// Reads the whole regular file at `path` into `content`. A missing file, a folder, a device or a
// pipe fails to open; an error after opening is a read failure, and `content` is then unchanged.
ReadOutcome ReadWholeFile(const std::string& path, std::string& content);

// Replaces the file at `path` with `bytes` so that it is always whole, old or new: the bytes go
// to a temporary file in the same folder, which is synced and renamed over the target. Through a
// symbolic link the file it points to is replaced; an existing file keeps its permissions (on
// Windows its attributes, while the new version takes the access rules that its folder gives new
// files), and a new one gets what the umask leaves of 0666. The temporary file is hidden: "." and
// at most the first 64 bytes of the target's name, ".", and six random characters (on Windows a
// unique suffix and ".tmp").
// OpenFailed: nothing was created or changed (missing folder, a folder or read-only file in the
// way). WriteFailed: a later step failed (also where another program holds the file open without
// letting it be replaced, as Windows allows); the old file is unchanged and the temporary file
// gone.
SaveOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes);

// What `path` names, following symbolic links.
PathKind KindOfPath(const std::string& path);

// Creates one folder whose parent exists; true when it was created.
bool CreateOneFolder(const std::string& path);

// The separator between the names of a path, and every character that separates them.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
inline constexpr std::string_view kPathSeparators = "\\/";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::string_view kPathSeparators = "/";
#endif

// Test seam for fault injection: before each step of a save (Create, Write, Sync, Close, Rename)
// and before each read of ReadWholeFile (Read) the hook, when set, is asked whether that step is
// to fail. Reset it with an empty function.
enum class FileStep { Create, Write, Sync, Close, Rename, Read };
using FileFaultHook = std::function<bool(FileStep)>;
void SetFileFaultHook(FileFaultHook hook);

}  // namespace velmora
