#include "cssmerge/style_sheet.h"

#include <algorithm>
#include <cstring>

#include "cssmerge/file_paths.h"

namespace quorlin {
namespace {

// Kept texts are gathered in chunks of this size; a large text gets a chunk of its own.
constexpr std::size_t kStorageChunk = std::size_t{1} << 16;

constexpr bool IsKeyBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The number of spaces a run of `n` blanks, tabs and line ends ends as: one pass that turns
// every three spaces into one, then two passes that turn every two into one.
std::size_t ShrunkRun(std::size_t n) {
  n = n / 3 + n % 3;
  n = n / 2 + n % 2;
  return n / 2 + n % 2;
}

// True when the trimmed selector text is already its own key, which is the usual case and
// needs no copy.
bool IsNormalKey(std::string_view trimmed) {
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (c == '\t' || c == '\r' || c == '\n')
      return false;
    if (c == ' ' && i + 1 < trimmed.size() && trimmed[i + 1] == ' ')
      return false;
  }
  return true;
}

void NormalizeKeyInto(std::string_view trimmed, std::string& key) {
  key.clear();
  for (std::size_t i = 0; i < trimmed.size();) {
    if (!IsKeyBlank(trimmed[i])) {
      key.push_back(trimmed[i++]);
      continue;
    }
    std::size_t run = 0;
    while (i < trimmed.size() && IsKeyBlank(trimmed[i])) {
      ++run;
      ++i;
    }
    key.append(ShrunkRun(run), ' ');
  }
}

// `scratch` is the caller's, so that its room serves every key that needs a copy.
StyleObject CutObject(StyleSheet& sheet, std::string_view piece, std::string& scratch) {
  const void* brace = std::memchr(piece.data(), '{', piece.size());
  if (brace == nullptr)
    return {piece, {}, {}};
  const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(brace) - piece.data());
  const std::string_view selector = piece.substr(0, at);
  const std::string_view trimmed = Trim(selector);
  if (IsNormalKey(trimmed))
    return {selector, trimmed, piece.substr(at)};
  NormalizeKeyInto(trimmed, scratch);
  return {selector, sheet.Keep(scratch), piece.substr(at)};
}

// memchr is much faster than a byte loop on long texts.
std::size_t CountOf(std::string_view text, char c) {
  std::size_t count = 0;
  const char* pos = text.data();
  const char* const end = text.data() + text.size();
  while (pos != end) {
    const void* found = std::memchr(pos, c, static_cast<std::size_t>(end - pos));
    if (found == nullptr)
      break;
    ++count;
    pos = static_cast<const char*>(found) + 1;
  }
  return count;
}

}  // namespace

std::string_view SheetStorage::Keep(std::string_view bytes) {
  if (bytes.empty())
    return {};
  char* place = nullptr;
  if (bytes.size() > kStorageChunk / 4) {
    // A chunk of its own, so that the current chunk's room is not wasted.
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(bytes.size()));
    place = chunks_.back().get();
  } else {
    if (bytes.size() > room_) {
      chunks_.push_back(std::make_unique_for_overwrite<char[]>(kStorageChunk));
      next_ = chunks_.back().get();
      room_ = kStorageChunk;
    }
    place = next_;
    next_ += bytes.size();
    room_ -= bytes.size();
  }
  std::memcpy(place, bytes.data(), bytes.size());
  return {place, bytes.size()};
}

StyleSheet::StyleSheet(std::string path, std::string fileText)
    : path(std::move(path)), storage(std::make_shared<SheetStorage>(std::move(fileText))) {
  text = storage->FileText();
}

StyleSheet::StyleSheet(std::string path, ByteBuffer fileBytes)
    : path(std::move(path)), storage(std::make_shared<SheetStorage>(std::move(fileBytes))) {
  text = storage->FileText();
}

std::string_view StyleSheet::Keep(std::string_view bytes) {
  if (!storage)
    storage = std::make_shared<SheetStorage>(std::string());
  return storage->Keep(bytes);
}

MergeState::MergeState() {
  mergedObjects.reserve(kReservedMergedObjects);
}

std::string NormalizedSelectorKey(std::string_view selectorText) {
  std::string key;
  NormalizeKeyInto(Trim(selectorText), key);
  return key;
}

void AnalyzeStyleSheet(StyleSheet& sheet) {
  sheet.text = Trim(sheet.text);
  const std::string_view text = sheet.text;
  sheet.objects.clear();
  sheet.objects.reserve(CountOf(text, '}') + 1);
  std::string scratch;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const void* close = std::memchr(text.data() + pos, '}', text.size() - pos);
    // Text after the last "}" is one more object; the trim leaves it only when it is not blank.
    const std::size_t end =
        close != nullptr
            ? static_cast<std::size_t>(static_cast<const char*>(close) - text.data()) + 1
            : text.size();
    sheet.objects.push_back(CutObject(sheet, text.substr(pos, end - pos), scratch));
    pos = end;
  }
}

bool ReadCssFiles(MergeState& state, const std::vector<std::string>& cssPaths, ProgressLog& log) {
  log.AppendLogLine("** Reading CSS files to Merge.");
  log.AppendLogLine(LogSeparator);
  state.sheets.clear();
  // The merge's result looks into the sheets just dropped.
  state.mergedObjects.clear();
  state.seenKeys.Clear();
  for (const std::string& path : cssPaths) {
    log.AppendLogLine("  Reading " + path);
    ByteBuffer text;
    if (!LoadWholeFile(path, text)) {
      log.AppendLogLine("  -> Error on loading.");
      return false;
    }
    StyleSheet sheet(path, std::move(text));
    log.AppendLogLine("  -> Complete. Analyzing...");
    AnalyzeStyleSheet(sheet);
    log.AppendLogLine("  -> Complete. ( " + std::to_string(sheet.objects.size()) +
                      " object(s) found. )");
    state.sheets.push_back(std::move(sheet));
  }
  log.SetProgressPosition(10);
  log.RefreshLog();
  log.AppendLogLine(LogSeparator);
  log.AppendLogLine("");
  log.Pause(100);
  return true;
}

}  // namespace quorlin
