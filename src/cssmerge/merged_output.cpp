/*
 * Writes the merged CSS, optionally under a hashed name and with a source map beside it.
 * OutputRuns recovers where each stretch of output came from by comparing its address with the
 * sheets' texts, and hands the stretches out in output order. SaveMergedOutputWithOptions walks
 * them up to three times: to see whether there is anything to save, to hash the bytes, and to
 * write them while MapBuilder records their origins. Both files are first written as temporary
 * files, and CommitBoth then puts them in place. The sheets and merged objects must stay unchanged
 * during all this, since views and pointers into them are held throughout.
 */
#include "cssmerge/merged_output.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "cssmerge/file_paths.h"
#include "cssmerge/sha256.h"
#include "cssmerge/source_map.h"

namespace quorlin {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// Where a run of output bytes came from: `offset` in the file text of `sheet` (kNone for bytes
// that no input holds); a replacement's bytes all come from the reference at `offset`.
struct RunOrigin {
  std::size_t sheet = kNone;
  std::size_t offset = 0;
  bool replacement = false;
};

std::string SlashPath(std::string_view path) {
  std::string slashed(path);
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  return slashed;
}

// The output's runs, traced back to their sheets.
class OutputRuns {
 public:
  // Indexes the sheets by address: ranges_ for whole file texts, rebased_ for rewritten copies by
  // the address of their first byte. Pointers to the RebasedText elements are kept, so the sheets'
  // vectors must not be altered while this object is in use.
  OutputRuns(const CssMergeState& state, bool leaveOutMapComments) : state_(state) {
    for (std::size_t s = 0; s < state.sheets.size(); ++s) {
      const StyleSheet& sheet = state.sheets[s];
      if (sheet.storage) {
        const std::string_view file = sheet.storage->FileText();
        if (!file.empty())
          ranges_.push_back({reinterpret_cast<std::uintptr_t>(file.data()), file.size(), s});
      }
      for (const RebasedText& rebased : sheet.rebasedTexts)
        rebased_.emplace(rebased.rebased.data(), std::make_pair(s, &rebased));
      // Added for sheets without storage too, so that skips_ can be indexed by sheet number. The
      // default pair has equal ends, which VisitVerbatim takes as nothing to skip.
      skips_.emplace_back();
      if (leaveOutMapComments && sheet.storage) {
        if (const std::optional<MapComment> comment = FindMapComment(sheet.storage->FileText()))
          skips_.back() = {comment->from, comment->to};
      }
    }
    // VisitPiece searches the ranges by bisection, which needs them in address order.
    std::sort(ranges_.begin(), ranges_.end(),
              [](const Range& a, const Range& b) { return a.begin < b.begin; });
  }

  // Calls visit(bytes, origin) for every run of the output in order. Within an object, runs
  // that continue each other in the same file's text go as one.
  void ForEach(const std::function<void(std::string_view, const RunOrigin&)>& visit) const {
    std::string_view pending;
    RunOrigin pendingOrigin;
    const auto gather = [&](std::string_view bytes, const RunOrigin& origin) {
      // Joining needs both the offsets and the addresses to continue. A selector of 4 bytes at
      // offset 20 and a block that starts at offset 24 of the same text become one run at 20.
      // Replacements stay apart because their bytes all share one offset, so offset plus length
      // means nothing for them.
      if (!pending.empty() && !origin.replacement && !pendingOrigin.replacement &&
          origin.sheet != kNone && origin.sheet == pendingOrigin.sheet &&
          origin.offset == pendingOrigin.offset + pending.size() &&
          bytes.data() == pending.data() + pending.size()) {
        pending = std::string_view(pending.data(), pending.size() + bytes.size());
        return;
      }
      if (!pending.empty())
        visit(pending, pendingOrigin);
      pending = bytes;
      pendingOrigin = origin;
    };
    for (const StyleObject& object : state_.mergedObjects) {
      // Each object starts a run of its own, so that its first character gets a mapping.
      if (!pending.empty())
        visit(pending, pendingOrigin);
      // Cleared after being visited; otherwise the next piece would hand the same run out a second
      // time.
      pending = {};
      for (const std::string_view piece : {object.selectorText, object.block}) {
        if (!piece.empty())
          VisitPiece(piece, gather);
      }
    }
    if (!pending.empty())
      visit(pending, pendingOrigin);
  }

 private:
  struct Range {
    std::uintptr_t begin;
    std::size_t size;
    std::size_t sheet;
  };

  // Tries three origins in turn: inside a sheet's file text, a whole rebased text, or neither, in
  // which case the piece is passed on with no sheet.
  void VisitPiece(std::string_view piece,
                  const std::function<void(std::string_view, const RunOrigin&)>& visit) const {
    const auto at = reinterpret_cast<std::uintptr_t>(piece.data());
    // Finds the first range that begins after the piece, so the one before it is the only
    // candidate. With ranges at 1000 (50 bytes) and 2000, a piece of 20 bytes at 1010 selects the
    // first: 10 + 20 fits in 50, and its offset is 10.
    const auto after =
        std::upper_bound(ranges_.begin(), ranges_.end(), at,
                         [](std::uintptr_t p, const Range& r) { return p < r.begin; });
    if (after != ranges_.begin()) {
      const Range& range = *(after - 1);
      if (at - range.begin + piece.size() <= range.size) {
        VisitVerbatim(piece, range.sheet, at - range.begin, visit);
        return;
      }
    }
    const auto found = rebased_.find(piece.data());
    // The address alone is not enough: a piece that starts where a rebased text does but differs
    // in length is treated as having no origin.
    if (found == rebased_.end() || found->second.second->rebased.size() != piece.size()) {
      visit(piece, {});
      return;
    }
    const std::size_t sheet = found->second.first;
    const RebasedText& rebased = *found->second.second;
    std::size_t done = 0;
    std::size_t originalDone = 0;
    // The two counters advance separately because an edit can change the length. With
    // originalOffset 100 and an edit from original 4..9 to rebased 4..12, bytes 0 to 3 map from
    // 100, bytes 4 to 11 all map to 104, and byte 12 continues at 109. The edits have to be in
    // ascending order without overlap, or the subtractions would wrap.
    for (const TextEdit& edit : rebased.edits) {
      VisitVerbatim(piece.substr(done, edit.rebasedFrom - done), sheet,
                    rebased.originalOffset + originalDone, visit);
      visit(piece.substr(edit.rebasedFrom, edit.rebasedTo - edit.rebasedFrom),
            {sheet, rebased.originalOffset + edit.originalFrom, true});
      done = edit.rebasedTo;
      originalDone = edit.originalTo;
    }
    VisitVerbatim(piece.substr(done), sheet, rebased.originalOffset + originalDone, visit);
  }

  // A run copied from the file text at `offset`, less the sheet's map comment.
  void VisitVerbatim(std::string_view bytes, std::size_t sheet, std::size_t offset,
                     const std::function<void(std::string_view, const RunOrigin&)>& visit) const {
    if (bytes.empty())
      return;
    const auto [from, to] = skips_[sheet];
    const std::size_t end = offset + bytes.size();
    // Both spans are half-open, so a comment that merely touches the run removes nothing. For a
    // run at 100..200 and a comment at 150..180, the first 50 bytes go out at offset 100 and the
    // last 20 at offset 180.
    if (from == to || to <= offset || from >= end) {
      visit(bytes, {sheet, offset, false});
      return;
    }
    if (from > offset)
      visit(bytes.substr(0, from - offset), {sheet, offset, false});
    if (to < end)
      visit(bytes.substr(to - offset), {sheet, to, false});
  }

  const CssMergeState& state_;
  std::vector<Range> ranges_;
  std::unordered_map<const char*, std::pair<std::size_t, const RebasedText*>> rebased_;
  std::vector<std::pair<std::size_t, std::size_t>> skips_;
};

// How the positions of one sheet map: to the sheet itself, or through its own map.
struct SheetMapping {
  // Null for a sheet without storage; Add tests this to write such bytes as unmapped.
  std::unique_ptr<TextPositions> positions;
  std::int64_t source = -1;
  std::optional<InputSourceMap> inputMap;
  // The writer's index of each of the input map's sources.
  std::vector<std::int64_t> inputSources;
};

// Builds the map while the output's runs go by.
class MapBuilder {
 public:
  // Registers the sources of all sheets before any output is added. sheets_ gets one entry per
  // sheet in the same order, including those without storage, so that RunOrigin::sheet indexes it
  // directly.
  MapBuilder(const CssMergeState& state, std::string_view mapPath, ProgressLog& log)
      : state_(state) {
    const std::string mapFolder =
        NormalPath(SlashPath(FolderOfPath(mapPath)), lumen::PathStyle::Posix);
    // Absolute paths are rewritten relative to the map's folder; others only get forward slashes.
    // A leading slash is tested separately from the Windows form of an absolute path.
    const auto relative = [&mapFolder](std::string_view path) {
      const std::string slashed = SlashPath(path);
      if (!IsAbsolutePath(slashed, lumen::PathStyle::Windows) && !slashed.starts_with('/'))
        return slashed;
      return RelativePath(mapFolder, NormalPath(slashed, lumen::PathStyle::Posix));
    };
    const bool contents = state.outputOptions.sourceMapContents;
    for (const StyleSheet& sheet : state.sheets) {
      SheetMapping& mapping = sheets_.emplace_back();
      if (!sheet.storage)
        continue;
      const std::string_view file = sheet.storage->FileText();
      mapping.positions = std::make_unique<TextPositions>(file);
      if (const std::optional<MapComment> comment = FindMapComment(file)) {
        InputSourceMap inputMap;
        if (ReadInputMap(sheet.path, comment->url, inputMap)) {
          for (std::size_t i = 0; i < inputMap.sources.size(); ++i) {
            const std::string& source = inputMap.sources[i];
            const bool hasScheme = source.find("://") != std::string::npos;
            // Pushed in the input map's own order, so a segment's source number can be looked up
            // here to get the writer's number.
            mapping.inputSources.push_back(
                writer_.AddSource(hasScheme ? source : relative(source),
                                  contents ? inputMap.contents[i] : std::nullopt));
          }
          mapping.inputMap = std::move(inputMap);
          continue;
        }
        log.AppendLogLine("  Source map of " + sheet.path + " not read: mapped to its CSS.");
      }
      std::optional<std::string> content;
      // A UTF-8 byte order mark is dropped from the embedded text.
      if (contents)
        content = std::string(file.starts_with("\xEF\xBB\xBF") ? file.substr(3) : file);
      mapping.source = writer_.AddSource(relative(sheet.path), std::move(content));
    }
  }

  // Must receive the runs in output order and without gaps: the writer's place in the output moves
  // only through Advance. Each mapping is therefore set before the bytes it covers are advanced
  // over.
  void Add(std::string_view bytes, const RunOrigin& origin) {
    if (origin.sheet == kNone || !sheets_[origin.sheet].positions) {
      // An explicit unmapped entry, because in a source map the previous mapping would otherwise
      // extend over these bytes.
      writer_.Map(-1, {});
      writer_.Advance(bytes);
      return;
    }
    SheetMapping& sheet = sheets_[origin.sheet];
    if (origin.replacement) {
      MapTo(sheet, origin.offset);
      writer_.Advance(bytes);
      return;
    }
    std::size_t advanced = 0;
    // Advances over the bytes since the last mapping, then sets a new one at i. The bytes from i
    // on stay pending until the next call or the final Advance.
    const auto mapAt = [&](std::size_t i) {
      writer_.Advance(bytes.substr(advanced, i - advanced));
      advanced = i;
      MapTo(sheet, origin.offset + i);
    };
    mapAt(0);
    // Leading blanks get their own mapping, so that the first visible character has an exact one:
    // a run "  a{}" from offset 10 is mapped at 10 and again at 12.
    bool blanksOnly = true;
    bool lineStart = false;
    const MapSegment* inForce =
        sheet.inputMap ? sheet.inputMap->Find(sheet.positions->At(origin.offset)) : nullptr;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      bool map = lineStart;
      lineStart = false;
      if (blanksOnly && !IsWhiteSpace(c)) {
        blanksOnly = false;
        map = map || i != 0;
      }
      // With an input map, a new mapping is also set wherever the segment in force changes, which
      // carries that map's finer detail over within a line.
      if (sheet.inputMap && i != 0) {
        const MapSegment* segment = sheet.inputMap->Find(sheet.positions->At(origin.offset + i));
        map = map || segment != inForce;
        inForce = segment;
      }
      if (map && i != 0)
        mapAt(i);
      // In a CR LF pair only the LF ends the line, so no mapping is placed between the two. A
      // break in the run's last byte needs none, as the next run starts with its own.
      if (c == '\n' || (c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
        lineStart = true;
    }
    writer_.Advance(bytes.substr(advanced));
  }

  void AddGenerated(std::string_view bytes) {
    writer_.Map(-1, {});
    writer_.Advance(bytes);
  }

  std::string Json(std::string_view file) const {
    return writer_.Json(file, state_.outputOptions.sourceMapContents);
  }

 private:
  // Goes through the sheet's input map when there is one, so the result points at the source
  // behind the CSS. A position which that map does not cover becomes unmapped instead of falling
  // back to the CSS.
  void MapTo(SheetMapping& sheet, std::size_t offset) {
    const TextPosition position = sheet.positions->At(offset);
    if (!sheet.inputMap) {
      writer_.Map(sheet.source, position);
      return;
    }
    const MapSegment* segment = sheet.inputMap->Find(position);
    if (segment == nullptr) {
      writer_.Map(-1, {});
      return;
    }
    writer_.Map(sheet.inputSources[static_cast<std::size_t>(segment->source)],
                {segment->line, segment->originalColumn});
  }

  // Hands the parser the folder that belongs to the map: the sheet's for a data URL, the map
  // file's own for a loaded one. A false result, also when memory runs out while loading, makes
  // the constructor map to the CSS itself.
  static bool ReadInputMap(const std::string& sheetPath, const std::string& url,
                           InputSourceMap& inputMap) {
    const std::string sheetFolder = SlashPath(FolderOfPath(sheetPath));
    if (std::optional<std::string> data = DecodeDataUrl(url))
      return ParseSourceMap(*data, sheetFolder, inputMap);
    if (IsNonRelativeReference(url))
      return false;
    const std::string mapPath = NormalPath(ResolveReference(sheetFolder, url));
    std::string json;
    try {
      if (!LoadWholeFile(mapPath, json))
        return false;
    } catch (const std::bad_alloc&) {
      return false;
    }
    return ParseSourceMap(json, FolderOfPath(mapPath), inputMap);
  }

  const CssMergeState& state_;
  SourceMapWriter writer_;
  std::vector<SheetMapping> sheets_;
};

std::string FileNameOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

// Replaces the map, then the output, from their written temporary files; when the output fails,
// puts the map's old bytes back. See the header for what "together" can mean.
bool CommitBoth(lumen::FileReplacement& output, lumen::FileReplacement& map,
                const std::string& mapPath) {
  // The old map has to be read before map.Commit replaces it, as it could not be restored
  // afterwards.
  std::string oldMap;
  bool hadMap = false;
  try {
    hadMap = lumen::KindOfPath(mapPath) == lumen::PathKind::File &&
             lumen::ReadWholeFile(mapPath, oldMap) == lumen::ReadOutcome::Read;
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (lumen::KindOfPath(mapPath) == lumen::PathKind::File && !hadMap)
    return false;  // The old map could not be kept to be put back.
  // If this fails the output has not been touched, and its temporary file is deleted when the
  // FileReplacement is destroyed.
  if (map.Commit() != lumen::SaveOutcome::Saved)
    return false;
  if (output.Commit() == lumen::SaveOutcome::Saved)
    return true;
  // The new map is already in place but describes an output that was not saved, so the earlier
  // state is put back: the old bytes, or no file. The save counts as failed either way.
  if (hadMap)
    lumen::ReplaceFileAtomically(mapPath, oldMap);
  else
    lumen::RemoveFile(mapPath);
  return false;
}

}  // namespace

// Names the map by file name alone, which resolves because SourceMapPathFor keeps the output's
// folder: "out/all.css.map" is written as "all.css.map".
std::string MapCommentFor(std::string_view mapPath) {
  return "\n/*# sourceMappingURL=" + FileNameOf(mapPath) + " */";
}

bool SaveMergedOutputWithOptions(CssMergeState& state, ProgressLog& log) {
  const OutputOptions& options = state.outputOptions;
  state.hashedOutput.reset();
  // The inputs' own map comments are left out only when a new map is made, since the closing
  // comment then takes their place.
  const OutputRuns runs(state, options.sourceMap);
  // Emptiness is judged by the runs, not the objects, so objects holding nothing but a skipped map
  // comment also count as empty.
  bool empty = true;
  runs.ForEach([&empty](std::string_view, const RunOrigin&) { empty = false; });
  if (empty) {
    // Nothing was merged: nothing is written, and the step fails, as without the options.
    log.AppendLogLine("Saving... -> Error on saving.");
    return false;
  }
  // This name does not depend on the hash, which lets the closing comment that contains it be part
  // of the hashed bytes.
  const std::string mapPath = SourceMapPathFor(state.outputPath);
  const std::string closing = options.sourceMap ? MapCommentFor(mapPath) : std::string();
  std::string outputPath = state.outputPath;
  if (options.hashName) {
    Sha256 hash;
    // A pass of its own, because the hash decides the file name and so must be known before the
    // output is opened. It covers the same bytes in the same order as the writing below, closing
    // comment included.
    runs.ForEach([&hash](std::string_view bytes, const RunOrigin&) { hash.Update(bytes); });
    hash.Update(closing);
    const HashedOutputName name = SplitForHash(state.outputPath);
    outputPath = HashedOutputPath(name, HexOf(hash.Finish()).substr(0, kNameHashDigits));
    state.hashedOutput = name;
  }

  std::optional<MapBuilder> builder;
  if (options.sourceMap)
    builder.emplace(state, mapPath, log);
  // A failure to open or write is not tested here; it shows in the result of Commit.
  lumen::FileReplacement output(outputPath);
  // Runs that follow each other in memory leave in one write.
  const char* pending = nullptr;
  std::size_t pendingSize = 0;
  runs.ForEach([&](std::string_view bytes, const RunOrigin& origin) {
    if (builder)
      builder->Add(bytes, origin);
    // Only adjacency in memory matters for writing, whatever the origins: 40 bytes at 1000 and a
    // run at 1040 leave together, though the builder has received them separately.
    if (pendingSize != 0 && pending + pendingSize == bytes.data()) {
      pendingSize += bytes.size();
      return;
    }
    if (pendingSize != 0)
      output.Write({pending, pendingSize});
    pending = bytes.data();
    pendingSize = bytes.size();
  });
  if (pendingSize != 0)
    output.Write({pending, pendingSize});
  output.Write(closing);

  bool saved = false;
  if (builder) {
    builder->AddGenerated(closing);
    lumen::FileReplacement map(mapPath);
    // The map records the final output name, with the hash when there is one.
    map.Write(builder->Json(FileNameOf(outputPath)));
    saved = CommitBoth(output, map, mapPath);
  } else {
    saved = output.Commit() == lumen::SaveOutcome::Saved;
  }
  // Set whether or not the save succeeded; state.hashedOutput still holds the split form of the
  // path as it was given.
  if (options.hashName)
    state.outputPath = outputPath;
  log.AppendLogLine(saved ? "Saving... -> Saving Complete." : "Saving... -> Error on saving.");
  if (saved && options.hashName)
    log.AppendLogLine("  Output file: " + outputPath);
  if (saved && options.sourceMap)
    log.AppendLogLine("  Source map: " + mapPath);
  return saved;
}

}  // namespace quorlin
