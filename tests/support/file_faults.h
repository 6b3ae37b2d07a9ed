// The sweep of failing file steps for the tests of either program's saves and reads: a save run
// under a hook that fails the Nth reach of a step (support/fault_hook.h), once or with every step
// after it, for N = 1, 2, ... until the save runs through untouched.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/fault_hook.h"

namespace lumen_test {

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
