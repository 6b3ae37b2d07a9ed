// Removing a file, which the save of a merged file and its source map needs to take a new map
// back when the output cannot follow it. Beside the file layer (file_system.h) until that layer
// offers it: file_removal_posix.cpp and file_removal_windows.cpp.
#pragma once

#include <string>

namespace quorlin {

// Removes the file at `path` (a symbolic link itself, not what it points to); true when it is
// gone afterwards.
bool RemoveFile(const std::string& path);

}  // namespace quorlin
