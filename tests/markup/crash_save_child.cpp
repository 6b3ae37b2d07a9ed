// The child of the crash test:
//   markup_crash_save_child TARGET VERSION_FILE...
// saves the versions' contents to TARGET through the program's atomic save, one after another
// and round again, until it is killed. On standard output it reports "r" when it starts saving
// and "s" after each save, so that its killer knows where it is.
#include <unistd.h>

#include <string>
#include <vector>

#include "markup/file_system.h"

int main(int argc, char** argv) {
  if (argc < 3)
    return 2;
  const std::string target = argv[1];
  std::vector<std::string> versions;
  for (int i = 2; i < argc; ++i) {
    if (velmora::ReadWholeFile(argv[i], versions.emplace_back()) != velmora::ReadOutcome::Read)
      return 2;
  }
  if (write(STDOUT_FILENO, "r", 1) != 1)
    return 1;
  for (std::size_t i = 0;; ++i) {
    if (velmora::ReplaceFileAtomically(target, versions[i % versions.size()]) !=
            velmora::SaveOutcome::Saved ||
        write(STDOUT_FILENO, "s", 1) != 1) {
      return 1;
    }
  }
}
