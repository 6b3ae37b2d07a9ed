/*
 * Keeps one overlapped directory read pending per folder and waits on their events together with a
 * stop event that the console handler sets. WatchFolders adds the folders, each of which starts
 * its first read, and installs the handler last. Wait turns the index of the signalled handle into
 * an answer and starts that folder's read again before it returns, so the next call has something
 * to wait for.
 */
#include <windows.h>

#include <memory>
#include <vector>

#include "files/folder_watch.h"
#include "files/windows_path.h"

namespace lumen {
namespace {

// Set by the console's Ctrl+C, Ctrl+Break and close, so that a wait ends with StopRequested.
HANDLE stopEvent = nullptr;

// TRUE marks the event as handled, so that Ctrl+C and Ctrl+Break do not go on to the default
// handler, which ends the process.
BOOL WINAPI OnConsoleControl(DWORD) {
  SetEvent(stopEvent);
  return TRUE;
}

// One folder's pending ReadDirectoryChangesW.
struct WatchedFolder {
  HANDLE folder = INVALID_HANDLE_VALUE;
  OVERLAPPED overlapped{};
  alignas(DWORD) char buffer[16384];

  bool Start() {
    ResetEvent(overlapped.hEvent);
    return ReadDirectoryChangesW(folder, buffer, sizeof buffer, FALSE,
                                 FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                     FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_ATTRIBUTES,
                                 nullptr, &overlapped, nullptr) != 0;
  }
};

class DirectoryChangesWatch : public FolderWatch {
 public:
  ~DirectoryChangesWatch() override {
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    for (const std::unique_ptr<WatchedFolder>& watched : folders_) {
      if (watched->folder != INVALID_HANDLE_VALUE) {
        // The system may write to the buffer and the OVERLAPPED until the cancelled read has
        // finished, so the blocking GetOverlappedResult comes before they are freed. CancelIo
        // reaches only reads that the calling thread started, so the watch is to be used and
        // destroyed on one thread.
        CancelIo(watched->folder);
        DWORD ignored = 0;
        GetOverlappedResult(watched->folder, &watched->overlapped, &ignored, TRUE);
        CloseHandle(watched->folder);
      }
      if (watched->overlapped.hEvent != nullptr)
        CloseHandle(watched->overlapped.hEvent);
    }
  }

  bool Add(const std::string& path) {
    // Each folder's buffer and OVERLAPPED stay where they are while the system writes to them.
    folders_.push_back(std::make_unique<WatchedFolder>());
    WatchedFolder* watched = folders_.back().get();
    // Opening a folder needs FILE_FLAG_BACKUP_SEMANTICS; the share flags let other programs write,
    // rename and delete there meanwhile.
    watched->folder =
        CreateFileW(SystemPathOf(path).c_str(), FILE_LIST_DIRECTORY,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    watched->overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    return watched->folder != INVALID_HANDLE_VALUE && watched->overlapped.hEvent != nullptr &&
           watched->Start();
  }

  WatchEvent Wait(int milliseconds) override {
    // The stop event has index 0 and folder i has index i + 1, so a result of 3 means folders_[2].
    // The lowest signalled index is reported, which puts a stop before changes. The system takes
    // at most 64 handles, the stop event included.
    std::vector<HANDLE> handles{stopEvent};
    for (const std::unique_ptr<WatchedFolder>& watched : folders_)
      handles.push_back(watched->overlapped.hEvent);
    const DWORD result =
        WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE,
                               milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds));
    if (result == WAIT_TIMEOUT)
      return WatchEvent::Quiet;
    if (result == WAIT_OBJECT_0)
      return WatchEvent::StopRequested;
    if (result < WAIT_OBJECT_0 + 1 || result >= WAIT_OBJECT_0 + handles.size())
      return WatchEvent::Failed;
    WatchedFolder* watched = folders_[result - WAIT_OBJECT_0 - 1].get();
    DWORD bytes = 0;
    GetOverlappedResult(watched->folder, &watched->overlapped, &bytes, FALSE);
    // What changed is not read: the caller looks at the files themselves.
    return watched->Start() ? WatchEvent::Changed : WatchEvent::Failed;
  }

 private:
  std::vector<std::unique_ptr<WatchedFolder>> folders_;
};

}  // namespace

std::unique_ptr<FolderWatch> WatchFolders(const std::vector<std::string>& folders) {
  if (stopEvent == nullptr)
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (stopEvent == nullptr)
    return nullptr;
  auto watch = std::make_unique<DirectoryChangesWatch>();
  for (const std::string& folder : folders) {
    if (!watch->Add(folder))
      return nullptr;
  }
  // Installed after every folder was added, so a failure above leaves Ctrl+C as it was.
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  return watch;
}

}  // namespace lumen
