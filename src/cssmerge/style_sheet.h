// The data of the CSS steps: a CSS file as style objects, and the working data that merge runs
// share. Texts are bytes, kept exactly as read.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cssmerge/css_statement.h"
#include "cssmerge/hashed_name.h"
#include "cssmerge/selector_key_set.h"
#include "files/file_system.h"

namespace quorlin {

// The bytes that a sheet's objects look at: the file's text, normalised keys that differ from
// their selector text, and rewritten blocks. Nothing kept here ever moves, so views of it stay
// valid for as long as the storage lives.
class SheetStorage {
 public:
  explicit SheetStorage(std::string fileText) : fileText_(std::move(fileText)) {}
  explicit SheetStorage(lumen::ByteBuffer fileBytes) : fileBytes_(std::move(fileBytes)) {}
  SheetStorage(const SheetStorage&) = delete;
  SheetStorage& operator=(const SheetStorage&) = delete;

  std::string_view FileText() const {
    return fileBytes_.data() != nullptr ? fileBytes_.View() : std::string_view(fileText_);
  }
  // Keeps a copy of `bytes` and gives a view of it.
  std::string_view Keep(std::string_view bytes);

 private:
  // The file's text is held in one of the two.
  std::string fileText_;
  lumen::ByteBuffer fileBytes_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* next_ = nullptr;
  std::size_t room_ = 0;
};

// A piece of CSS text that ends at a closing brace. `selectorText` followed by `block` is the
// object's text as cut from its file, unless its url() references were rebased. The three views
// point into the storage of the sheet the object came from and stay valid while that sheet, or
// a copy of it, lives; copies of an object share those bytes.
struct StyleObject {
  // The text before the first "{", exactly as written; the whole text when there is no "{".
  std::string_view selectorText;
  // The object's identity in the merge: `selectorText` with its white space normalised; empty
  // without "{" or with a blank selector.
  std::string_view selectorKey;
  // From the first "{" to the end; empty without "{".
  std::string_view block;

  bool operator==(const StyleObject&) const = default;
};

// One replacement that rebasing made: the bytes [originalFrom, originalTo) of a text as read
// became [rebasedFrom, rebasedTo) of its rebased copy; offsets count from each text's start.
struct TextEdit {
  std::size_t originalFrom;
  std::size_t originalTo;
  std::size_t rebasedFrom;
  std::size_t rebasedTo;
};

// A rebased copy of a piece of a sheet's file text, remembered for the source map: where the
// original piece starts in the file's text and what was replaced in it, in text order.
struct RebasedText {
  std::string_view rebased;
  std::size_t originalOffset;
  std::vector<TextEdit> edits;
};

// One CSS file as read. Copies share their storage, which lives as long as any copy does.
struct StyleSheet {
  StyleSheet() = default;
  StyleSheet(std::string path, std::string fileText);
  StyleSheet(std::string path, lumen::ByteBuffer fileBytes);

  // Keeps `bytes` in this sheet's storage for as long as the sheet or a copy of it lives.
  std::string_view Keep(std::string_view bytes);

  // The file's path exactly as the CSS list holds it.
  std::string path;
  // The whole text of the file; AnalyzeStyleSheet trims it.
  std::string_view text;
  // The file's objects, in text order.
  std::vector<StyleObject> objects;
  // In the keep-structure mode, the file's statements in text order, each group rule followed by
  // the statements of its block; `objects` then stays empty.
  std::vector<CssStatement> statements;
  // Set by AnalyzeStyleSheet: `objects` lie in `text` in text order, as cut, so that rebasing
  // finds the blocks that hold a "url(" from the text. Cleared when rebasing replaces blocks.
  bool cutInTextOrder = false;
  // Owns the bytes that `text` and `objects` look at.
  std::shared_ptr<SheetStorage> storage;
  // The texts that rebasing replaced, when the run writes a source map or reports drops; empty
  // otherwise.
  std::vector<RebasedText> rebasedTexts;
};

// How a run cuts and merges the CSS files. CutAtBraces cuts at every "}" and keeps the first
// object of each selector; KeepStructure reads the files' statements, merges the rules of at-rule
// blocks inside their blocks and keeps the output valid CSS (see structured_merge.h).
enum class MergeMode { CutAtBraces, KeepStructure };

// What step 3 writes besides the merged text; all off writes the output alone, as it always was.
struct OutputOptions {
  // Writes OUTPUT.map beside the output (source_map.h) and names it in a closing comment.
  bool sourceMap = false;
  // Puts the sources' texts into the map.
  bool sourceMapContents = false;
  // Names the output by the SHA-256 of its bytes (hashed_name.h).
  bool hashName = false;
  // The run reports the objects dropped as repeats (drop_report.h), for which step 2 keeps where
  // its rebased texts came from, as for the source map.
  bool reportDrops = false;
};

// An object that the merge dropped as a repeat, and the kept object of the same key; objects are
// numbered in the order of all sheets' objects, the first sheet's from 0 on.
struct DroppedRepeat {
  std::size_t dropped;
  std::size_t kept;
};

// The working data of the CSS steps of merge runs; a run keeps it until the next run.
struct CssMergeState {
  // Makes room for kReservedMergedObjects merged objects.
  CssMergeState();

  static constexpr std::size_t kReservedMergedObjects = 10000;

  // The mode of the run's CSS steps; the run sets it before step 1.
  MergeMode mergeMode = MergeMode::CutAtBraces;
  // What step 3 writes besides the output; the run sets it before step 1, as step 2 keeps what
  // the source map needs.
  OutputOptions outputOptions;
  // The output CSS file's path, trimmed; the run sets it before step 1. Step 3 puts the hashed
  // name here when it names the output by its hash.
  std::string outputPath;
  // Set by step 3 when it named the output by its hash: step 5 then also moves links that name
  // an earlier hashed output of the same name.
  std::optional<HashedOutputName> hashedOutput;
  // One sheet per CSS file, in list order.
  std::vector<StyleSheet> sheets;
  // The merge's result, in order of first appearance; views into the sheets' storage. In the
  // keep-structure mode each is a piece of the output (see structured_merge.h).
  std::vector<StyleObject> mergedObjects;
  // The keys already taken into `mergedObjects`.
  SelectorKeySet seenKeys;
  // With outputOptions.reportDrops, what the default mode's merge dropped, in order; found by
  // the merge's own lookups, so that the report need not key every object again.
  std::vector<DroppedRepeat> droppedRepeats;
};

}  // namespace quorlin
