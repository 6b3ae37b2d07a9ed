// Failing file steps for tests of the merger's saves: the Nth reach of a step fails, once or
// with every step after it, for N = 1, 2, ... until a save runs through untouched; and a limit
// on file sizes that stands in for a full disk.
#pragma once

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include <functional>
#include <memory>
#include <string>

#include "cssmerge/file_system.h"

namespace quorlin::testing {

// Fails the `nth` reach of `step`; with `fromThenOn`, every later step of any kind fails too,
// as when the disk goes away.
class FaultInjector {
 public:
  FaultInjector(FileStep step, int nth, bool fromThenOn)
      : state_(std::make_shared<State>(State{step, nth, fromThenOn})) {}

  FileFaultHook Hook() const {
    return [state = state_](FileStep reached) {
      if (state->struck && state->fromThenOn)
        return true;
      if (reached != state->step || ++state->seen != state->nth)
        return false;
      state->struck = true;
      return true;
    };
  }
  bool Struck() const { return state_->struck; }

 private:
  struct State {
    FileStep step;
    int nth;
    bool fromThenOn;
    int seen = 0;
    bool struck = false;
  };
  std::shared_ptr<State> state_;
};

// One save under a planned fault: the set-up runs without faults, the save under them.
struct Attempt {
  std::function<void()> prepare;
  std::function<void()> save;
  std::function<void(bool struck)> check;
};

// Runs the attempt with the Nth reach of `step` failing, for N = 1, 2, ..., until an attempt
// reaches fewer than N such steps and so runs untouched. Gives the number of attempts.
inline int SweepFaults(FileStep step, bool fromThenOn, const Attempt& attempt) {
  constexpr int kLimit = 100;
  for (int nth = 1; nth < kLimit; ++nth) {
    SCOPED_TRACE("fault at reach " + std::to_string(nth) + " of the step");
    attempt.prepare();
    if (::testing::Test::HasFatalFailure())
      return nth;
    const FaultInjector injector(step, nth, fromThenOn);
    SetFileFaultHook(injector.Hook());
    attempt.save();
    SetFileFaultHook({});
    attempt.check(injector.Struck());
    if (!injector.Struck())
      return nth;
  }
  ADD_FAILURE() << "the save never ran through";
  return kLimit;
}

inline const char* StepName(FileStep step) {
  switch (step) {
    case FileStep::Create:
      return "Create";
    case FileStep::Write:
      return "Write";
    case FileStep::Sync:
      return "Sync";
    case FileStep::Close:
      return "Close";
    case FileStep::Rename:
      return "Rename";
  }
  return "Unknown";
}

// Windows has no file size limit that could stand in for a full disk.
#ifndef _WIN32
// Lets no file grow beyond `bytes`, as a full disk or a used-up quota would: a write that
// crosses the limit is cut short and the next one fails.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &old_), 0);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  }
  ~ScopedFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }
  ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
  ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t oldHandler_ = SIG_DFL;
};
#endif

}  // namespace quorlin::testing
