// The command-line merger: the five merge steps without a window, for build scripts.
//   quorlin-merge --output OUT.css [--html PAGE.html]... FIRST.css SECOND.css [MORE.css]...
// With --keep-structure the CSS steps run in MergeMode::KeepStructure.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin {

// Exit statuses of the command.
inline constexpr int kMergeSucceeded = 0;
inline constexpr int kMergeFailed = 1;
inline constexpr int kUsageError = 2;

// Runs the command with `arguments` (without the program's name). Relative paths are taken from
// `currentFolder`. The progress log goes to `out`, one line per log line and nothing else; usage
// errors go to `err`. Gives kMergeSucceeded, kMergeFailed when a step failed or a page could not
// be saved (the log tells why), or kUsageError.
int RunMergeCommand(const std::vector<std::string>& arguments, std::string_view currentFolder,
                    std::ostream& out, std::ostream& err);

}  // namespace quorlin
