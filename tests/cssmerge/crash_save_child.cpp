// The child of the crash test:
//   cssmerge_crash_save_child TARGET VERSION_FILE...
// saves the versions' contents to TARGET as the merged CSS file is saved, piece by piece through
// the program's atomic save, one after another and round again, until it is killed. On standard
// output it reports "r" when it starts saving and "s" after each save, so that its killer knows
// where it is.
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "cssmerge/file_paths.h"
#include "cssmerge/file_system.h"

int main(int argc, char** argv) {
  if (argc < 3)
    return 2;
  const std::string target = argv[1];
  std::vector<std::string> versions;
  for (int i = 2; i < argc; ++i) {
    if (quorlin::ReadWholeFile(argv[i], versions.emplace_back()) != quorlin::ReadOutcome::Read)
      return 2;
  }
  if (write(STDOUT_FILENO, "r", 1) != 1)
    return 1;
  for (std::size_t i = 0;; ++i) {
    const std::string_view text = versions[i % versions.size()];
    const bool saved = quorlin::SaveWholeFile(target, [text](quorlin::FileReplacement& writer) {
      // Pieces of the size of small style objects, as the merged file is written.
      for (std::size_t at = 0; at < text.size(); at += 64)
        writer.Write(text.substr(at, 64));
    });
    if (!saved || write(STDOUT_FILENO, "s", 1) != 1)
      return 1;
  }
}
