// CSS files as style objects: reading and cutting them (step 1 of a merge run), merging them by
// selector key (step 2) and writing the merged file (step 3). Texts are bytes, kept exactly as
// read; the steps report only through their result and the progress log.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cssmerge/css_statement.h"
#include "cssmerge/file_system.h"
#include "cssmerge/html_page.h"
#include "cssmerge/progress_log.h"
#include "cssmerge/selector_key_set.h"

namespace quorlin {

// The bytes that a sheet's objects look at: the file's text, normalised keys that differ from
// their selector text, and rewritten blocks. Nothing kept here ever moves, so views of it stay
// valid for as long as the storage lives.
class SheetStorage {
 public:
  explicit SheetStorage(std::string fileText) : fileText_(std::move(fileText)) {}
  explicit SheetStorage(ByteBuffer fileBytes) : fileBytes_(std::move(fileBytes)) {}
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
  ByteBuffer fileBytes_;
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

// One CSS file as read. Copies share their storage, which lives as long as any copy does.
struct StyleSheet {
  StyleSheet() = default;
  StyleSheet(std::string path, std::string fileText);
  StyleSheet(std::string path, ByteBuffer fileBytes);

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
  // Owns the bytes that `text` and `objects` look at.
  std::shared_ptr<SheetStorage> storage;
};

// How a run cuts and merges the CSS files. CutAtBraces cuts at every "}" and keeps the first
// object of each selector; KeepStructure reads the files' statements, merges the rules of at-rule
// blocks inside their blocks and keeps the output valid CSS (see structured_merge.h).
enum class MergeMode { CutAtBraces, KeepStructure };

// The working data of merge runs; one lives as long as the main window and serves every run.
struct MergeState {
  // Makes room for kReservedMergedObjects merged objects.
  MergeState();

  static constexpr std::size_t kReservedMergedObjects = 10000;

  // The mode of the next run's CSS steps; the front-end sets it before step 1.
  MergeMode mergeMode = MergeMode::CutAtBraces;
  // The output CSS file's path, trimmed; the run sets it before step 1.
  std::string outputPath;
  // One sheet per CSS file, in list order.
  std::vector<StyleSheet> sheets;
  // The merge's result, in order of first appearance; views into the sheets' storage. In the
  // keep-structure mode each is a piece of the output (see structured_merge.h).
  std::vector<StyleObject> mergedObjects;
  // The keys already taken into `mergedObjects`.
  SelectorKeySet seenKeys;
  // The pages of the HTML list, in list order.
  std::vector<HtmlPage> htmlPages;
};

// Step 1: reads every CSS file, in list order, into `sheets` and cuts each into objects. Fails
// at the first file that cannot be loaded or is empty, keeping the sheets read so far. Emptying
// `sheets` also empties `mergedObjects` and `seenKeys`, which look into them.
bool ReadCssFiles(MergeState& state, const std::vector<std::string>& cssPaths, ProgressLog& log);

// Trims the sheet's text and cuts it into objects at every "}", then splits each at its first
// "{" and normalises its key. Cannot fail.
void AnalyzeStyleSheet(StyleSheet& sheet);

// The selector key of a selector text: runs of blanks, tabs and line ends shrink as three fixed
// passes shrink them (up to ten end as one space, eleven as two), then the ends are trimmed.
std::string NormalizedSelectorKey(std::string_view selectorText);

// Step 2: rebases url() references, then takes every object of the first sheet and, from later
// sheets, each object whose key is new. Always succeeds.
bool MergeCssFiles(MergeState& state, ProgressLog& log);

// Rewrites, in every sheet whose folder is not the output file's folder, each url() reference of
// each block so that it leads from the output folder to the same file. References that do not
// lead from the sheet's folder (a scheme, "/", "//", "#") stay as written, as do selector texts.
void RebaseUrls(MergeState& state);

// Step 3: writes the merged objects' texts back to back to `outputPath`. Fails when the file
// cannot be written or nothing was merged (the file is then left empty).
bool SaveMergedCss(MergeState& state, ProgressLog& log);

}  // namespace quorlin
