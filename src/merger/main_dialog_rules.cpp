/*
 * Decides on paths and row numbers without keeping any state; only IsDroppableFile asks the file
 * system. A chosen path goes through ListTakesPath alone, a dropped one through IsDroppableFile
 * first.
 */
#include "merger/main_dialog_rules.h"

#include <algorithm>
#include <functional>

#include "cssmerge/file_paths.h"
#include "files/file_system.h"

namespace quorlin {

FileFilter OpenFileFilter(FileListKind kind) {
  if (kind == FileListKind::Css)
    return {"CSS File (*.css)", "*.css;"};
  return {"HTML File (*.html)", "*.HTML;"};
}

bool ListTakesPath(FileListKind kind, const std::vector<std::string>& entries,
                   std::string_view path) {
  if (path.empty())
    return false;
  if (kind == FileListKind::Html)
    return true;
  return std::find(entries.begin(), entries.end(), path) == entries.end();
}

bool IsDroppableFile(FileListKind kind, const std::string& path) {
  const std::string_view suffix = kind == FileListKind::Css ? ".css" : ".html";
  // The length test must come first: for a shorter path the subtraction would wrap around and
  // substr would throw. The file system is asked last, only about names that fit.
  return path.size() >= suffix.size() &&
         EqualIgnoringCase(std::string_view(path).substr(path.size() - suffix.size()), suffix) &&
         lumen::KindOfPath(path) == lumen::PathKind::File;
}

std::vector<int> RemovalOrder(std::vector<int> selectedRows) {
  std::sort(selectedRows.begin(), selectedRows.end(), std::greater<int>());
  // unique removes only neighbours and so relies on the sort: 2, 5, 2 becomes 5, 2, 2 and then 5,
  // 2.
  selectedRows.erase(std::unique(selectedRows.begin(), selectedRows.end()), selectedRows.end());
  return selectedRows;
}

}  // namespace quorlin
