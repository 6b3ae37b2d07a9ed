// quorlin-merge: merges CSS files and rewrites the pages' links without a window.
#include <iostream>
#include <string>
#include <vector>

#include "cssmerge/file_system.h"
#include "merger/merge_command.h"

int main(int argc, char* argv[]) {
  // Full buffering: the log is written once at the end, or when the buffer fills.
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const int status =
      quorlin::RunMergeCommand(arguments, quorlin::CurrentFolder(), std::cout, std::cerr);
  if (!std::cout.flush()) {
    std::cerr << "quorlin-merge: cannot write to standard output\n";
    return status == quorlin::kUsageError ? status : quorlin::kMergeFailed;
  }
  return status;
}
