// Failing file steps for the tests of either program's saves and reads: a hook that fails the Nth
// reach of a step, once or with every step after it, and a sweep that runs a save under such a
// hook for N = 1, 2, ... until the save runs through untouched.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "files/file_system.h"

namespace lumen_test {

using lumen::FileStep;

// Installs a fault hook for one scope and removes it again, also when a check fails.
class ScopedFaultHook {
 public:
  explicit ScopedFaultHook(lumen::FileFaultHook hook) { lumen::SetFileFaultHook(std::move(hook)); }
  ~ScopedFaultHook() { lumen::SetFileFaultHook({}); }
  ScopedFaultHook(const ScopedFaultHook&) = delete;
  ScopedFaultHook& operator=(const ScopedFaultHook&) = delete;
};

// A hook that fails the `nth` reach of `step` (from 1).
inline lumen::FileFaultHook FailStep(FileStep step, int nth = 1) {
  auto seen = std::make_shared<int>(0);
  return [step, nth, seen](FileStep reached) { return reached == step && ++*seen == nth; };
}

// Fails the `nth` reach of `step`; with `fromThenOn`, every later step of any kind fails too,
// as when the disk goes away.
class FaultInjector {
 public:
  FaultInjector(FileStep step, int nth, bool fromThenOn)
      : state_(std::make_shared<State>(State{step, nth, fromThenOn})) {}

  lumen::FileFaultHook Hook() const {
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
    {
      const ScopedFaultHook hook(injector.Hook());
      attempt.save();
    }
    attempt.check(injector.Struck());
    if (!injector.Struck())
      return nth;
  }
  ADD_FAILURE() << "the save never ran through";
  return kLimit;
}

// The step's name, for the names of table rows.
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
    case FileStep::Open:
      return "Open";
    case FileStep::Read:
      return "Read";
  }
  return "Unknown";
}

}  // namespace lumen_test
