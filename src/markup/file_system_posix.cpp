#include "file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

namespace velmora {
namespace {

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

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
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
  const mode_t mode = exists ? (st.st_mode & 07777) : NewFileMode();

  const std::string folder = FolderOf(target);
  const std::size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty())
    return SaveOutcome::OpenFailed;
  // Only a prefix of a long name, so that the temporary name stays within the name length limit.
  std::string temp = folder + "/." + name.substr(0, 200) + ".XXXXXX";
  if (Injected(FileStep::Create))
    return SaveOutcome::OpenFailed;
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0)
    return SaveOutcome::OpenFailed;

  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes);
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
