#include "cssmerge/drop_report.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <unordered_map>

#include "cssmerge/css_declarations.h"
#include "cssmerge/css_tokens.h"
#include "cssmerge/file_paths.h"
#include "cssmerge/structured_sheet.h"
#include "files/file_system.h"

namespace quorlin {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// One object or statement in the order of the input files.
struct Unit {
  std::size_t sheet;
  // The object's text (the statement's, in the keep-structure mode) and its key in its context.
  std::string_view text;
  std::string_view key;
  // From the "{" of its declarations on; empty without one.
  std::string_view block;
  // The object's first byte that counts for its line.
  const char* start;
};

const char* FirstNonBlank(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsWhiteSpace(text[i]))
    ++i;
  return text.data() + std::min(i, text.size());
}

// The units of a merge by number, in the order of the input files: in the default mode the
// sheets' objects, looked at where they are; in the keep-structure mode the statements listed.
class UnitList {
 public:
  explicit UnitList(const CssMergeState& state) : state_(&state) {
    std::size_t total = 0;
    for (const StyleSheet& sheet : state.sheets) {
      firsts_.push_back(total);
      total += sheet.objects.size();
    }
  }
  explicit UnitList(std::vector<Unit> listed) : listed_(std::move(listed)) {}

  // Calls visit(u, block) for the units from `from` up to (not with) `to`, in order.
  template <typename Visit>
  void ForEachBlock(std::size_t from, std::size_t to, Visit visit) const {
    if (state_ == nullptr) {
      for (std::size_t u = from; u < to; ++u)
        visit(u, listed_[u].block);
      return;
    }
    for (std::size_t sheet = 0; sheet < firsts_.size() && from < to; ++sheet) {
      const std::vector<StyleObject>& objects = state_->sheets[sheet].objects;
      if (from >= firsts_[sheet] + objects.size())
        continue;
      for (; from < to && from < firsts_[sheet] + objects.size(); ++from)
        visit(from, objects[from - firsts_[sheet]].block);
    }
  }

  Unit operator[](std::size_t u) const {
    if (state_ == nullptr)
      return listed_[u];
    const std::size_t sheet =
        static_cast<std::size_t>(std::upper_bound(firsts_.begin(), firsts_.end(), u) -
                                 firsts_.begin()) -
        1;
    const StyleObject& object = state_->sheets[sheet].objects[u - firsts_[sheet]];
    const std::string_view text = object.selectorText.empty() ? object.block : object.selectorText;
    return {sheet, text, object.selectorKey, object.block, FirstNonBlank(text)};
  }

 private:
  const CssMergeState* state_ = nullptr;
  // The number of each sheet's first object.
  std::vector<std::size_t> firsts_;
  std::vector<Unit> listed_;
};

// Offsets, lines and at-rule contexts within one sheet's file text.
class SheetPlaces {
 public:
  explicit SheetPlaces(const StyleSheet& sheet) {
    if (sheet.storage)
      file_ = sheet.storage->FileText();
    for (const RebasedText& rebased : sheet.rebasedTexts)
      rebased_.emplace(rebased.rebased.data(), &rebased);
    lineFeedsOnly_ = file_.find('\r') == std::string_view::npos;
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

  // The line (from 1) of the byte at `offset`; asked in rising order, the file is read once.
  std::size_t LineAt(std::size_t offset) {
    if (offset == kNone)
      return 0;
    offset = std::min(offset, file_.size());
    if (offset < counted_) {
      counted_ = 0;
      line_ = 1;
    }
    const std::string_view span = file_.substr(counted_, offset - counted_);
    if (lineFeedsOnly_) {
      line_ += CountByte(span, '\n');
    } else {
      // A line ends at a line feed, or at a carriage return that no line feed follows.
      for (std::size_t i = counted_; i < offset; ++i) {
        const char c = file_[i];
        line_ += c == '\n' || (c == '\r' && (i + 1 == file_.size() || file_[i + 1] != '\n'));
      }
    }
    counted_ = offset;
    return line_;
  }

  std::string_view file() const { return file_; }

 private:
  std::string_view file_;
  std::unordered_map<const char*, const RebasedText*> rebased_;
  bool lineFeedsOnly_ = true;
  // The line of the byte at counted_.
  std::size_t counted_ = 0;
  std::size_t line_ = 1;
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
    // Only braces change a context, and ";" only where a prelude starts: the walk stops at
    // brackets, and looks for a ";" in the few bytes before a "{".
    while (pos_ < text_.size()) {
      const CssStop stop = scanner_.NextBracket(pos_);
      if (stop.byte == '\0') {
        pos_ = text_.size();
        break;
      }
      if (stop.position >= offset)
        return stack_.back();
      if (stop.byte == '{') {
        const std::size_t begin = scanner_.SkipWhiteSpaceAndComments(PreludeStart(stop.position));
        std::size_t context = stack_.back();
        if (begin < stop.position && text_[begin] == '@') {
          std::string chain = std::to_string(context) + "\n" +
                              NormalizedCssKey(text_.substr(begin, stop.position - begin));
          context = contexts_.try_emplace(std::move(chain), contexts_.size() + 1).first->second;
        }
        stack_.push_back(context);
        boundary_ = stop.end;
      } else if (stop.byte == '}') {
        if (stack_.size() > 1)
          stack_.pop_back();
        boundary_ = stop.end;
      }
      pos_ = stop.end;
    }
    return stack_.back();
  }

 private:
  // Just past the last ";" outside comments, strings and url( references between the last
  // brace and the "{" at `open`; that brace's end when there is none.
  std::size_t PreludeStart(std::size_t open) {
    std::size_t start = boundary_;
    if (text_.substr(start, open - start).find(';') == std::string_view::npos)
      return start;
    CssScanner prelude(text_.substr(0, open));
    for (std::size_t pos = start;;) {
      const CssStop stop = prelude.Next(pos);
      if (stop.byte == '\0')
        return start;
      if (stop.byte == ';')
        start = stop.end;
      pos = stop.end;
    }
  }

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

// The units of the keep-structure mode: rules and at-rules outside the placed @charset, @import
// and @namespace, each keyed in its context; `keys` holds the keys made. `drops` gets each unit
// dropped as a repeat, with the first unit of its key.
std::vector<Unit> StatementUnits(const CssMergeState& state, std::vector<std::string>& keys,
                                 std::vector<DroppedRepeat>& drops) {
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
      units.push_back({s,
                       statement.text,
                       {},
                       FromFirstBrace(statement.text),
                       statement.text.data() + std::min(first, statement.text.size())});
    }
  }
  // The keys are views only now that `keys` no longer grows.
  std::unordered_map<std::string_view, std::size_t> firstOf;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    Unit& unit = units[keyOf[k]];
    unit.key = keys[k];
    const auto [at, added] = firstOf.try_emplace(unit.key, keyOf[k]);
    if (!added && unit.sheet != 0)
      drops.push_back({keyOf[k], at->second});
  }
  return units;
}

// Property names as the report compares them, each with a number from 0 on: ASCII lower case, but
// a custom property's ("--x") as written. Every declaration of the rules between the copies is
// looked up, so a lookup hashes the name as it stands, folding case on the way, and makes no
// string.
class PropertyNames {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // The name's number, numbering it when it is new.
  std::size_t Add(std::string_view name) {
    if (4 * (names_.size() + 1) > 3 * slots_.size())
      Grow();
    const std::uint64_t hash = HashOf(name);
    std::size_t i = hash & (slots_.size() - 1);
    for (; slots_[i] != 0; i = (i + 1) & (slots_.size() - 1)) {
      if (Same(names_[slots_[i] - 1], name))
        return slots_[i] - 1;
    }
    names_.push_back(Folded(name));
    hashes_.push_back(hash);
    slots_[i] = names_.size();
    return names_.size() - 1;
  }

  // The name's number; kNone when it was never added.
  std::size_t Find(std::string_view name) const {
    if (slots_.empty())
      return kNone;
    for (std::size_t i = HashOf(name) & (slots_.size() - 1); slots_[i] != 0;
         i = (i + 1) & (slots_.size() - 1)) {
      if (Same(names_[slots_[i] - 1], name))
        return slots_[i] - 1;
    }
    return kNone;
  }

  std::size_t size() const { return names_.size(); }

 private:
  static bool Custom(std::string_view name) { return name.starts_with("--"); }
  static char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

  static std::uint64_t HashOf(std::string_view name) {
    // FNV-1a over the folded bytes: property names are short and few.
    std::uint64_t hash = 14695981039346656037ull;
    const bool custom = Custom(name);
    for (const char c : name) {
      hash ^= static_cast<unsigned char>(custom ? c : Fold(c));
      hash *= 1099511628211ull;
    }
    return hash ^ (hash >> 29);
  }

  static std::string Folded(std::string_view name) {
    std::string folded(name);
    if (!Custom(name)) {
      for (char& c : folded)
        c = Fold(c);
    }
    return folded;
  }

  // `stored` is folded already.
  static bool Same(const std::string& stored, std::string_view name) {
    if (stored.size() != name.size())
      return false;
    if (Custom(name))
      return stored == name;
    for (std::size_t i = 0; i < name.size(); ++i) {
      if (stored[i] != Fold(name[i]))
        return false;
    }
    return true;
  }

  void Grow() {
    std::vector<std::size_t> slots(std::max<std::size_t>(64, slots_.size() * 2), 0);
    for (std::size_t n = 0; n < names_.size(); ++n) {
      std::size_t i = hashes_[n] & (slots.size() - 1);
      while (slots[i] != 0)
        i = (i + 1) & (slots.size() - 1);
      slots[i] = n + 1;
    }
    slots_ = std::move(slots);
  }

  std::vector<std::string> names_;
  std::vector<std::uint64_t> hashes_;
  // A power of two of slots, each a name's number plus one, 0 when free.
  std::vector<std::size_t> slots_;
};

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
  // The drops, each with its kept copy (the first unit of its key), in input order: the default
  // mode's merge found them itself.
  std::vector<std::string> keyStore;
  std::vector<DroppedRepeat> statementDrops;
  const UnitList units =
      keepStructure ? UnitList(StatementUnits(state, keyStore, statementDrops)) : UnitList(state);
  const std::vector<DroppedRepeat>& drops = keepStructure ? statementDrops : state.droppedRepeats;
  if (drops.empty())
    return report;

  std::vector<SheetPlaces> places;
  places.reserve(state.sheets.size());
  for (const StyleSheet& sheet : state.sheets)
    places.emplace_back(sheet);

  // The line and the at-rule contexts of every unit that a drop involves, found in one pass
  // over each file. The keep-structure mode's keys hold their contexts already.
  std::vector<std::size_t> involved;
  involved.reserve(drops.size() * 2);
  for (const DroppedRepeat& drop : drops) {
    involved.push_back(drop.dropped);
    involved.push_back(drop.kept);
  }
  std::sort(involved.begin(), involved.end());
  involved.erase(std::unique(involved.begin(), involved.end()), involved.end());
  struct Place {
    std::size_t line;
    // The at-rule contexts where the unit starts and where it ends.
    std::size_t startContext;
    std::size_t endContext;
  };
  std::vector<Place> placeOf(involved.size(), Place{0, 0, 0});
  // Each drop's two places: the dropped units come in order, the kept ones are looked up.
  std::vector<std::pair<const Place*, const Place*>> placesOf(drops.size());
  auto droppedAt = involved.begin();
  for (std::size_t i = 0; i < drops.size(); ++i) {
    droppedAt = std::lower_bound(droppedAt, involved.end(), drops[i].dropped);
    const auto keptAt = std::lower_bound(involved.begin(), involved.end(), drops[i].kept);
    placesOf[i] = {&placeOf[static_cast<std::size_t>(droppedAt - involved.begin())],
                   &placeOf[static_cast<std::size_t>(keptAt - involved.begin())]};
  }
  std::unordered_map<std::string, std::size_t> contexts;
  for (std::size_t i = 0; i < involved.size();) {
    Unit unit = units[involved[i]];
    const std::size_t sheet = unit.sheet;
    SheetPlaces& sheetPlaces = places[sheet];
    const std::string_view file = sheetPlaces.file();
    const bool hasAtRules = !keepStructure && file.find('@') != std::string_view::npos;
    ContextWalk walk(file, contexts);
    for (;;) {
      Place& place = placeOf[i];
      const std::size_t begin = sheetPlaces.OffsetOf(unit.text.data(), unit.text);
      if (hasAtRules && begin != kNone) {
        place.startContext = walk.At(begin);
        // Where the object ends in its file: after its "}" as cut, or after its text.
        std::size_t end = begin + unit.text.size();
        if (!unit.block.empty()) {
          const std::size_t open =
              begin + static_cast<std::size_t>(
                          unit.block.data() == unit.text.data() ? 0 : unit.text.size());
          const std::size_t close = file.find('}', open);
          end = close == std::string_view::npos ? file.size() : close + 1;
        }
        place.endContext = walk.At(end);
      }
      // Counted after the walk, which has just read the same bytes.
      place.line = sheetPlaces.LineAt(sheetPlaces.OffsetOf(unit.start, unit.text));
      if (++i == involved.size())
        break;
      unit = units[involved[i]];
      if (unit.sheet != sheet)
        break;
    }
  }

  // What the declarations of the two copies say; drops that stay NoChange then ask whether a
  // kept rule between them sets one of their properties.
  std::vector<DropVerdict> verdicts(drops.size(), DropVerdict::NoChange);
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < drops.size(); ++i) {
    const Unit dropped = units[drops[i].dropped];
    const Unit kept = units[drops[i].kept];
    const Place& d = *placesOf[i].first;
    const Place& k = *placesOf[i].second;
    const bool structural = d.startContext != d.endContext || k.startContext != k.endContext;
    if (d.startContext != k.startContext || d.endContext != k.endContext) {
      verdicts[i] = DropVerdict::ChangesThePage;
    } else if (structural) {
      if (NormalizedCssKey(dropped.block) != NormalizedCssKey(kept.block))
        verdicts[i] = DropVerdict::ChangesThePage;
    } else if (dropped.block != kept.block &&
               EffectiveDeclarations(ReadDeclarations(dropped.block)) !=
                   EffectiveDeclarations(ReadDeclarations(kept.block))) {
      verdicts[i] = DropVerdict::ChangesThePage;
    }
    if (verdicts[i] == DropVerdict::NoChange && !structural)
      candidates.push_back(i);
  }

  if (!candidates.empty()) {
    // The properties that the candidates set, by name, each with the kept units (in input order)
    // between the candidates' copies that set it.
    PropertyNames names;
    std::size_t firstKept = kNone;
    for (const std::size_t i : candidates) {
      firstKept = std::min(firstKept, drops[i].kept);
      ForEachPropertyName(units[drops[i].dropped].block,
                          [&names](std::string_view name) { names.Add(name); });
    }
    std::vector<std::vector<std::size_t>> setters(names.size());
    // The drops are in input order: the next one not yet passed is the only unit to skip.
    auto nextDrop =
        std::lower_bound(drops.begin(), drops.end(), firstKept + 1,
                         [](const DroppedRepeat& drop, std::size_t u) { return drop.dropped < u; });
    units.ForEachBlock(
        firstKept + 1, drops[candidates.back()].dropped,
        [&](std::size_t u, std::string_view block) {
          if (nextDrop != drops.end() && nextDrop->dropped == u) {
            ++nextDrop;
            return;
          }
          ForEachPropertyName(block, [&](std::string_view name) {
            const std::size_t id = names.Find(name);
            if (id != PropertyNames::kNone && (setters[id].empty() || setters[id].back() != u))
              setters[id].push_back(u);
          });
        });
    for (const std::size_t i : candidates) {
      const std::size_t d = drops[i].dropped;
      const std::size_t k = drops[i].kept;
      ForEachPropertyName(units[d].block, [&](std::string_view name) {
        const std::vector<std::size_t>& list = setters[names.Find(name)];
        const auto after = std::upper_bound(list.begin(), list.end(), k);
        if (after != list.end() && *after < d)
          verdicts[i] = DropVerdict::MayChangeThePage;
      });
    }
  }

  report.drops.reserve(drops.size());
  for (std::size_t i = 0; i < drops.size(); ++i) {
    const Unit dropped = units[drops[i].dropped];
    const Unit kept = units[drops[i].kept];
    DroppedCopy copy;
    copy.sheet = dropped.sheet;
    copy.line = placesOf[i].first->line;
    copy.key = std::string(dropped.key);
    copy.keptSheet = kept.sheet;
    copy.keptLine = placesOf[i].second->line;
    copy.verdict = verdicts[i];
    ++report.counts[static_cast<std::size_t>(verdicts[i])];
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
  // Appended piece by piece into room reserved once: a large merge drops many thousands.
  const auto append = [](std::string& text, std::size_t number) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    text.append(digits, end);
  };
  std::size_t size = 0;
  for (const DroppedCopy& drop : report.drops) {
    size += report.sheetPaths[drop.sheet].size() + report.sheetPaths[drop.keptSheet].size() +
            drop.key.size() + 80;
  }
  std::string text;
  text.reserve(size + 100);
  lumen::PrefaultMemory(text.data(), text.capacity());
  for (const DroppedCopy& drop : report.drops) {
    text += report.sheetPaths[drop.sheet];
    text += ':';
    append(text, drop.line);
    text += ": ";
    text += VerdictText(drop.verdict);
    text += ": ";
    text += drop.key;
    text += " (kept: ";
    text += report.sheetPaths[drop.keptSheet];
    text += ':';
    append(text, drop.keptLine);
    text += ")\n";
  }
  text += DropCountLine(report);
  text += '\n';
  return text;
}

}  // namespace quorlin
