// Failing file steps for any test, with or without a test framework: a hook that fails the Nth
// reach of a step, once or with every step after it.
#pragma once

#include <functional>
#include <memory>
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

}  // namespace lumen_test
