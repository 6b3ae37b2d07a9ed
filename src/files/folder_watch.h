// Waiting for changes in folders, and for the user's request to stop, for a program that works on
// files again whenever they change: inotify in folder_watch_posix.cpp (Linux),
// ReadDirectoryChangesW in folder_watch_windows.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lumen {

enum class WatchEvent {
  // Something in a watched folder changed: a file was written, created, removed or renamed.
  Changed,
  // The time given passed without a change.
  Quiet,
  // Ctrl+C, SIGINT or SIGTERM (on Windows a console's Ctrl+C, Ctrl+Break or close) came.
  StopRequested,
  // The system cannot watch any more.
  Failed,
};

class FolderWatch {
 public:
  virtual ~FolderWatch() = default;
  // Waits up to `milliseconds` (forever when negative). A stop request that came while nothing
  // waited (during a merge run) is answered at the next call.
  virtual WatchEvent Wait(int milliseconds) = 0;
};

// Watches the folders (each a path without a trailing separator, or "." for the current one)
// and takes over Ctrl+C and SIGTERM, so that they end the watch by StopRequested instead of the
// process. Null when a folder cannot be watched.
std::unique_ptr<FolderWatch> WatchFolders(const std::vector<std::string>& folders);

}  // namespace lumen
