/*
 * Waits with poll on two descriptors: an inotify instance that watches the folders, and a pipe
 * that the signal handler writes to. WatchFolders opens both, puts the pipe's write end in a
 * global for the handler and only then installs the handler. The watch object owns the descriptors
 * and puts the default signal actions back when it goes. The global holds a single pipe, so the
 * code serves one watch at a time.
 */
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "files/folder_watch.h"

namespace lumen {
namespace {

// The write end of the pipe that a stop signal writes to, so that poll wakes up.
volatile sig_atomic_t stopPipe = -1;

// write may be called inside a signal handler, and errno is put back so that the interrupted code
// does not see it change.
extern "C" void OnStopSignal(int) {
  const int saved = errno;
  if (stopPipe >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(stopPipe, &byte, 1);
  }
  errno = saved;
}

class InotifyWatch : public FolderWatch {
 public:
  InotifyWatch(int notify, int stopRead, int stopWrite)
      : notify_(notify), stopRead_(stopRead), stopWrite_(stopWrite) {}
  ~InotifyWatch() override {
    // The default actions return before the pipe closes, so that a later signal does not write to
    // a closed descriptor.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    stopPipe = -1;
    close(notify_);
    close(stopRead_);
    close(stopWrite_);
  }

  WatchEvent Wait(int milliseconds) override {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      std::array<pollfd, 2> fds{{{stopRead_, POLLIN, 0}, {notify_, POLLIN, 0}}};
      int timeout = -1;
      if (milliseconds >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Not below 0, since poll takes a negative timeout as forever.
        timeout = static_cast<int>(std::max<long long>(0, left.count()));
      }
      const int ready = poll(fds.data(), fds.size(), timeout);
      if (ready < 0) {
        // SA_RESTART does not restart poll; the next round sees the pipe's byte or waits for the
        // time left.
        if (errno == EINTR)
          continue;
        return WatchEvent::Failed;
      }
      if (ready == 0)
        return WatchEvent::Quiet;
      // A stop wins over changes, and its byte stays in the pipe, so later calls report it again.
      if ((fds[0].revents & POLLIN) != 0)
        return WatchEvent::StopRequested;
      if ((fds[1].revents & POLLIN) != 0) {
        // The events say no more than that something changed; the caller looks at the files.
        alignas(inotify_event) char buffer[16384];
        bool any = false;
        // Emptying the non-blocking descriptor turns a burst of events into one Changed.
        while (read(notify_, buffer, sizeof buffer) > 0)
          any = true;
        if (any)
          return WatchEvent::Changed;
        continue;
      }
      return WatchEvent::Failed;
    }
  }

 private:
  int notify_;
  int stopRead_;
  int stopWrite_;
};

}  // namespace

std::unique_ptr<FolderWatch> WatchFolders(const std::vector<std::string>& folders) {
  const int notify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (notify < 0)
    return nullptr;
  for (const std::string& folder : folders) {
    if (inotify_add_watch(notify, folder.c_str(),
                          IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                              IN_MOVED_TO | IN_ATTRIB) < 0) {
      close(notify);
      return nullptr;
    }
  }
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_NONBLOCK | O_CLOEXEC) != 0) {
    close(notify);
    return nullptr;
  }
  stopPipe = pipeEnds[1];
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  return std::make_unique<InotifyWatch>(notify, pipeEnds[0], pipeEnds[1]);
}

}  // namespace lumen
