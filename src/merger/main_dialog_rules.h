// What Quorlin's main dialog decides the same way in every front-end: which files its two lists
// take, the choosers' filters, the order in which selected entries go, and when closing asks
// first. Paths are UTF-8 bytes, compared as bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin {

enum class FileListKind { Css, Html };

// A file chooser's filter: what the user reads, and the patterns, which match file names without
// regard to letter case ("*.css;" offers every name that ends in .css, and no other).
struct FileFilter {
  std::string_view description;
  std::string_view pattern;
};

// The open-file chooser of each list: "CSS File (*.css)" with "*.css;", "HTML File (*.html)" with
// "*.HTML;" (so .htm files are not offered).
FileFilter OpenFileFilter(FileListKind kind);

// The save-file chooser of the output file: its title, its filter (the CSS one) and the
// extension that a name typed without one gets. It asks before an existing file is chosen.
inline constexpr std::string_view kOutputChooserTitle = "Set output CSS File";
inline constexpr std::string_view kOutputDefaultExtension = "css";

// True when a list that holds `entries` takes `path`, chosen or dropped, at its end. An empty
// path (a cancelled chooser) is never taken. The CSS list takes a file once: a path with the same
// bytes as an entry is refused without a word, while another letter case is another entry. The
// HTML list takes a path any number of times, and each copy is rewritten.
bool ListTakesPath(FileListKind kind, const std::vector<std::string>& entries,
                   std::string_view path);

// True when a file dropped from a file manager is offered to the list: an existing regular file
// (links followed) whose name ends in ".css", or ".html" for the HTML list, in any letter case.
// What is offered then goes through ListTakesPath as a chosen file does.
bool IsDroppableFile(FileListKind kind, const std::string& path);

// The selected rows in the order in which they are deleted: highest first, each once, so that
// the rows still to delete keep their numbers.
std::vector<int> RemovalOrder(std::vector<int> selectedRows);

// The title of every message box.
inline constexpr std::string_view kMessageTitle = "Quorlin";

// Exit, Escape and the close box ask this, with Yes and No, while a list holds an entry; the
// dialog closes on Yes alone. An empty output box alone is no reason to ask.
inline constexpr std::string_view kExitQuestion = "Exit the program?";
constexpr bool ExitAsks(std::size_t cssEntries, std::size_t htmlEntries) {
  return cssEntries > 0 || htmlEntries > 0;
}

}  // namespace quorlin
