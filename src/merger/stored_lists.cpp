/*
 * Moves the file lists, the output path and the option boxes between a StoredLists and a store of
 * named values. A list is a count plus entries numbered from 1, and CountName and EntryName build
 * the names for both directions, so that loading finds what saving wrote.
 */
#include "merger/stored_lists.h"

#include <algorithm>

#include "cssmerge/file_paths.h"

namespace quorlin {
namespace {

std::vector<std::string> LoadList(SettingsStore& store, FileListKind kind, std::size_t valueCount) {
  const std::int64_t stored = store.ReadNumber(CountName(kind)).value_or(0);
  // The sign is tested before the cast: -1 made unsigned would be huge and be cut to valueCount
  // instead of 0. With 12 values in the store, a count of 5000 gives 12 reads.
  const std::size_t count =
      stored <= 0 ? 0 : std::min(static_cast<std::size_t>(stored), valueCount);
  std::vector<std::string> entries;
  entries.reserve(count);
  for (std::size_t number = 1; number <= count; ++number)
    entries.push_back(store.ReadText(EntryName(kind, number)));
  return entries;
}

void SaveList(SettingsStore& store, FileListKind kind, const std::vector<std::string>& entries) {
  store.WriteNumber(CountName(kind), static_cast<std::uint32_t>(entries.size()));
  for (std::size_t i = 0; i < entries.size(); ++i)
    store.WriteText(EntryName(kind, i + 1), entries[i]);
}

}  // namespace

std::string_view CountName(FileListKind kind) {
  return kind == FileListKind::Css ? kCssCountName : kHtmlCountName;
}

std::string EntryName(FileListKind kind, std::size_t number) {
  return (kind == FileListKind::Css ? "CSS" : "HTML") + std::to_string(number);
}

StoredLists LoadStoredLists(SettingsStore& store) {
  // This also counts the output and option values, so it is an upper bound for a list, not its
  // exact length.
  const std::size_t valueCount = store.ValueCount();
  StoredLists lists;
  lists.cssFiles = LoadList(store, FileListKind::Css, valueCount);
  lists.outputPath = store.ReadText(kOutputName);
  // An empty optional never equals 1, so a missing value needs no test of its own.
  lists.keepStructure = store.ReadNumber(kKeepStructureName) == 1;
  lists.sourceMap = store.ReadNumber(kSourceMapName) == 1;
  lists.hashName = store.ReadNumber(kHashNameName) == 1;
  lists.reportDrops = store.ReadNumber(kReportDropsName) == 1;
  lists.htmlFiles = LoadList(store, FileListKind::Html, valueCount);
  return lists;
}

void SaveStoredLists(SettingsStore& store, const StoredLists& lists) {
  SaveList(store, FileListKind::Css, lists.cssFiles);
  store.WriteText(kOutputName, Trim(lists.outputPath));
  store.WriteNumber(kKeepStructureName, lists.keepStructure ? 1 : 0);
  store.WriteNumber(kSourceMapName, lists.sourceMap ? 1 : 0);
  store.WriteNumber(kHashNameName, lists.hashName ? 1 : 0);
  store.WriteNumber(kReportDropsName, lists.reportDrops ? 1 : 0);
  SaveList(store, FileListKind::Html, lists.htmlFiles);
}

}  // namespace quorlin
