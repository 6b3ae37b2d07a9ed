// A limit on the size of the files that the process writes, standing in for a full disk.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace lumen_test {

// Lets no file grow beyond `bytes` for as long as it lives, as a full disk or a used-up quota
// would: a write that crosses the limit is cut short and the next one fails.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes);
  ~ScopedFileSizeLimit();
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

}  // namespace lumen_test
