#include "file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <utility>

namespace quorlin {
namespace {

// Pieces are gathered up to this size before they are written; larger pieces go out directly.
constexpr std::size_t kWriteBuffer = std::size_t{1} << 18;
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

std::size_t& ReadRoomLimit() {
  static std::size_t limit = 0;
  return limit;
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

// The bytes a file is read into: a string, or a buffer that is not zero-filled first.
std::string WithRoom(std::size_t room, const std::string*) {
  return std::string(room, '\0');
}
ByteBuffer WithRoom(std::size_t room, const ByteBuffer*) {
  return ByteBuffer(room);
}
std::size_t RoomOf(const std::string& bytes) {
  return bytes.size();
}
std::size_t RoomOf(const ByteBuffer& bytes) {
  return bytes.capacity();
}
void Grow(std::string& bytes) {
  bytes.resize(bytes.size() * 2);
}
void Grow(ByteBuffer& bytes) {
  ByteBuffer larger(bytes.capacity() * 2);
  std::memcpy(larger.data(), bytes.data(), bytes.capacity());
  bytes = std::move(larger);
}
void SetLength(std::string& bytes, std::size_t length) {
  bytes.resize(length);
}
void SetLength(ByteBuffer& bytes, std::size_t length) {
  bytes.SetSize(length);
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

template <typename Bytes>
ReadOutcome ReadWholeFileInto(const std::string& path, Bytes& content) {
  // Non-blocking open, so that a named pipe cannot hang the program before it is refused.
  const FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0)
    return ReadOutcome::OpenFailed;
  struct stat st;
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
    return ReadOutcome::OpenFailed;
  // Read straight into the result. One byte beyond the expected size lets the end of the file
  // show without growing; a file that grows meanwhile is still read whole.
  const std::size_t room = static_cast<std::size_t>(st.st_size) + 1;
  if (ReadRoomLimit() != 0 && room > ReadRoomLimit())
    throw std::bad_alloc();
  Bytes bytes = WithRoom(room, &content);
  std::size_t filled = 0;
  for (;;) {
    if (filled == RoomOf(bytes))
      Grow(bytes);
    if (Injected(FileStep::Read))
      return ReadOutcome::ReadFailed;
    const ssize_t n = read(fd.get(), bytes.data() + filled, RoomOf(bytes) - filled);
    if (n == 0)
      break;
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return ReadOutcome::ReadFailed;
    }
    filled += static_cast<std::size_t>(n);
  }
  SetLength(bytes, filled);
  content = std::move(bytes);
  return ReadOutcome::Read;
}

}  // namespace

ByteBuffer::ByteBuffer(std::size_t capacity)
    : data_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::move(other.data_)),
      capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  data_ = std::move(other.data_);
  capacity_ = std::exchange(other.capacity_, 0);
  size_ = std::exchange(other.size_, 0);
  return *this;
}

ReadOutcome ReadWholeFile(const std::string& path, std::string& content) {
  return ReadWholeFileInto(path, content);
}

ReadOutcome ReadWholeFile(const std::string& path, ByteBuffer& content) {
  return ReadWholeFileInto(path, content);
}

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
  // A new file gets what the umask leaves of 0666; a replaced one keeps its own permissions.
  fd_ = CreateTemporaryFile(folder_, name, exists ? (st.st_mode & 0777) : 0666, temp_);
  if (fd_ >= 0 && exists && fchmod(fd_, st.st_mode & 07777) != 0)
    failed_ = true;
}

FileReplacement::~FileReplacement() {
  if (!committed_)
    Discard();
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

bool FileReplacement::Flush() {
  if (!buffer_.empty() && !failed_ && !WriteAll(fd_, buffer_))
    failed_ = true;
  buffer_.clear();
  return !failed_;
}

void FileReplacement::Write(std::string_view bytes) {
  bytesWritten_ += bytes.size();
  if (fd_ < 0 || failed_)
    return;
  if (buffer_.size() + bytes.size() <= kWriteBuffer) {
    if (buffer_.capacity() < kWriteBuffer)
      buffer_.reserve(kWriteBuffer);
    buffer_.append(bytes);
    return;
  }
  if (Flush() && !WriteAll(fd_, bytes))
    failed_ = true;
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

SaveOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
  FileReplacement file(path);
  file.Write(bytes);
  return file.Commit();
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

void SetFileFaultHook(FileFaultHook hook) {
  FaultHook() = std::move(hook);
}

void SetReadRoomLimit(std::size_t bytes) {
  ReadRoomLimit() = bytes;
}

}  // namespace quorlin
