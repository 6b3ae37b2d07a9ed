/*
 * Loads all versions into memory before it reports the start, so that the endless loop after it
 * spends its time on saving and reporting.
 */
#include "support/saving_child.h"

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "support/file_bytes.h"

namespace lumen_test {

int RunSavingChild(int argc, char** argv, const SaveFunction& save) {
  if (argc < 3)
    return 2;
  const std::string target = argv[1];
  std::vector<std::string> versions;
  for (int i = 2; i < argc; ++i) {
    if (!std::filesystem::is_regular_file(argv[i]))
      return 2;
    versions.push_back(ReadBytes(argv[i]));
  }
  if (write(STDOUT_FILENO, "r", 1) != 1)
    return 1;
  for (std::size_t i = 0;; ++i) {
    // Three versions are saved as 0, 1, 2, 0 and so on; a failed save sends no "s".
    if (!save(target, versions[i % versions.size()]) || write(STDOUT_FILENO, "s", 1) != 1)
      return 1;
  }
}

}  // namespace lumen_test
