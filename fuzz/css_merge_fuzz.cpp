// The CSS steps on any bytes. The first byte chooses two or three sheets, the second where each
// sheet lives relative to the output file; the rest is cut into the sheets' texts at each
// "\n%%\n". The sheets are analysed, merged with url() rebasing and written to a real file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "cssmerge/css_merge.h"
#include "cssmerge/css_output.h"
#include "cssmerge/css_reading.h"
#include "cssmerge/file_paths.h"
#include "fuzz_check.h"
#include "scratch_folder.h"
#include "support/quorlin/recording_log.h"

namespace {

using lumen_fuzz::Require;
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

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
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

  quorlin::MergeState state;
  state.outputPath = work + "/out/all.css";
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

  std::string expected;
  for (const StyleObject& object : state.mergedObjects)
    expected.append(object.selectorText).append(object.block);
  const bool saved = quorlin::SaveMergedCss(state, log);
  Require(saved == !expected.empty(), "the save fails only for an empty text");
  Require(ReadFile(state.outputPath) == expected, "the file holds the merged objects' texts");
  return 0;
}
