/*
 * Unlinks the name; one already missing (ENOENT) counts as removed.
 */
#include <errno.h>
#include <unistd.h>

#include "cssmerge/file_removal.h"

namespace quorlin {

bool RemoveFile(const std::string& path) {
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace quorlin
