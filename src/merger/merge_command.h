// The command-line merger: the five merge steps without a window, for build scripts.
//   quorlin-merge --output OUT.css [--html PAGE.html]... FIRST.css SECOND.css [MORE.css]...
// With --keep-structure the CSS steps run in MergeMode::KeepStructure.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "files/text_code_page.h"

namespace quorlin {

// Exit statuses of the command.
inline constexpr int kMergeSucceeded = 0;
inline constexpr int kMergeFailed = 1;
inline constexpr int kUsageError = 2;

// What becomes of a command's merge data when it ends: freed, or left to the system, which takes
// back a whole ending process's memory at once (freeing it piece by piece only delays the exit).
// A program's own run, once per process, leaves it.
enum class DataAtEnd { Freed, LeftToProcessEnd };

// Runs the command with `arguments` (without the program's name) through RunMergeSteps. Relative
// paths are taken from `currentFolder`; every path is otherwise used as given. The progress log
// goes to `out`, one line per log line and nothing else; usage errors and running out of memory
// go to `err`. Gives kMergeSucceeded, kMergeFailed when a step failed, a page could not be saved
// (the log tells why) or memory ran out, or kUsageError. A page that is not UTF-8 is read as text
// in `htmlCodePage` where one is given (the system's code page on Windows), as bytes otherwise.
// `atEnd` says what becomes of the merge data.
int RunMergeCommand(const std::vector<std::string>& arguments, std::string_view currentFolder,
                    std::ostream& out, std::ostream& err,
                    const lumen::TextCodePage* htmlCodePage = nullptr,
                    DataAtEnd atEnd = DataAtEnd::Freed);

}  // namespace quorlin
