// A write() that takes no bytes, as a broken device or file system may give, must fail the save
// rather than be retried for ever. This program stands in for the system's write() to show it.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace {

// While above zero, writes to files (not to the standard streams) take nothing, this many times.
std::atomic<int> emptyWritesLeft{0};
std::atomic<int> emptyWrites{0};

}  // namespace

extern "C" ssize_t write(int fd, const void* buffer, size_t count) {
  if (fd > STDERR_FILENO && count > 0 && emptyWritesLeft > 0) {
    --emptyWritesLeft;
    ++emptyWrites;
    return 0;
  }
  return syscall(SYS_write, fd, buffer, count);
}

namespace lumen {
namespace {

using lumen_test::ReadBytes;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

TEST(ReplaceFileAtomically, AWriteThatTakesNothingFailsTheSave) {
  TempFolder folder;
  WriteBytes(folder / "color.xml", "old");
  emptyWrites = 0;
  // Enough to show a retry loop, few enough that one ends.
  emptyWritesLeft = 1000;
  const SaveOutcome outcome = ReplaceFileAtomically(folder / "color.xml", "new bytes");
  emptyWritesLeft = 0;
  EXPECT_EQ(outcome, SaveOutcome::WriteFailed);
  EXPECT_EQ(emptyWrites, 1) << "the save retried a write that took nothing";
  EXPECT_EQ(ReadBytes(folder / "color.xml"), "old");
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"color.xml"});
}

}  // namespace
}  // namespace lumen
