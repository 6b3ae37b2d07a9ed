#include "support/file_size_limit.h"

#include <gtest/gtest.h>

namespace lumen_test {

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes) {
  EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &old_), 0);
  // Without this the write that crosses the limit would end the process.
  oldHandler_ = signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_;
  limit.rlim_cur = bytes;
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
  setrlimit(RLIMIT_FSIZE, &old_);
  signal(SIGXFSZ, oldHandler_);
}

}  // namespace lumen_test
