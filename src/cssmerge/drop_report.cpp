#include "cssmerge/drop_report.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "cssmerge/css_declarations.h"
#include "cssmerge/css_tokens.h"
#include "cssmerge/file_paths.h"
#include "cssmerge/structured_sheet.h"

namespace quorlin {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// One object or statement in the order of the input files.
struct Unit {
  std::uint32_t sheet;
  bool kept;
  // The object's text (the statement's, in the keep-structure mode) and its key in its context.
  std::string_view text;
  std::string_view key;
  // From the "{" of its declarations on; empty without one.
  std::string_view block;
  // The object's first byte that counts for its line.
  const char* start;
};

// Offsets, lines and at-rule contexts within one sheet's file text.
class SheetPlaces {
 public:
  explicit SheetPlaces(const StyleSheet& sheet) {
    if (sheet.storage)
      file_ = sheet.storage->FileText();
    for (const RebasedText& rebased : sheet.rebasedTexts)
      rebased_.emplace(rebased.rebased.data(), &rebased);
  }

  // The offset in the file of a byte of the sheet's text or of one of its rebased texts.
  std::size_t OffsetOf(const char* byte, std::string_view within) const {
    const auto at = reinterpret_cast<std::uintptr_t>(byte);
    const auto begin = reinterpret_cast<std::uintptr_t>(file_.data());
    if (at >= begin && at - begin <= file_.size())
      return at - begin;
    const auto found = rebased_.find(within.data());
    if (found == rebased_.end())
      return kNone;
    return found->second->originalOffset + static_cast<std::size_t>(byte - within.data());
  }

  // The line (from 1) of the byte at `offset`.
  std::size_t LineAt(std::size_t offset) {
    if (offset == kNone)
      return 0;
    if (lineStarts_.empty()) {
      lineStarts_.push_back(0);
      for (std::size_t i = 0; i < file_.size(); ++i) {
        const char c = file_[i];
        if (c == '\n' || (c == '\r' && (i + 1 == file_.size() || file_[i + 1] != '\n')))
          lineStarts_.push_back(i + 1);
      }
    }
    return static_cast<std::size_t>(
        std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) - lineStarts_.begin());
  }

  std::string_view file() const { return file_; }

 private:
  std::string_view file_;
  std::unordered_map<const char*, const RebasedText*> rebased_;
  std::vector<std::size_t> lineStarts_;
};

// The at-rule contexts at offsets of one text, each a number given by `contexts` to the chain of
// at-rule preludes around it; offsets are asked in rising order, and the text is walked once.
class ContextWalk {
 public:
  ContextWalk(std::string_view text, std::unordered_map<std::string, std::size_t>& contexts)
      : scanner_(text), text_(text), contexts_(contexts) {
    stack_.push_back(0);
  }

  std::size_t At(std::size_t offset) {
    while (pos_ < text_.size()) {
      const CssStop stop = scanner_.Next(pos_);
      if (stop.position >= offset && stop.byte != '\0') {
        return stack_.back();
      }
      if (stop.byte == '\0') {
        pos_ = text_.size();
        break;
      }
      if (stop.byte == '{') {
        const std::size_t begin = scanner_.SkipWhiteSpaceAndComments(boundary_);
        std::size_t context = stack_.back();
        if (begin < stop.position && text_[begin] == '@') {
          std::string chain = std::to_string(context) + "\n" +
                              NormalizedCssKey(text_.substr(begin, stop.position - begin));
          context = contexts_.try_emplace(std::move(chain), contexts_.size() + 1).first->second;
        }
        stack_.push_back(context);
      }
      if (stop.byte == '}' && stack_.size() > 1)
        stack_.pop_back();
      if (stop.byte == '{' || stop.byte == '}' || stop.byte == ';')
        boundary_ = stop.end;
      pos_ = stop.end;
    }
    return stack_.back();
  }

 private:
  CssScanner scanner_;
  std::string_view text_;
  std::unordered_map<std::string, std::size_t>& contexts_;
  std::vector<std::size_t> stack_;
  std::size_t pos_ = 0;
  std::size_t boundary_ = 0;
};

std::string_view FromFirstBrace(std::string_view text) {
  CssScanner scanner(text);
  for (std::size_t pos = 0;;) {
    const CssStop stop = scanner.NextBracket(pos);
    if (stop.byte == '\0')
      return {};
    if (stop.byte == '{')
      return text.substr(stop.position);
    pos = stop.end;
  }
}

const char* FirstNonBlank(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsWhiteSpace(text[i]))
    ++i;
  return text.data() + std::min(i, text.size());
}

// The units of the default mode: every object, kept as the merge keeps them.
std::vector<Unit> ObjectUnits(const CssMergeState& state) {
  std::vector<Unit> units;
  std::unordered_map<std::string_view, bool> seen;
  for (std::size_t s = 0; s < state.sheets.size(); ++s) {
    for (const StyleObject& object : state.sheets[s].objects) {
      const bool isNew = seen.try_emplace(object.selectorKey, true).second;
      const std::string_view text =
          object.selectorText.empty() ? object.block : object.selectorText;
      units.push_back({static_cast<std::uint32_t>(s), isNew || s == 0, text, object.selectorKey,
                       object.block, FirstNonBlank(text)});
    }
  }
  return units;
}

// The units of the keep-structure mode: rules and at-rules outside the placed @charset, @import
// and @namespace, each keyed in its context; `keys` holds the keys made.
std::vector<Unit> StatementUnits(const CssMergeState& state, std::vector<std::string>& keys) {
  std::vector<Unit> units;
  std::vector<std::size_t> keyOf;
  for (std::size_t s = 0; s < state.sheets.size(); ++s) {
    const std::vector<CssStatement>& statements = state.sheets[s].statements;
    std::vector<std::pair<std::size_t, std::string>> contexts;
    for (std::size_t i = 0; i < statements.size(); ++i) {
      while (!contexts.empty() && contexts.back().first <= i)
        contexts.pop_back();
      const CssStatement& statement = statements[i];
      const std::string context = contexts.empty() ? std::string() : contexts.back().second;
      switch (statement.kind) {
        case StatementKind::ByteOrderMark:
        case StatementKind::Trivia:
        case StatementKind::Charset:
        case StatementKind::Import:
        case StatementKind::Namespace:
          continue;
        case StatementKind::GroupRule:
          contexts.emplace_back(statement.end, context + std::string(statement.key) + " { ");
          continue;
        default:
          break;
      }
      keys.push_back(context + std::string(statement.key));
      keyOf.push_back(units.size());
      CssScanner scanner(statement.text);
      const std::size_t first = scanner.SkipWhiteSpaceAndComments(0);
      units.push_back({static_cast<std::uint32_t>(s),
                       false,
                       statement.text,
                       {},
                       FromFirstBrace(statement.text),
                       statement.text.data() + std::min(first, statement.text.size())});
    }
  }
  // The keys are views only now that `keys` no longer grows.
  std::unordered_map<std::string_view, bool> seen;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    Unit& unit = units[keyOf[k]];
    unit.key = keys[k];
    unit.kept = seen.try_emplace(unit.key, true).second || unit.sheet == 0;
  }
  return units;
}

}  // namespace

std::string_view VerdictText(DropVerdict verdict) {
  switch (verdict) {
    case DropVerdict::ChangesThePage:
      return "changes the page";
    case DropVerdict::MayChangeThePage:
      return "may change the page";
    case DropVerdict::NoChange:
      break;
  }
  return "no change";
}

DropReport ReportDrops(const CssMergeState& state) {
  DropReport report;
  report.mode = state.mergeMode;
  for (const StyleSheet& sheet : state.sheets)
    report.sheetPaths.push_back(sheet.path);
  const bool keepStructure = state.mergeMode == MergeMode::KeepStructure;
  std::vector<std::string> keyStore;
  const std::vector<Unit> units =
      keepStructure ? StatementUnits(state, keyStore) : ObjectUnits(state);

  // Each drop's kept copy: the first unit of its key.
  std::unordered_map<std::string_view, std::size_t> firstOf;
  firstOf.reserve(units.size());
  std::vector<std::pair<std::size_t, std::size_t>> drops;
  for (std::size_t u = 0; u < units.size(); ++u) {
    const auto [at, added] = firstOf.try_emplace(units[u].key, u);
    if (!units[u].kept)
      drops.emplace_back(u, at->second);
  }
  if (drops.empty())
    return report;

  // The properties that the kept units set, by name, each with the kept units (in input order)
  // that set it; only names that a dropped unit sets need a list.
  std::unordered_map<std::string, std::size_t> nameIds;
  std::string lower;
  const auto lowerName = [&lower](std::string_view name) -> const std::string& {
    lower.assign(name);
    if (!lower.starts_with("--")) {
      for (char& c : lower)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    return lower;
  };
  for (const auto& [d, k] : drops) {
    ForEachPropertyName(units[d].block, [&](std::string_view name) {
      nameIds.try_emplace(lowerName(name), nameIds.size());
    });
  }
  std::vector<std::vector<std::size_t>> setters(nameIds.size());
  const std::size_t firstKept = std::min_element(drops.begin(), drops.end(), [](auto a, auto b) {
                                  return a.second < b.second;
                                })->second;
  for (std::size_t u = firstKept + 1; u < drops.back().first; ++u) {
    if (!units[u].kept)
      continue;
    ForEachPropertyName(units[u].block, [&](std::string_view name) {
      const auto found = nameIds.find(lowerName(name));
      if (found != nameIds.end() &&
          (setters[found->second].empty() || setters[found->second].back() != u)) {
        setters[found->second].push_back(u);
      }
    });
  }

  std::vector<SheetPlaces> places;
  places.reserve(state.sheets.size());
  for (const StyleSheet& sheet : state.sheets)
    places.emplace_back(sheet);

  // The default mode knows no at-rules: the contexts of both copies come from their files.
  std::vector<std::size_t> startContext(units.size(), 0);
  std::vector<std::size_t> endContext(units.size(), 0);
  if (!keepStructure) {
    std::vector<std::size_t> involved;
    for (const auto& [d, k] : drops) {
      involved.push_back(d);
      involved.push_back(k);
    }
    std::sort(involved.begin(), involved.end());
    involved.erase(std::unique(involved.begin(), involved.end()), involved.end());
    std::unordered_map<std::string, std::size_t> contexts;
    for (std::size_t i = 0; i < involved.size();) {
      const std::uint32_t sheet = units[involved[i]].sheet;
      const std::string_view file = places[sheet].file();
      const bool hasAtRules = std::memchr(file.data(), '@', file.size()) != nullptr;
      ContextWalk walk(file, contexts);
      for (; i < involved.size() && units[involved[i]].sheet == sheet; ++i) {
        if (!hasAtRules)
          continue;
        const Unit& unit = units[involved[i]];
        const std::size_t begin = places[sheet].OffsetOf(unit.text.data(), unit.text);
        if (begin == kNone)
          continue;
        startContext[involved[i]] = walk.At(begin);
        // Where the object ends in its file: after its "}" as cut, or after its text.
        std::size_t end = begin + unit.text.size();
        if (!unit.block.empty()) {
          const std::size_t open =
              begin + static_cast<std::size_t>(
                          unit.block.data() == unit.text.data() ? 0 : unit.text.size());
          const std::size_t close = file.find('}', open);
          end = close == std::string_view::npos ? file.size() : close + 1;
        }
        endContext[involved[i]] = walk.At(end);
      }
    }
  }

  for (const auto& drop : drops) {
    // Plain names, which the lambda below can capture.
    const std::size_t d = drop.first;
    const std::size_t k = drop.second;
    const Unit& dropped = units[d];
    const Unit& kept = units[k];
    DropVerdict verdict = DropVerdict::NoChange;
    const bool structural = startContext[d] != endContext[d] || startContext[k] != endContext[k];
    if (startContext[d] != startContext[k] || endContext[d] != endContext[k]) {
      verdict = DropVerdict::ChangesThePage;
    } else if (structural) {
      if (NormalizedCssKey(dropped.block) != NormalizedCssKey(kept.block))
        verdict = DropVerdict::ChangesThePage;
    } else if (dropped.block != kept.block &&
               EffectiveDeclarations(ReadDeclarations(dropped.block)) !=
                   EffectiveDeclarations(ReadDeclarations(kept.block))) {
      verdict = DropVerdict::ChangesThePage;
    }
    if (verdict == DropVerdict::NoChange && !structural) {
      ForEachPropertyName(dropped.block, [&](std::string_view name) {
        const std::vector<std::size_t>& list = setters[nameIds.at(lowerName(name))];
        const auto after = std::upper_bound(list.begin(), list.end(), k);
        if (after != list.end() && *after < d)
          verdict = DropVerdict::MayChangeThePage;
      });
    }
    DroppedCopy copy;
    copy.sheet = dropped.sheet;
    copy.line =
        places[dropped.sheet].LineAt(places[dropped.sheet].OffsetOf(dropped.start, dropped.text));
    copy.key = std::string(dropped.key);
    copy.keptSheet = kept.sheet;
    copy.keptLine = places[kept.sheet].LineAt(places[kept.sheet].OffsetOf(kept.start, kept.text));
    copy.verdict = verdict;
    ++report.counts[static_cast<std::size_t>(verdict)];
    report.drops.push_back(std::move(copy));
  }
  return report;
}

std::string DropCountLine(const DropReport& report) {
  std::string line =
      report.mode == MergeMode::KeepStructure ? "Dropped statements: " : "Dropped rules: ";
  line += std::to_string(report.drops.size()) + " (" +
          std::to_string(report.counts[static_cast<std::size_t>(DropVerdict::ChangesThePage)]) +
          " change the page, " +
          std::to_string(report.counts[static_cast<std::size_t>(DropVerdict::MayChangeThePage)]) +
          " may change the page, " +
          std::to_string(report.counts[static_cast<std::size_t>(DropVerdict::NoChange)]) +
          " no change)";
  return line;
}

std::string DropReportText(const DropReport& report) {
  std::string text;
  for (const DroppedCopy& drop : report.drops) {
    text += report.sheetPaths[drop.sheet] + ":" + std::to_string(drop.line) + ": " +
            std::string(VerdictText(drop.verdict)) + ": " + drop.key +
            " (kept: " + report.sheetPaths[drop.keptSheet] + ":" + std::to_string(drop.keptLine) +
            ")\n";
  }
  text += DropCountLine(report) + "\n";
  return text;
}

}  // namespace quorlin
