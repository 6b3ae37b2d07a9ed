#include "file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <random>
#include <utility>

namespace velmora {
namespace {

// Keeps the temporary file's name within the file system's name limit for any target name.
constexpr std::size_t kTempNameStem = 64;

FileFaultHook& FaultHook() {
  static FileFaultHook hook;
  return hook;
}

bool Injected(FileStep step) {
  const FileFaultHook& hook = FaultHook();
  return hook && hook(step);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

// Follows a chain of symbolic links so that a save replaces the file, not the link.
std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return current;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096), '\0');
    const ssize_t n = readlink(current.c_str(), target.data(), target.size());
    if (n < 0)
      return current;
    target.resize(static_cast<std::size_t>(n));
    if (target.empty())
      return current;
    if (target.front() != '/')
      target = FolderOf(current) + "/" + target;
    current = std::move(target);
  }
  return current;
}

bool WriteAll(int fd, std::string_view bytes) {
  // Several bounded writes, so that a fault can strike in the middle of a large file.
  constexpr std::size_t kChunk = 1 << 20;
  while (!bytes.empty()) {
    if (Injected(FileStep::Write))
      return false;
    const ssize_t n = write(fd, bytes.data(), std::min(bytes.size(), kChunk));
    if (n < 0 && errno == EINTR)
      continue;
    // A write that takes nothing would otherwise be retried for ever.
    if (n <= 0)
      return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Creates the temporary file for the new version of `name` in `folder` and gives its descriptor,
// or -1. Its name is hidden, made of at most the first kTempNameStem bytes of the name, so that it
// stays within any file system's name limit, and six random letters. O_EXCL, so that no file or
// link already under that name is ever opened. The kernel takes the umask from `mode`, so that
// the file never allows more than `mode` does, without the process-wide umask being changed.
int CreateTemporaryFile(const std::string& folder, const std::string& name, mode_t mode,
                        std::string& temp) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random(std::random_device{}());
  const std::string stem = folder + "/." + name.substr(0, kTempNameStem) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = stem;
    for (int i = 0; i < 6; ++i)
      candidate += kLetters[random() % (sizeof kLetters - 1)];
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) {
      temp = std::move(candidate);
      return fd;
    }
    if (errno != EEXIST)
      return -1;
  }
  return -1;
}

// Closes the descriptor on every path, also when a buffer allocation throws.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0)
      close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

ReadOutcome ReadWholeFile(const std::string& path, std::string& content) {
  // Non-blocking open, so that a named pipe cannot hang the program before it is refused.
  const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0)
    return ReadOutcome::OpenFailed;
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    return ReadOutcome::OpenFailed;
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    if (Injected(FileStep::Read))
      return ReadOutcome::ReadFailed;
    const ssize_t n = read(fd.get(), buffer, sizeof buffer);
    if (n == 0)
      break;
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return ReadOutcome::ReadFailed;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  content = std::move(bytes);
  return ReadOutcome::Read;
}

SaveOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string target = ResolveLinks(path);
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (!exists && errno != ENOENT)
    return SaveOutcome::OpenFailed;
  if (exists && (!S_ISREG(st.st_mode) || access(target.c_str(), W_OK) != 0)) {
    return SaveOutcome::OpenFailed;
  }
  const std::string folder = FolderOf(target);
  const std::size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty())
    return SaveOutcome::OpenFailed;
  if (Injected(FileStep::Create))
    return SaveOutcome::OpenFailed;
  // A new file gets what the umask leaves of 0666; a replaced one keeps its own permissions.
  std::string temp;
  const int fd = CreateTemporaryFile(folder, name, exists ? (st.st_mode & 0777) : 0666, temp);
  if (fd < 0)
    return SaveOutcome::OpenFailed;

  bool ok = (!exists || fchmod(fd, st.st_mode & 07777) == 0) && WriteAll(fd, bytes);
  ok = ok && !Injected(FileStep::Sync) && fsync(fd) == 0;
  const bool closeFails = ok && Injected(FileStep::Close);
  if (close(fd) != 0 || closeFails)
    ok = false;
  ok = ok && !Injected(FileStep::Rename) && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return SaveOutcome::WriteFailed;
  }
  // Make the rename itself durable; the file is already whole, so a failure here changes nothing.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return SaveOutcome::Saved;
}

PathKind KindOfPath(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return PathKind::Missing;
  if (S_ISDIR(st.st_mode))
    return PathKind::Folder;
  if (S_ISREG(st.st_mode))
    return PathKind::File;
  return PathKind::Other;
}

bool CreateOneFolder(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0;
}

void SetFileFaultHook(FileFaultHook hook) {
  FaultHook() = std::move(hook);
}

}  // namespace velmora
