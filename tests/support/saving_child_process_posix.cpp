/*
 * Runs the child with a pipe as its standard output and follows it by reading one byte per report.
 * The constructor takes the first byte, WaitForSaves the later ones, and Kill ends the process and
 * collects its status. A pid of -1 marks that there is no child left to kill.
 */
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/saving_child_process.h"

namespace lumen_test {

struct SavingChild::Process {
  pid_t pid = -1;
  // The read end of the pipe that is the child's standard output.
  int reports = -1;
};

SavingChild::SavingChild(const std::string& program, const std::string& path,
                         const std::vector<std::string>& versionFiles)
    : process_(std::make_unique<Process>()) {
  std::vector<char*> arguments{const_cast<char*>(program.c_str()), const_cast<char*>(path.c_str())};
  for (const std::string& file : versionFiles)
    arguments.push_back(const_cast<char*>(file.c_str()));
  arguments.push_back(nullptr);
  int ready[2];
  if (pipe(ready) != 0)
    return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, ready[0]);
  if (posix_spawn(&process_->pid, program.c_str(), &actions, nullptr, arguments.data(), environ) !=
      0)
    process_->pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  // The child must hold the only write end: with this one open, NextReport would wait forever
  // after the child's death instead of seeing the end of the pipe.
  close(ready[1]);
  process_->reports = ready[0];
  started_ = process_->pid > 0 && NextReport() == 'r';
}

SavingChild::~SavingChild() {
  if (process_->pid > 0)
    Kill();
  if (process_->reports >= 0)
    close(process_->reports);
}

bool SavingChild::WaitForSaves(int count) {
  for (int i = 0; i < count; ++i) {
    if (NextReport() != 's')
      return false;
  }
  return true;
}

bool SavingChild::Kill() {
  kill(process_->pid, SIGKILL);
  int status = 0;
  // Collects the ended process and tells a death by SIGKILL from an exit of the child's own.
  waitpid(process_->pid, &status, 0);
  // Keeps the destructor from killing a second time.
  process_->pid = -1;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

char SavingChild::NextReport() {
  char byte = 0;
  return read(process_->reports, &byte, 1) == 1 ? byte : '\0';
}

}  // namespace lumen_test
