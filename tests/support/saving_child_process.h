// The saving child of the crash test (support/save_under_kill.h) as its killer sees it: a process
// that reports on a pipe, killed without warning. saving_child_process_posix.cpp sends it SIGKILL,
// saving_child_process_windows.cpp ends it with TerminateProcess.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace lumen_test {

class SavingChild {
 public:
  // Starts `program`, a saving child (support/saving_child.h), to save the versions in the files
  // `versionFiles` to `path`, round and round, and waits for it to say that it starts.
  SavingChild(const std::string& program, const std::string& path,
              const std::vector<std::string>& versionFiles);
  // Kills the child if it still runs: it never outlives its object.
  ~SavingChild();
  SavingChild(const SavingChild&) = delete;
  SavingChild& operator=(const SavingChild&) = delete;

  bool Started() const { return started_; }

  // Waits until the child has finished `count` more saves.
  bool WaitForSaves(int count);

  // Kills the child at once and gives whether it was still running then, as it should be.
  bool Kill();

 private:
  // The child's next report; none ('\0') when it has ended.
  char NextReport();

  struct Process;
  std::unique_ptr<Process> process_;
  bool started_ = false;
};

}  // namespace lumen_test
