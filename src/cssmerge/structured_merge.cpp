#include "cssmerge/structured_merge.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "cssmerge/css_tokens.h"
#include "cssmerge/reference_rebasing.h"
#include "cssmerge/structured_sheet.h"
#include "files/file_system.h"

namespace quorlin {
namespace {

// Puts into `rebased` the statement's text with its references rebased, and into `edits`, when
// given, what was replaced. False, with `rebased` undefined, when nothing was replaced.
bool RebaseText(std::string_view text, StatementKind kind, const ReferenceRebaser& rebaser,
                std::string& rebased, std::vector<TextEdit>* edits) {
  rebased.clear();
  if (edits != nullptr)
    edits->clear();
  std::size_t copied = 0;
  const auto replace = [&](std::size_t from, std::size_t to) {
    const std::string_view reference = text.substr(from, to - from);
    if (!rebaser.Rebases(reference))
      return;
    rebased.append(text.substr(copied, from - copied));
    const std::size_t rebasedFrom = rebased.size();
    rebaser.AppendRebased(reference, rebased);
    if (edits != nullptr)
      edits->push_back({from, to, rebasedFrom, rebased.size()});
    copied = to;
  };
  CssScanner scanner(text);
  std::size_t pos = 0;
  if (kind == StatementKind::Import) {
    // The string that names the imported sheet stands right after the at-keyword.
    pos = scanner.SkipWhiteSpaceAndComments(0);
    if (pos < text.size() && text[pos] == '@') {
      ++pos;
      while (pos < text.size() && IsCssNameByte(text[pos]))
        ++pos;
    }
    pos = scanner.SkipWhiteSpaceAndComments(pos);
    if (pos < text.size() && (text[pos] == '"' || text[pos] == '\'')) {
      const TokenEnd string = CssStringEnd(text, pos);
      if (string.closed)
        replace(pos, string.end);
      pos = string.end;
    }
  }
  for (;;) {
    const CssStop stop = scanner.Next(pos);
    if (stop.byte == '\0')
      break;
    if (stop.byte == 'u')
      replace(stop.position + 4, stop.end - 1);
    pos = stop.end;
  }
  if (copied == 0)
    return false;
  rebased.append(text.substr(copied));
  return true;
}

// One merge, from the sheets' statements to the output's pieces.
class StructuredMerge {
 public:
  explicit StructuredMerge(CssMergeState& state)
      : state_(state), pieces_(state.mergedObjects), seen_(state.seenKeys) {}

  std::size_t Run() {
    std::size_t total = 0;
    std::size_t groups = 0;
    for (const StyleSheet& sheet : state_.sheets) {
      total += sheet.statements.size();
      for (const CssStatement& statement : sheet.statements)
        groups += statement.kind == StatementKind::GroupRule ? 1 : 0;
    }
    seen_.Clear();
    seen_.Reserve(total);
    contexts_.reserve(groups);
    pieces_.clear();
    // A piece for each statement and one more for each group rule's closing; only mends, one or
    // two a file, may need more room.
    pieces_.reserve(total + groups);
    if (state_.sheets.empty())
      return 0;
    const std::size_t rest = TakeOpening();
    TakeImportsAndNamespaces();
    for (std::size_t s = 0; s < state_.sheets.size(); ++s)
      TakeSheet(s, s == 0 ? rest : 0);
    return count_;
  }

 private:
  static constexpr std::size_t kLookAhead = 16;

  // A group rule whose statements are being merged.
  struct OpenGroup {
    const CssStatement* group;
    // Where its pieces and its count start, so that a group with nothing kept can be taken back.
    std::size_t pieceMark;
    std::size_t countMark;
  };

  void Emit(const CssStatement& statement) {
    pieces_.push_back({statement.text, statement.key, statement.closing});
    if (!statement.mend.empty())
      pieces_.push_back({statement.mend, {}, {}});
  }

  void EmitStatement(const CssStatement& statement) {
    Emit(statement);
    ++count_;
  }

  // Takes the first sheet's byte-order mark, its @charset when that comes first, and the @layer
  // statements before anything else. Gives the index of the first statement not taken.
  std::size_t TakeOpening() {
    const std::vector<CssStatement>& statements = state_.sheets[0].statements;
    std::size_t i = 0;
    bool atStart = true;
    for (; i < statements.size(); ++i) {
      const CssStatement& statement = statements[i];
      if (statement.kind == StatementKind::ByteOrderMark) {
        Emit(statement);
        continue;
      }
      if (statement.kind == StatementKind::Charset && atStart) {
        EmitStatement(statement);
      } else if (statement.kind == StatementKind::LayerStatement) {
        seen_.Insert(statement.key);
        EmitStatement(statement);
      } else {
        break;
      }
      atStart = false;
    }
    return i;
  }

  // Takes every sheet's top-level @import statements, then its @namespace statements, in file
  // order, each key once.
  void TakeImportsAndNamespaces() {
    std::vector<const CssStatement*> namespaces;
    for (const StyleSheet& sheet : state_.sheets) {
      const std::vector<CssStatement>& statements = sheet.statements;
      for (std::size_t i = 0; i < statements.size(); i = statements[i].end) {
        if (statements[i].kind == StatementKind::Import && seen_.Insert(statements[i].key))
          EmitStatement(statements[i]);
        if (statements[i].kind == StatementKind::Namespace)
          namespaces.push_back(&statements[i]);
      }
    }
    for (const CssStatement* statement : namespaces) {
      if (seen_.Insert(statement->key))
        EmitStatement(*statement);
    }
  }

  void TakeSheet(std::size_t s, std::size_t from) {
    StyleSheet& sheet = state_.sheets[s];
    const bool firstSheet = s == 0;
    const std::vector<CssStatement>& statements = sheet.statements;
    // The room that this sheet's pieces may take is backed in one call, not one fault per page;
    // at most the pieces of one sheet's dropped statements are backed in vain.
    lumen::PrefaultMemory(
        pieces_.data() + pieces_.size(),
        std::min(pieces_.capacity() - pieces_.size(), statements.size()) * sizeof(StyleObject));
    KeyStatements(sheet);
    open_.clear();
    for (std::size_t i = from; i < statements.size(); ++i) {
      while (!open_.empty() && open_.back().group->end <= i)
        CloseGroup(firstSheet);
      // Each key's place in the table is fetched a few statements ahead of its lookup, so that a
      // large merge seldom waits for memory.
      if (i + kLookAhead < statements.size())
        seen_.Prefetch(hashes_[i + kLookAhead]);
      const CssStatement& statement = statements[i];
      if (statement.kind == StatementKind::GroupRule) {
        open_.push_back({&statement, pieces_.size(), count_});
        pieces_.push_back({statement.text, statement.key, {}});
        ++count_;
        continue;
      }
      if (keys_[i].data() == nullptr) {
        if (statement.kind == StatementKind::Trivia && firstSheet)
          Emit(statement);
        continue;
      }
      // The first file is taken whole, repeated keys included.
      if (seen_.Insert(keys_[i], hashes_[i]) || firstSheet)
        EmitStatement(statement);
    }
    while (!open_.empty())
      CloseGroup(firstSheet);
  }

  // Fills keys_ and hashes_ with each statement's key in its context, for the statements that
  // are taken by key; the others get a key without data. A key inside a group rule is kept as a
  // line feed, its context's number and the key: no top-level key starts with a line feed, as
  // keys are trimmed.
  void KeyStatements(StyleSheet& sheet) {
    const std::vector<CssStatement>& statements = sheet.statements;
    keys_.assign(statements.size(), {});
    hashes_.assign(statements.size(), 0);
    // The open group rules' ends and contexts, innermost last.
    std::vector<std::pair<std::size_t, std::size_t>> contexts;
    for (std::size_t i = 0; i < statements.size(); ++i) {
      while (!contexts.empty() && contexts.back().first <= i)
        contexts.pop_back();
      const CssStatement& statement = statements[i];
      const std::size_t context = contexts.empty() ? 0 : contexts.back().second;
      switch (statement.kind) {
        case StatementKind::ByteOrderMark:
        case StatementKind::Trivia:
          continue;
        case StatementKind::Charset:
        case StatementKind::Import:
        case StatementKind::Namespace:
          // Placed at the top of the output, or dropped, apart from the statements in between.
          if (contexts.empty())
            continue;
          break;
        case StatementKind::GroupRule:
          contexts.emplace_back(statement.end, ContextOf(context, statement.key));
          continue;
        default:
          break;
      }
      std::string_view key = statement.key;
      if (context != 0) {
        scratch_.assign(1, '\n');
        scratch_.append(reinterpret_cast<const char*>(&context), sizeof context);
        scratch_.append(key);
        key = sheet.Keep(scratch_);
      }
      // A key without data would read as none.
      keys_[i] = key.data() != nullptr ? key : std::string_view(statement.text.data(), 0);
      hashes_[i] = SelectorKeySet::HashOf(key);
    }
  }

  void CloseGroup(bool firstSheet) {
    const OpenGroup open = open_.back();
    open_.pop_back();
    if (!firstSheet && count_ == open.countMark + 1) {
      pieces_.resize(open.pieceMark);
      count_ = open.countMark;
      return;
    }
    pieces_.push_back({open.group->closing, {}, open.group->mend});
  }

  // The number of the context that a group rule of key `groupKey` opens inside `parent` (0 being
  // the top level); equal chains of group keys give equal numbers, in every sheet.
  std::size_t ContextOf(std::size_t parent, std::string_view groupKey) {
    scratch_.assign(reinterpret_cast<const char*>(&parent), sizeof parent);
    scratch_.append(groupKey);
    return contexts_.try_emplace(scratch_, contexts_.size() + 1).first->second;
  }

  CssMergeState& state_;
  std::vector<StyleObject>& pieces_;
  SelectorKeySet& seen_;
  std::vector<OpenGroup> open_;
  std::unordered_map<std::string, std::size_t> contexts_;
  // Each statement's key in its context and its hash, for the sheet being merged.
  std::vector<std::string_view> keys_;
  std::vector<std::uint64_t> hashes_;
  std::size_t count_ = 0;
  std::string scratch_;
};

}  // namespace

void RebaseStatements(CssMergeState& state) {
  std::string rebased;
  // The source map and the drop report need to know what was replaced; other runs keep nothing.
  const bool keepEdits = state.outputOptions.sourceMap || state.outputOptions.reportDrops;
  std::vector<TextEdit> edits;
  for (StyleSheet& sheet : state.sheets) {
    const ReferenceRebaser rebaser(sheet.path, state.outputPath);
    if (!rebaser.Needed())
      continue;
    const std::string_view file = sheet.storage ? sheet.storage->FileText() : std::string_view();
    for (CssStatement& statement : sheet.statements) {
      if (!statement.hasReference || !RebaseText(statement.text, statement.kind, rebaser, rebased,
                                                 keepEdits ? &edits : nullptr)) {
        continue;
      }
      const std::string_view original = statement.text;
      statement.text = sheet.Keep(rebased);
      if (keepEdits && !file.empty()) {
        sheet.rebasedTexts.push_back(
            {statement.text, static_cast<std::size_t>(original.data() - file.data()), edits});
      }
      if (IsKeyedByWholeText(statement.kind))
        statement.key = WholeTextKey(sheet, statement.text, statement.kind);
    }
  }
}

std::size_t MergeKeepingStructure(CssMergeState& state) {
  RebaseStatements(state);
  return StructuredMerge(state).Run();
}

}  // namespace quorlin
