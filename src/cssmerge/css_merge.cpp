#include "cssmerge/css_merge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "cssmerge/file_paths.h"
#include "cssmerge/reference_rebasing.h"
#include "cssmerge/structured_merge.h"

namespace quorlin {
namespace {

// The position of the first "url(" at or after `pos`. Searching for the rarer "(" first is much
// faster than searching for "u".
std::size_t FindUrl(std::string_view block, std::size_t pos) {
  constexpr std::string_view kUrl = "url(";
  for (std::size_t from = pos + kUrl.size() - 1; from < block.size();) {
    const void* found = std::memchr(block.data() + from, '(', block.size() - from);
    if (found == nullptr)
      break;
    const std::size_t paren =
        static_cast<std::size_t>(static_cast<const char*>(found) - block.data());
    const std::size_t start = paren + 1 - kUrl.size();
    if (block.compare(start, kUrl.size(), kUrl) == 0)
      return start;
    from = paren + 1;
  }
  return std::string_view::npos;
}

// Puts into `rebased` the block with each relative url() reference replaced by the quoted path
// from the output folder to the file it names, and into `edits`, when given, what was replaced.
// False, with `rebased` undefined, when nothing was replaced. `rebased` is the caller's, so that
// its room serves every block.
bool RebaseBlock(std::string_view block, const ReferenceRebaser& rebaser, std::string& rebased,
                 std::vector<TextEdit>* edits) {
  rebased.clear();
  if (edits != nullptr)
    edits->clear();
  std::size_t copied = 0;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t url = FindUrl(block, pos);
    if (url == std::string_view::npos)
      break;
    const std::size_t start = url + 4;
    const std::size_t close = block.find(')', start);
    if (close == std::string_view::npos)
      break;
    const std::string_view reference = block.substr(start, close - start);
    if (rebaser.Rebases(reference)) {
      rebased.append(block.substr(copied, start - copied));
      const std::size_t from = rebased.size();
      rebaser.AppendRebased(reference, rebased);
      if (edits != nullptr)
        edits->push_back({start, close, from, rebased.size()});
      copied = close;
    }
    pos = close + 1;
  }
  if (copied == 0)
    return false;
  rebased.append(block.substr(copied));
  return true;
}

}  // namespace

void RebaseUrls(CssMergeState& state) {
  for (StyleSheet& sheet : state.sheets) {
    const ReferenceRebaser rebaser(sheet.path, state.outputPath);
    if (!rebaser.Needed())
      continue;
    std::string rebased;
    // The source map and the drop report need to know what was replaced; other runs keep nothing.
    const bool keepEdits = state.outputOptions.sourceMap || state.outputOptions.reportDrops;
    std::vector<TextEdit> edits;
    const std::string_view file = sheet.storage ? sheet.storage->FileText() : std::string_view();
    for (StyleObject& object : sheet.objects) {
      if (RebaseBlock(object.block, rebaser, rebased, keepEdits ? &edits : nullptr)) {
        const std::string_view original = object.block;
        object.block = sheet.Keep(rebased);
        if (keepEdits && !file.empty()) {
          sheet.rebasedTexts.push_back(
              {object.block, static_cast<std::size_t>(original.data() - file.data()), edits});
        }
      }
    }
  }
}

namespace {

// Rebases and merges the objects of the sheets as cut at every "}"; gives their number.
std::size_t MergeByKey(CssMergeState& state) {
  RebaseUrls(state);

  std::size_t total = 0;
  for (const StyleSheet& sheet : state.sheets)
    total += sheet.objects.size();
  state.seenKeys.Clear();
  state.seenKeys.Reserve(total);
  state.mergedObjects.clear();
  state.mergedObjects.reserve(total);
  // Keys are hashed a batch ahead of their lookups, and the table's slots for them fetched
  // meanwhile, so that the lookups of a large merge seldom wait for memory.
  constexpr std::size_t kBatch = 16;
  std::uint64_t hashes[kBatch];
  for (std::size_t s = 0; s < state.sheets.size(); ++s) {
    const std::vector<StyleObject>& objects = state.sheets[s].objects;
    for (std::size_t first = 0; first < objects.size(); first += kBatch) {
      const std::size_t count = std::min(kBatch, objects.size() - first);
      for (std::size_t i = 0; i < count; ++i) {
        hashes[i] = SelectorKeySet::HashOf(objects[first + i].selectorKey);
        state.seenKeys.Prefetch(hashes[i]);
      }
      for (std::size_t i = 0; i < count; ++i) {
        const StyleObject& object = objects[first + i];
        // The first file is taken whole, duplicates and keyless objects included.
        if (state.seenKeys.Insert(object.selectorKey, hashes[i]) || s == 0)
          state.mergedObjects.push_back(object);
      }
    }
  }

  return state.mergedObjects.size();
}

}  // namespace

bool MergeCssFiles(CssMergeState& state, ProgressLog& log) {
  log.AppendLogLine("** Merge the CSS files.");
  log.AppendLogLine(LogSeparator);
  log.SetProgressPosition(30);
  log.RefreshLog();
  const std::size_t merged = state.mergeMode == MergeMode::KeepStructure
                                 ? MergeKeepingStructure(state)
                                 : MergeByKey(state);
  log.AppendLogLine("Merged into " + std::to_string(merged) + " object(s).");
  log.AppendLogLine(LogSeparator);
  log.AppendLogLine("");
  log.Pause(100);
  return true;
}

}  // namespace quorlin
