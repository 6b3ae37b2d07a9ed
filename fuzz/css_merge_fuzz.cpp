// The CSS steps on any bytes, in both merge modes. The first byte chooses two or three sheets,
// the second where each sheet lives relative to the output file; the rest is cut into the sheets'
// texts at each "\n%%\n". The sheets are analysed, merged with url() rebasing and written to a
// real file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cssmerge/css_merge.h"
#include "cssmerge/css_output.h"
#include "cssmerge/css_reading.h"
#include "cssmerge/drop_report.h"
#include "cssmerge/file_paths.h"
#include "cssmerge/hashed_name.h"
#include "cssmerge/merged_output.h"
#include "cssmerge/source_map.h"
#include "cssmerge/structured_sheet.h"
#include "cssmerge/style_sheet.h"
#include "fuzz_check.h"
#include "scratch_folder.h"
#include "support/quorlin/joined_statements.h"
#include "support/quorlin/recording_log.h"

namespace {

using lumen_fuzz::Require;
using quorlin::CssStatement;
using quorlin::StatementKind;
using quorlin::StyleObject;
using quorlin::StyleSheet;

constexpr std::string_view kSheetBreak = "\n%%\n";

std::vector<std::string_view> SheetTexts(std::string_view rest, std::size_t count) {
  std::vector<std::string_view> texts;
  while (texts.size() + 1 < count) {
    const std::size_t at = rest.find(kSheetBreak);
    if (at == std::string_view::npos)
      break;
    texts.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kSheetBreak.size());
  }
  texts.push_back(rest);
  texts.resize(count);
  return texts;
}

std::string FolderFor(int choice, const std::string& work) {
  switch (choice & 3) {
    case 0:
      return work + "/out/";
    case 1:
      return work + "/css/";
    case 2:
      return work + "/css/deep/";
    default:
      return "C:\\site\\Css\\";
  }
}

// What analysis promises: the objects give back the trimmed text, each object but the last
// ends at a "}", and a key is the normalised selector text of an object with a block.
void CheckObjects(const StyleSheet& sheet) {
  std::string joined;
  for (std::size_t i = 0; i < sheet.objects.size(); ++i) {
    const StyleObject& object = sheet.objects[i];
    joined.append(object.selectorText).append(object.block);
    Require(object.selectorText.find('{') == std::string_view::npos, "the selector has no {");
    if (object.block.empty()) {
      Require(object.selectorKey.empty(), "an object without a block has no key");
    } else {
      Require(object.block.front() == '{', "a block starts with {");
      Require(object.selectorKey == quorlin::NormalizedSelectorKey(object.selectorText),
              "the key is the normalised selector");
    }
    const std::string_view whole = object.block.empty() ? object.selectorText : object.block;
    Require(i + 1 == sheet.objects.size() || (!whole.empty() && whole.back() == '}'),
            "objects end at a closing brace");
  }
  Require(joined == quorlin::Trim(sheet.text), "the objects give back the trimmed text");
}

// The drop report names one drop per statement or object dropped, and counts them.
void CheckDropReport(const quorlin::CssMergeState& state) {
  const quorlin::DropReport report = quorlin::ReportDrops(state);
  std::size_t counted = 0;
  for (const std::size_t count : report.counts)
    counted += count;
  Require(counted == report.drops.size(), "the verdicts count every drop");
  const std::string text = quorlin::DropReportText(report);
  Require(text.ends_with(quorlin::DropCountLine(report) + "\n"), "the report ends with its count");
}

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The same objects saved again with a source map beside them (the sheets' own map comments, data:
// URLs among them, composed through): the output names the map in its last comment, and the map
// reads back as a map.
void CheckSourceMap(quorlin::CssMergeState& state, bool anyObject) {
  const std::string plainOutput = state.outputPath;
  state.outputPath = quorlin::FolderOfPath(plainOutput) + "mapped.css";
  state.outputOptions.sourceMap = true;
  lumen_test::RecordingLog log;
  const bool saved = quorlin::SaveMergedCss(state, log);
  Require(saved == anyObject, "the save with a map fails only for an empty text");
  if (saved) {
    const std::string mapPath = quorlin::SourceMapPathFor(state.outputPath);
    Require(ReadFile(state.outputPath).ends_with(quorlin::MapCommentFor(mapPath)),
            "the output ends with its map's comment");
    quorlin::InputSourceMap map;
    Require(quorlin::ParseSourceMap(ReadFile(mapPath), quorlin::FolderOfPath(mapPath), map),
            "the map reads back");
  }
  state.outputOptions.sourceMap = false;
  state.outputPath = plainOutput;
}

// True when every bracket of the CSS text closes the innermost open one and the text ends with
// nothing open: no bracket, comment, string, url( reference or escape. Written byte by byte apart
// from the tokenizer under test, so that the two check each other.
bool IsBalancedCss(std::string_view css) {
  std::string open;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  const auto isName = [&lower](char c) {
    return (lower(c) >= 'a' && lower(c) <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           static_cast<unsigned char>(c) >= 0x80;
  };
  const auto isBlank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
  };
  const auto closerOf = [](char c) { return c == '{' ? '}' : c == '(' ? ')' : ']'; };
  for (std::size_t i = 0; i < css.size(); ++i) {
    const char c = css[i];
    if (c == '\\') {
      if (++i == css.size())
        return false;
    } else if (c == '/' && i + 1 < css.size() && css[i + 1] == '*') {
      const std::size_t end = css.find("*/", i + 2);
      if (end == std::string_view::npos)
        return false;
      i = end + 1;
    } else if (c == '"' || c == '\'') {
      for (++i;; ++i) {
        if (i == css.size())
          return false;
        if (css[i] == '\\') {
          if (++i == css.size())
            return false;
          if (css[i] == '\r' && i + 1 < css.size() && css[i + 1] == '\n')
            ++i;
        } else if (css[i] == c) {
          break;
        } else if (css[i] == '\n' || css[i] == '\r' || css[i] == '\f') {
          --i;
          break;
        }
      }
    } else if (c == '(' && i >= 3 && lower(css[i - 3]) == 'u' && lower(css[i - 2]) == 'r' &&
               lower(css[i - 1]) == 'l' &&
               (i == 3 || !(isName(css[i - 4]) || css[i - 4] == '\\' || css[i - 4] == '@' ||
                            css[i - 4] == '#'))) {
      std::size_t j = i + 1;
      while (j < css.size() && isBlank(css[j]))
        ++j;
      if (j < css.size() && (css[j] == '"' || css[j] == '\'')) {
        open.push_back('(');
        continue;
      }
      for (;; ++j) {
        if (j == css.size())
          return false;
        if (css[j] == '\\' && ++j == css.size())
          return false;
        if (css[j] == ')')
          break;
      }
      i = j;
    } else if (c == '{' || c == '(' || c == '[') {
      open.push_back(c);
    } else if (c == '}' || c == ')' || c == ']') {
      if (open.empty() || closerOf(open.back()) != c)
        return false;
      open.pop_back();
    }
  }
  return open.empty();
}

// The keep-structure mode on the same sheets: the output is made of the statements' own pieces,
// holds the whole first sheet, and is balanced where every sheet is.
void CheckKeepingStructure(const std::vector<std::string>& paths,
                           const std::vector<std::string_view>& texts,
                           const std::vector<bool>& inOutputFolder, const std::string& outputPath) {
  quorlin::CssMergeState state;
  state.mergeMode = quorlin::MergeMode::KeepStructure;
  state.outputPath = outputPath;
  state.outputOptions.reportDrops = true;
  bool balanced = true;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    StyleSheet sheet(paths[i], std::string(texts[i]));
    quorlin::AnalyzeStructuredSheet(sheet);
    // Every byte of the text belongs to one statement's text or closing, in order.
    const lumen_test::JoinedStatements joined = lumen_test::JoinStatements(sheet.statements);
    Require(joined.wellNested, "nested statements stay inside their group rules");
    Require(joined.text == sheet.text, "the statements give back the whole text");
    balanced = balanced && IsBalancedCss(sheet.text);
    state.sheets.push_back(std::move(sheet));
  }
  lumen_test::RecordingLog log;
  Require(quorlin::MergeCssFiles(state, log), "the merge always succeeds");

  std::set<std::pair<const char*, std::size_t>> pieces;
  for (const StyleSheet& sheet : state.sheets) {
    const bool inPlace = inOutputFolder[&sheet - state.sheets.data()];
    for (const CssStatement& statement : sheet.statements) {
      for (const std::string_view piece : {statement.text, statement.closing, statement.mend})
        pieces.emplace(piece.data(), piece.size());
      Require(!inPlace || (statement.text.data() >= sheet.text.data() &&
                           statement.text.data() + statement.text.size() <=
                               sheet.text.data() + sheet.text.size()),
              "a sheet in the output folder keeps its bytes");
    }
  }
  std::set<const char*> written;
  std::string expected;
  for (const StyleObject& object : state.mergedObjects) {
    for (const std::string_view piece : {object.selectorText, object.block}) {
      Require(piece.empty() || pieces.count({piece.data(), piece.size()}) != 0,
              "the output is made of the statements' pieces");
      written.insert(piece.data());
    }
    expected.append(object.selectorText).append(object.block);
  }
  for (const CssStatement& statement : state.sheets[0].statements) {
    const bool placed = statement.kind == StatementKind::Charset ||
                        statement.kind == StatementKind::Import ||
                        statement.kind == StatementKind::Namespace;
    Require(placed || statement.text.empty() || written.count(statement.text.data()) != 0,
            "the first sheet is taken whole");
  }
  Require(!balanced || IsBalancedCss(expected), "balanced sheets give a balanced output");
  CheckDropReport(state);

  // Nothing to write leaves the file as an earlier input's run left it.
  const std::string before = ReadFile(state.outputPath);
  const bool saved = quorlin::SaveMergedCss(state, log);
  Require(saved == !expected.empty(), "the save fails only for an empty text");
  Require(ReadFile(state.outputPath) == (saved ? expected : before),
          "the file holds the merged pieces");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2)
    return 0;
  const std::string& work = lumen_fuzz::Scratch().path();
  static const bool made = std::filesystem::create_directories(work + "/out");
  (void)made;

  const std::size_t count = 2 + data[0] % 2;
  const std::vector<std::string_view> texts =
      SheetTexts(std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2), count);

  quorlin::CssMergeState state;
  state.outputPath = work + "/out/all.css";
  state.outputOptions.reportDrops = true;
  for (std::size_t i = 0; i < count; ++i) {
    StyleSheet sheet(FolderFor(data[1] >> (2 * i), work) + "s" + std::to_string(i) + ".css",
                     std::string(texts[i]));
    quorlin::AnalyzeStyleSheet(sheet);
    CheckObjects(sheet);
    state.sheets.push_back(std::move(sheet));
  }
  std::vector<std::vector<StyleObject>> analysed;
  for (const StyleSheet& sheet : state.sheets)
    analysed.push_back(sheet.objects);

  lumen_test::RecordingLog log;
  Require(quorlin::MergeCssFiles(state, log), "the merge always succeeds");

  // Rebasing changes only blocks, and only of sheets outside the output folder.
  for (std::size_t s = 0; s < count; ++s) {
    const std::vector<StyleObject>& before = analysed[s];
    const std::vector<StyleObject>& after = state.sheets[s].objects;
    Require(before.size() == after.size(), "rebasing keeps the objects");
    const bool sameFolder = (data[1] >> (2 * s) & 3) == 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
      Require(before[i].selectorText == after[i].selectorText &&
                  before[i].selectorKey == after[i].selectorKey,
              "rebasing keeps selectors");
      if (sameFolder)
        Require(before[i].block == after[i].block, "a sheet in the output folder keeps its urls");
    }
  }

  // Every object of the first sheet, then each object whose key is new.
  const std::vector<StyleObject>& first = state.sheets[0].objects;
  Require(state.mergedObjects.size() >= first.size(), "the first sheet is taken whole");
  std::unordered_set<std::string_view> seen;
  for (std::size_t i = 0; i < state.mergedObjects.size(); ++i) {
    const StyleObject& object = state.mergedObjects[i];
    if (i < first.size()) {
      Require(object == first[i], "the first sheet comes first, in order");
      seen.insert(object.selectorKey);
    } else {
      Require(seen.insert(object.selectorKey).second, "a later object's key is new");
    }
  }

  CheckDropReport(state);
  const std::size_t kept = state.mergedObjects.size();
  std::size_t objects = 0;
  for (const StyleSheet& sheet : state.sheets)
    objects += sheet.objects.size();
  Require(quorlin::ReportDrops(state).drops.size() + kept == objects,
          "every object is kept or reported as dropped");

  std::string expected;
  for (const StyleObject& object : state.mergedObjects)
    expected.append(object.selectorText).append(object.block);
  // Nothing to write leaves the file as an earlier input's run left it.
  const std::string before = ReadFile(state.outputPath);
  const bool saved = quorlin::SaveMergedCss(state, log);
  Require(saved == !expected.empty(), "the save fails only for an empty text");
  Require(ReadFile(state.outputPath) == (saved ? expected : before),
          "the file holds the merged objects' texts");
  CheckSourceMap(state, !expected.empty());

  std::vector<std::string> paths;
  std::vector<bool> inOutputFolder;
  for (std::size_t i = 0; i < count; ++i) {
    paths.push_back(state.sheets[i].path);
    inOutputFolder.push_back((data[1] >> (2 * i) & 3) == 0);
  }
  CheckKeepingStructure(paths, texts, inOutputFolder, state.outputPath);
  return 0;
}
