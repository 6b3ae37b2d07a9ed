#include "cssmerge/css_merge.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

// LUMEN_PORTABLE_FALLBACKS builds the plain loop that targets without SSE2 run, so that it is
// tested on machines that have it.
#if defined(__SSE2__) && !defined(LUMEN_PORTABLE_FALLBACKS)
#define QUORLIN_SCAN_WITH_SSE2
#include <emmintrin.h>
#endif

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

// Calls `visit(position)` for the "(" of every "url(" of the text, in text order. Sixteen bytes
// are looked at at once, as most of a sheet holds no "(" at all.
template <typename Visit>
void ForEachUrlOpening(std::string_view text, Visit visit) {
  const auto check = [&text, &visit](std::size_t paren) {
    if (paren >= 3 && text[paren - 3] == 'u' && text[paren - 2] == 'r' && text[paren - 1] == 'l')
      visit(paren);
  };
  std::size_t i = 0;
#if defined(QUORLIN_SCAN_WITH_SSE2)
  // A "u" with a "(" three bytes on: two comparisons of bytes as loaded, with no bits carried
  // from one stretch to the next.
  const __m128i u = _mm_set1_epi8('u');
  const __m128i opening = _mm_set1_epi8('(');
  const auto starts = [&text, &u, &opening](std::size_t at) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i fourth = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at + 3));
    return _mm_and_si128(_mm_cmpeq_epi8(first, u), _mm_cmpeq_epi8(fourth, opening));
  };
  for (; i + 3 + 32 <= text.size(); i += 32) {
    const __m128i low = starts(i);
    const __m128i high = starts(i + 16);
    if (_mm_movemask_epi8(_mm_or_si128(low, high)) == 0)
      continue;
    const auto found = static_cast<std::uint32_t>(_mm_movemask_epi8(low)) |
                       (static_cast<std::uint32_t>(_mm_movemask_epi8(high)) << 16);
    for (std::uint32_t left = found; left != 0; left &= left - 1)
      check(i + static_cast<std::size_t>(std::countr_zero(left)) + 3);
  }
#endif
  // The "(" of a "url(" whose "u" is at i or after.
  for (i += 3; i < text.size(); ++i) {
    if (text[i] == '(')
      check(i);
  }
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
    const auto rebase = [&](StyleObject& object) {
      if (RebaseBlock(object.block, rebaser, rebased, keepEdits ? &edits : nullptr)) {
        const std::string_view original = object.block;
        object.block = sheet.Keep(rebased);
        if (keepEdits && !file.empty()) {
          sheet.rebasedTexts.push_back(
              {object.block, static_cast<std::size_t>(original.data() - file.data()), edits});
        }
      }
    };
    if (!sheet.cutInTextOrder) {
      for (StyleObject& object : sheet.objects)
        rebase(object);
      continue;
    }
    // The objects lie in the text in text order: one pass over the text finds each "url(" and the
    // block that holds it, and the many blocks without one are never read.
    sheet.cutInTextOrder = false;
    const auto text = reinterpret_cast<std::uintptr_t>(sheet.text.data());
    const auto begin = [](const StyleObject& object) {
      return reinterpret_cast<std::uintptr_t>(object.block.data());
    };
    std::size_t next = 0;
    ForEachUrlOpening(sheet.text, [&](std::size_t paren) {
      const std::uintptr_t at = text + paren;
      // Every object whose block ends before the "(" holds none of this "url(".
      while (next < sheet.objects.size() &&
             begin(sheet.objects[next]) + sheet.objects[next].block.size() <= at) {
        ++next;
      }
      // The "url" before the "(" lies in the block too; a rebased block is not looked at again.
      if (next < sheet.objects.size() && !sheet.objects[next].block.empty() &&
          begin(sheet.objects[next]) + 3 <= at) {
        rebase(sheet.objects[next]);
        ++next;
      }
    });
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
  constexpr std::size_t kBackedStretch = 16384;
  std::size_t backed = 0;
  // For the drop report: the number of each key's first object, and the object numbers so far.
  const bool recordDrops = state.outputOptions.reportDrops;
  std::vector<std::size_t> firstOfKey;
  if (recordDrops)
    firstOfKey.reserve(total);
  state.droppedRepeats.clear();
  std::size_t numbered = 0;
  for (std::size_t s = 0; s < state.sheets.size(); ++s) {
    const std::vector<StyleObject>& objects = state.sheets[s].objects;
    for (std::size_t first = 0; first < objects.size(); first += kBatch) {
      const std::size_t count = std::min(kBatch, objects.size() - first);
      for (std::size_t i = 0; i < count; ++i) {
        hashes[i] = SelectorKeySet::HashOf(objects[first + i].selectorKey);
        state.seenKeys.Prefetch(hashes[i]);
      }
      // The room reserved is backed by memory a stretch ahead of the objects kept, so that the
      // copies do not fault page by page, nor is room backed that no kept object takes.
      if (state.mergedObjects.size() + count > backed) {
        const std::size_t stretch = std::min(kBackedStretch, total - backed);
        lumen::PrefaultMemory(state.mergedObjects.data() + backed, stretch * sizeof(StyleObject));
        backed += stretch;
      }
      for (std::size_t i = 0; i < count; ++i) {
        const StyleObject& object = objects[first + i];
        const SelectorKeySet::Found found =
            state.seenKeys.InsertOrFind(object.selectorKey, hashes[i]);
        if (recordDrops) {
          if (found.added)
            firstOfKey.push_back(numbered + first + i);
          else if (s != 0)
            state.droppedRepeats.push_back({numbered + first + i, firstOfKey[found.entry]});
        }
        // The first file is taken whole, duplicates and keyless objects included.
        if (found.added || s == 0)
          state.mergedObjects.push_back(object);
      }
    }
    numbered += objects.size();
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
