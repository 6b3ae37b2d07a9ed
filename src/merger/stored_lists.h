// Quorlin's lists and output path as the per-user settings store keeps them from one start to
// the next, in values named the same on every system: "CSS Count" (a number) with "CSS1",
// "CSS2", ... (texts), "Output" (a text), "Keep CSS Structure", "Write Source Map", "Hash Output
// Name" and "Report Drops" (numbers), "HTML Count" with "HTML1", "HTML2", .... Texts are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "merger/main_dialog_rules.h"

namespace quorlin {

inline constexpr std::string_view kCssCountName = "CSS Count";
inline constexpr std::string_view kOutputName = "Output";
inline constexpr std::string_view kKeepStructureName = "Keep CSS Structure";
inline constexpr std::string_view kSourceMapName = "Write Source Map";
inline constexpr std::string_view kHashNameName = "Hash Output Name";
inline constexpr std::string_view kReportDropsName = "Report Drops";
inline constexpr std::string_view kHtmlCountName = "HTML Count";

// The name of a list's count, and of its entry `number` (from 1): "CSS3", "HTML1".
std::string_view CountName(FileListKind kind);
std::string EntryName(FileListKind kind, std::size_t number);

// A per-user settings store, one value per name; each front-end has one over its system's store.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // How many values the store holds, whatever their names.
  virtual std::size_t ValueCount() = 0;
  // The value as a whole number; none when it is missing or holds no number.
  virtual std::optional<std::int64_t> ReadNumber(std::string_view name) = 0;
  // The value as a text; empty when it is missing or holds no text.
  virtual std::string ReadText(std::string_view name) = 0;
  virtual void WriteNumber(std::string_view name, std::uint32_t number) = 0;
  virtual void WriteText(std::string_view name, std::string_view text) = 0;
};

// The lists top to bottom, the output box's text and the check boxes of the merge's options.
struct StoredLists {
  std::vector<std::string> cssFiles;
  std::string outputPath;
  std::vector<std::string> htmlFiles;
  bool keepStructure = false;
  // Step 3 writes OUTPUT.map (OutputOptions::sourceMap).
  bool sourceMap = false;
  // Step 3 names the output by its hash (OutputOptions::hashName).
  bool hashName = false;
  // The run reports its drops, which the window saves as OUTPUT.drops.txt.
  bool reportDrops = false;
};

// Reads what the store holds, whatever state it is in. A count that is missing, no number or
// below 0 reads as 0; one beyond the number of values in the store comes from a damaged store and
// is cut there, as each entry has a value of its own, so that it never fills a list with
// millions of blanks. An entry within the count that is missing or holds no text is an empty
// one. A check box is on only for the number 1; a missing value, another number or a text
// reads as off, the default. The entries come in the store's order: the front-end puts them
// into its list with the list's sorting add (ascending without regard to letter case, in the
// system's collation), so that after a start the lists, and so the merge order, are sorted.
StoredLists LoadStoredLists(SettingsStore& store);

// Writes the counts, the entries numbered from 1 in list order, the output text without its
// leading and trailing white space, and each check box as 1 or 0. Numbered values beyond a count
// stay in the store, ignored.
void SaveStoredLists(SettingsStore& store, const StoredLists& lists);

}  // namespace quorlin
