// The file layer on POSIX systems.
#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <cerrno>
#include <random>
#include <utility>

#include "files/file_system.h"
#include "files/input_file.h"

namespace lumen {
namespace {

using detail::Injected;

// Keeps the temporary file's name within the file system's name limit for any target name.
constexpr std::size_t kTempNameStem = 64;

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  if (slash == 0)
    return "/";
  return path.substr(0, slash);
}

// The target of the symbolic link at `path`; false when it is none or cannot be read.
bool ReadLink(const std::string& path, std::size_t sizeHint, std::string& target) {
  // The size that lstat reports may be 0 or too small (some file systems report none, and the
  // link may change meanwhile): a result that fills the buffer may be cut, so read again larger.
  std::size_t size = std::max<std::size_t>(sizeHint + 1, 256);
  for (;;) {
    target.assign(size, '\0');
    const ssize_t n = readlink(path.c_str(), target.data(), target.size());
    if (n < 0)
      return false;
    if (static_cast<std::size_t>(n) < size) {
      target.resize(static_cast<std::size_t>(n));
      return true;
    }
    // No path the system opens is longer than this.
    if (size > (std::size_t{1} << 20))
      return false;
    size *= 2;
  }
}

// Follows a chain of symbolic links so that a save replaces the file, not the link.
std::string ResolveLinks(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
      return current;
    std::string target;
    if (!ReadLink(current, static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)), target) ||
        target.empty()) {
      return current;
    }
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

// Writes the pieces in order with as few gathering writes as the system allows.
bool WriteAllPieces(int fd, std::span<const std::string_view> pieces) {
#ifdef IOV_MAX
  constexpr std::size_t kMaxPieces = IOV_MAX < 1024 ? IOV_MAX : 1024;
#else
  constexpr std::size_t kMaxPieces = 16;
#endif
  // At most this many bytes per call, so that a fault can strike in the middle of a large file.
  constexpr std::size_t kMaxBytes = std::size_t{1} << 22;
  iovec vectors[kMaxPieces];
  std::size_t next = 0;
  std::string_view current = pieces.empty() ? std::string_view() : pieces[0];
  for (;;) {
    std::size_t count = 0;
    std::size_t bytes = 0;
    std::size_t at = next;
    std::string_view head = current;
    while (count < kMaxPieces && bytes < kMaxBytes && at < pieces.size()) {
      const std::size_t take = std::min(head.size(), kMaxBytes - bytes);
      if (take != 0) {
        vectors[count].iov_base = const_cast<char*>(head.data());
        vectors[count].iov_len = take;
        ++count;
        bytes += take;
      }
      if (take < head.size())
        break;
      if (++at < pieces.size())
        head = pieces[at];
    }
    if (count == 0)
      return true;
    if (Injected(FileStep::Write))
      return false;
    const ssize_t n = writev(fd, vectors, static_cast<int>(count));
    if (n < 0 && errno == EINTR)
      continue;
    // A write that takes nothing would otherwise be retried for ever.
    if (n <= 0)
      return false;
    // Skip what was written: whole pieces, then the front of the next one.
    auto left = static_cast<std::size_t>(n);
    while (next < pieces.size() && left >= current.size()) {
      left -= current.size();
      if (++next < pieces.size())
        current = pieces[next];
    }
    current.remove_prefix(left);
  }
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

// Gives the new version the extended attributes of the file it replaces (access lists, labels,
// the user's own), as far as the process may set them.
void CopyExtendedAttributes([[maybe_unused]] const std::string& from, [[maybe_unused]] int to) {
#ifdef __linux__
  std::string names(1024, '\0');
  ssize_t length;
  while ((length = listxattr(from.c_str(), names.data(), names.size())) < 0) {
    if (errno != ERANGE || names.size() >= (std::size_t{1} << 20))
      return;
    names.resize(names.size() * 4);
  }
  std::string value;
  for (std::size_t at = 0; at < static_cast<std::size_t>(length);) {
    const char* name = names.data() + at;
    at += std::char_traits<char>::length(name) + 1;
    const ssize_t size = getxattr(from.c_str(), name, nullptr, 0);
    if (size < 0)
      continue;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = getxattr(from.c_str(), name, value.data(), value.size());
    if (got >= 0)
      fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0);
  }
#endif
}

// Gives the new version the owner, group, permissions and extended attributes of the file it
// replaces. The owner changes only where the process may change it (as the superuser), the group
// only to one the process belongs to; the permissions follow, as a change of owner clears the
// set-user-ID bits. False when the permissions cannot be given.
bool TakeOverMetadata(const std::string& target, const struct stat& old, int fd) {
  if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
      fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // A group the process is not in: the new version keeps the saver's group, as a new file would.
  }
  CopyExtendedAttributes(target, fd);
  return fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

namespace detail {

InputFile::~InputFile() {
  if (fd_ >= 0)
    close(fd_);
}

ReadOutcome InputFile::Open(const std::string& path, ReadSharing) {
  // Non-blocking, so that a named pipe cannot hang the program before it is refused.
  fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0)
    return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::OpenFailed;
  struct stat st;
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
    return ReadOutcome::OpenFailed;
  size_ = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
  return ReadOutcome::Read;
}

std::ptrdiff_t InputFile::ReadSome(char* into, std::size_t room) {
  for (;;) {
    const ssize_t n = read(fd_, into, room);
    if (n >= 0 || errno != EINTR)
      return n;
  }
}

}  // namespace detail

FileReplacement::FileReplacement(const std::string& path) : target_(ResolveLinks(path)) {
  struct stat st;
  const bool exists = stat(target_.c_str(), &st) == 0;
  if (!exists && errno != ENOENT)
    return;
  if (exists && (!S_ISREG(st.st_mode) || access(target_.c_str(), W_OK) != 0))
    return;
  folder_ = FolderOf(target_);
  const std::size_t slash = target_.rfind('/');
  const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
  if (name.empty())
    return;
  if (Injected(FileStep::Create))
    return;
  // A new file gets what the umask leaves of 0666; a replaced one keeps what it had.
  fd_ = CreateTemporaryFile(folder_, name, exists ? (st.st_mode & 0777) : 0666, temp_);
  if (fd_ >= 0 && exists && !TakeOverMetadata(target_, st, fd_))
    failed_ = true;
}

bool FileReplacement::HasTemporary() const {
  return fd_ >= 0;
}

bool FileReplacement::WriteToTemporary(std::string_view bytes) {
  return WriteAll(fd_, bytes);
}

bool FileReplacement::WritePiecesToTemporary(std::span<const std::string_view> pieces) {
  return WriteAllPieces(fd_, pieces);
}

void PrefaultMemory(void* data, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + page - 1) & ~(page - 1);
  const std::uintptr_t end = (begin + bytes) & ~(page - 1);
  // Whole 2 MiB stretches may be backed by huge pages: one fault each instead of 512, and on a
  // virtual machine the first touch of each small page from the program costs microseconds.
  constexpr std::uintptr_t kHuge = kHugePageBytes;
  const std::uintptr_t hugeFirst = (begin + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t hugeEnd = (begin + bytes) & ~(kHuge - 1);
#if defined(MADV_HUGEPAGE)
  if (hugeEnd > hugeFirst)
    madvise(reinterpret_cast<void*>(hugeFirst), hugeEnd - hugeFirst, MADV_HUGEPAGE);
#endif
  // Kernels before 5.14 refuse the advice; the pages then fault in as they are written.
  if (end > first)
    madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#else
  static_cast<void>(data);
  static_cast<void>(bytes);
#endif
}

void FileReplacement::Discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    temp_.clear();
  }
}

SaveOutcome FileReplacement::Commit() {
  if (committed_)
    return SaveOutcome::Saved;
  if (fd_ < 0)
    return SaveOutcome::OpenFailed;
  bool ok = Flush();
  ok = ok && !Injected(FileStep::Sync) && fsync(fd_) == 0;
  const bool closeFails = ok && Injected(FileStep::Close);
  if (close(fd_) != 0 || closeFails)
    ok = false;
  fd_ = -1;
  ok = ok && !Injected(FileStep::Rename) && rename(temp_.c_str(), target_.c_str()) == 0;
  if (!ok) {
    Discard();
    return SaveOutcome::WriteFailed;
  }
  temp_.clear();
  committed_ = true;
  // Make the rename itself durable; the file is already whole, so a failure here changes nothing.
  const int dir = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return SaveOutcome::Saved;
}

bool RemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

PathKind KindOfPath(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Other;
  if (S_ISDIR(st.st_mode))
    return PathKind::Folder;
  if (S_ISREG(st.st_mode))
    return PathKind::File;
  return PathKind::Other;
}

bool CreateOneFolder(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0;
}

std::string CurrentFolder() {
  std::string folder(256, '\0');
  while (getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE)
      return {};
    folder.resize(folder.size() * 2);
  }
  folder.resize(folder.find('\0'));
  return folder;
}

}  // namespace lumen
