#include "cssmerge/structured_sheet.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

// LUMEN_PORTABLE_FALLBACKS builds the plain loops that targets without SSE2 run, so that they are
// tested on machines that have it.
#if defined(__SSE2__) && !defined(LUMEN_PORTABLE_FALLBACKS)
#define QUORLIN_SCAN_WITH_SSE2
#include <emmintrin.h>
#endif

#include "cssmerge/css_tokens.h"
#include "files/file_system.h"

namespace quorlin {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The name of an at-rule equals `lowerCase`, ASCII letter case aside, as CSS compares them.
bool IsNamed(std::string_view name, std::string_view lowerCase) {
  if (name.size() != lowerCase.size())
    return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c) != lowerCase[i])
      return false;
  }
  return true;
}

bool IsGroupRuleName(std::string_view name) {
  return IsNamed(name, "media") || IsNamed(name, "supports") || IsNamed(name, "container") ||
         IsNamed(name, "layer") || IsNamed(name, "scope") || IsNamed(name, "starting-style");
}

StatementKind KindOfBlockAtRule(std::string_view name) {
  if (IsGroupRuleName(name))
    return StatementKind::GroupRule;
  return IsNamed(name, "font-face") ? StatementKind::FontFace : StatementKind::WholeBlockRule;
}

StatementKind KindOfAtStatement(std::string_view name) {
  if (IsNamed(name, "charset"))
    return StatementKind::Charset;
  if (IsNamed(name, "import"))
    return StatementKind::Import;
  if (IsNamed(name, "namespace"))
    return StatementKind::Namespace;
  return IsNamed(name, "layer") ? StatementKind::LayerStatement : StatementKind::AtStatement;
}

std::string_view TrimCssWhiteSpace(std::string_view text) {
  while (!text.empty() && IsCssWhiteSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsCssWhiteSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

// True when the trimmed text is its own key, the usual case, which needs no copy: no comment, no
// white space but single blanks, and no backslash at its end, whose escaped blank the trim took.
bool IsNormalCssKey(std::string_view trimmed) {
  if (!trimmed.empty() && trimmed.back() == '\\')
    return false;
#if defined(QUORLIN_SCAN_WITH_SSE2)
  // Sixteen bytes at a time, as most selectors are long and plain; a short key is padded with
  // zeros, and the last sixteen bytes of a long one may overlap those looked at before.
  const auto isNormalChunk = [](const char* bytes, char before) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    const auto mask = [&chunk](char c) {
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, _mm_set1_epi8(c))));
    };
    const unsigned blanks = mask(' ');
    const unsigned blankBefore = (blanks << 1) | (before == ' ' ? 1u : 0u);
    const unsigned slashBefore = (mask('/') << 1) | (before == '/' ? 1u : 0u);
    return (mask('\t') | mask('\n') | mask('\r') | mask('\f') | (blanks & blankBefore) |
            (mask('*') & slashBefore)) == 0;
  };
  const char* const bytes = trimmed.data();
  const std::size_t size = trimmed.size();
  if (size < 16) {
    char padded[16] = {};
    std::memcpy(padded, bytes, size);
    return isNormalChunk(padded, '\0');
  }
  for (std::size_t i = 0; i + 16 < size; i += 16) {
    if (!isNormalChunk(bytes + i, i > 0 ? bytes[i - 1] : '\0'))
      return false;
  }
  return isNormalChunk(bytes + size - 16, size > 16 ? bytes[size - 17] : '\0');
#else
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    const char c = trimmed[i];
    if (c == '\t' || c == '\n' || c == '\r' || c == '\f')
      return false;
    if (i > 0 && ((c == ' ' && trimmed[i - 1] == ' ') || (c == '*' && trimmed[i - 1] == '/')))
      return false;
  }
  return true;
#endif
}

// The bytes at which NormalizeCssKeyInto must look: white space, "/", quotes and "\\".
constexpr std::array<bool, 256> kKeyBytesToLookAt = [] {
  std::array<bool, 256> table{};
  for (const char c : std::string_view(" \t\n\r\f/\"'\\"))
    table[static_cast<unsigned char>(c)] = true;
  return table;
}();

void NormalizeCssKeyInto(std::string_view text, std::string& key) {
  key.clear();
  bool blank = false;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i;
    while (end < text.size() && !kKeyBytesToLookAt[static_cast<unsigned char>(text[end])])
      ++end;
    const char c = text[i];
    if (end == i) {
      if (IsCssWhiteSpace(c)) {
        blank = true;
        ++i;
        continue;
      }
      if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
        i = CssCommentEnd(text, i).end;
        continue;
      }
      if (c == '"' || c == '\'') {
        end = CssStringEnd(text, i).end;
      } else {
        // A "/" that opens no comment, or an escape with the byte it escapes.
        end = std::min(text.size(), i + (c == '\\' ? 2 : 1));
      }
    }
    if (blank && !key.empty())
      key.push_back(' ');
    blank = false;
    key.append(text.substr(i, end - i));
    i = end;
  }
}

// The key of `bytes`: a view of them where they are their own key, else a copy kept in the sheet.
std::string_view KeyOf(StyleSheet& sheet, std::string_view bytes, std::string& scratch) {
  const std::string_view trimmed = TrimCssWhiteSpace(bytes);
  if (IsNormalCssKey(trimmed))
    return trimmed;
  NormalizeCssKeyInto(bytes, scratch);
  return sheet.Keep(scratch);
}

// Cuts one sheet into statements, in one pass.
class SheetReader {
 public:
  explicit SheetReader(StyleSheet& sheet)
      : sheet_(sheet), text_(sheet.text), scanner_(sheet.text), statements_(sheet.statements) {}

  void Read() {
    statements_.clear();
    // Most statements end at a "}" of their own. The room is written nearly whole, so its pages
    // are backed at once rather than one fault each.
    statements_.reserve(CountByte(text_, '}') + 1);
    lumen::PrefaultMemory(statements_.data(), statements_.capacity() * sizeof(CssStatement));
    if (text_.starts_with(kByteOrderMark)) {
      Add(StatementKind::ByteOrderMark, kByteOrderMark.size(), {}, false);
      previous_ = kNone;
    }
    for (;;) {
      pos_ = scanner_.SkipWhiteSpaceAndComments(pos_);
      if (pos_ == text_.size()) {
        EndBetweenStatements(scanner_.OpenAtEnd());
        return;
      }
      const char c = text_[pos_];
      if (c == '}' && !groups_.empty()) {
        CloseGroup();
      } else if (c == '}' || c == ';') {
        TakeStray();
      } else if (!ReadStatement()) {
        return;
      }
    }
  }

 private:
  // Adds the statement whose bytes run from the end of the one before to `end`.
  void Add(StatementKind kind, std::size_t end, std::string_view key, bool hasReference) {
    statements_.push_back({text_.substr(objectStart_, end - objectStart_),
                           text_.substr(end, 0),
                           {},
                           key,
                           statements_.size() + 1,
                           kind,
                           hasReference});
    previous_ = statements_.size() - 1;
    objectStart_ = end;
    pos_ = end;
  }

  void AddKeyedByWholeText(StatementKind kind, std::size_t end, bool hasReference) {
    Add(kind, end, {}, hasReference);
    statements_.back().key = WholeTextKey(sheet_, statements_.back().text, kind);
  }

  // Lets a statement's closing run on to `end`.
  void ExtendClosing(std::size_t index, std::size_t end) {
    std::string_view& closing = statements_[index].closing;
    const auto start = static_cast<std::size_t>(closing.data() - text_.data());
    closing = text_.substr(start, end - start);
  }

  void TakeStray() {
    ++pos_;
    if (previous_ != kNone) {
      ExtendClosing(previous_, pos_);
      objectStart_ = pos_;
    }
  }

  void CloseGroup() {
    const std::size_t group = groups_.back();
    groups_.pop_back();
    ++pos_;
    statements_[group].closing = text_.substr(objectStart_, pos_ - objectStart_);
    statements_[group].end = statements_.size();
    previous_ = group;
    objectStart_ = pos_;
  }

  // Reads the statement that starts at the position. False when the text ends inside it.
  bool ReadStatement() {
    const std::size_t start = pos_;
    const bool atRule = text_[start] == '@';
    std::string_view name;
    if (atRule) {
      std::size_t end = start + 1;
      while (end < text_.size()) {
        if (IsCssNameByte(text_[end])) {
          ++end;
        } else if (text_[end] == '\\' && end + 1 < text_.size()) {
          end += 2;
        } else {
          break;
        }
      }
      name = text_.substr(start + 1, end - start - 1);
    }
    const bool nested = !groups_.empty();
    bool hasReference = atRule && IsNamed(name, "import");
    const auto kindWithoutBlock = [&] {
      return atRule ? KindOfAtStatement(name) : StatementKind::Rule;
    };
    const auto addWithoutBlock = [&](std::size_t preludeEnd, std::size_t end) {
      const StatementKind kind = kindWithoutBlock();
      if (IsKeyedByWholeText(kind)) {
        AddKeyedByWholeText(kind, end, hasReference);
      } else {
        Add(kind, end, Key(start, preludeEnd), hasReference);
      }
    };

    // A ";" ends an at-rule, or any statement inside a group rule's block; a top-level selector
    // runs on past it.
    const bool semicolonEnds = atRule || nested;
    brackets_.clear();
    std::size_t pos = start;
    for (;;) {
      const CssStop stop = semicolonEnds ? scanner_.Next(pos) : scanner_.NextBracket(pos);
      pos = stop.end;
      switch (stop.byte) {
        case '\0':
          // An unfinished selector gets an empty block, an unfinished at-rule its ";", so that
          // nothing after it in the output joins it.
          addWithoutBlock(text_.size(), text_.size());
          EndInsideStatement(atRule ? ";" : "{}");
          return false;
        case 'u':
          hasReference = true;
          break;
        case '(':
        case '[':
          brackets_.push_back(stop.byte);
          break;
        case ')':
        case ']':
          CloseBracket(stop.byte);
          break;
        case '{':
          if (brackets_.empty())
            return ReadBlock(start, stop.position, atRule, name, hasReference);
          brackets_.push_back('{');
          break;
        case '}':
          if (!brackets_.empty()) {
            CloseBracket('}');
          } else if (nested) {
            // The group's "}" ends a statement without a block; the group takes the "}".
            addWithoutBlock(stop.position, stop.position);
            return true;
          }
          break;
        case ';':
          if (brackets_.empty()) {
            addWithoutBlock(stop.position, stop.end);
            return true;
          }
          break;
      }
    }
  }

  // Reads the block that opens at `open` and the statement it ends. False when the text ends
  // inside it.
  bool ReadBlock(std::size_t start, std::size_t open, bool atRule, std::string_view name,
                 bool hasReference) {
    const StatementKind kind = atRule ? KindOfBlockAtRule(name) : StatementKind::Rule;
    if (kind == StatementKind::GroupRule) {
      Add(kind, open + 1, Key(start, open), hasReference);
      groups_.push_back(statements_.size() - 1);
      previous_ = kNone;
      return true;
    }
    const std::string_view key = kind == StatementKind::FontFace ? "" : Key(start, open);
    brackets_.assign(1, '{');
    std::size_t pos = open + 1;
    while (!brackets_.empty()) {
      const CssStop stop = scanner_.NextBracket(pos);
      pos = stop.end;
      switch (stop.byte) {
        case '\0':
          if (kind == StatementKind::FontFace) {
            AddKeyedByWholeText(kind, text_.size(), hasReference);
          } else {
            Add(kind, text_.size(), key, hasReference);
          }
          EndInsideStatement("");
          return false;
        case 'u':
          hasReference = true;
          break;
        case '{':
        case '(':
        case '[':
          brackets_.push_back(stop.byte);
          break;
        case '}':
        case ')':
        case ']':
          CloseBracket(stop.byte);
          break;
      }
    }
    if (kind == StatementKind::FontFace) {
      AddKeyedByWholeText(kind, pos, hasReference);
    } else {
      Add(kind, pos, key, hasReference);
    }
    return true;
  }

  // A closing bracket closes the innermost open one only when it matches it; otherwise, as in
  // CSS, it is an ordinary byte.
  void CloseBracket(char closing) {
    if (!brackets_.empty() && ClosingBracketOf(brackets_.back()) == closing)
      brackets_.pop_back();
  }

  std::string_view Key(std::size_t from, std::size_t to) {
    return KeyOf(sheet_, text_.substr(from, to - from), scratch_);
  }

  // The text ended inside the last statement added: it and every open group get their mends.
  void EndInsideStatement(std::string_view unfinished) {
    std::string mend(scanner_.OpenAtEnd());
    for (auto bracket = brackets_.rbegin(); bracket != brackets_.rend(); ++bracket)
      mend.push_back(ClosingBracketOf(*bracket));
    mend.append(unfinished);
    statements_.back().mend = sheet_.Keep(mend);
    CloseOpenGroups("}");
  }

  // The text ended where a statement could start, `open` being what a comment there left open.
  void EndBetweenStatements(std::string_view open) {
    const std::size_t end = text_.size();
    if (!groups_.empty()) {
      CssStatement& innermost = statements_[groups_.back()];
      innermost.closing = text_.substr(objectStart_, end - objectStart_);
      innermost.mend = open.empty() ? "}" : "*/}";
      innermost.end = statements_.size();
      groups_.pop_back();
      CloseOpenGroups("}");
    } else if (previous_ != kNone) {
      ExtendClosing(previous_, end);
      statements_[previous_].mend = open;
    } else if (objectStart_ < end) {
      Add(StatementKind::Trivia, end, {}, false);
      statements_.back().mend = open;
    }
  }

  // The groups still open at the end of the text: each is closed by `mend` after its statements.
  void CloseOpenGroups(std::string_view mend) {
    for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
      CssStatement& statement = statements_[*group];
      statement.closing = text_.substr(text_.size(), 0);
      statement.mend = mend;
      statement.end = statements_.size();
    }
    groups_.clear();
  }

  StyleSheet& sheet_;
  std::string_view text_;
  CssScanner scanner_;
  std::vector<CssStatement>& statements_;
  // The open group rules, innermost last.
  std::vector<std::size_t> groups_;
  // The brackets open in the statement being read, innermost last.
  std::vector<char> brackets_;
  // Where the next statement's bytes begin, and where reading goes on.
  std::size_t objectStart_ = 0;
  std::size_t pos_ = 0;
  // The last statement of the block being read; kNone before its first.
  std::size_t previous_ = kNone;
  std::string scratch_;
};

}  // namespace

std::size_t AnalyzeStructuredSheet(StyleSheet& sheet) {
  sheet.objects.clear();
  SheetReader(sheet).Read();
  std::size_t count = 0;
  for (const CssStatement& statement : sheet.statements) {
    if (statement.kind != StatementKind::ByteOrderMark && statement.kind != StatementKind::Trivia)
      ++count;
  }
  return count;
}

bool IsKeyedByWholeText(StatementKind kind) {
  return kind == StatementKind::FontFace || kind == StatementKind::Import ||
         kind == StatementKind::Namespace;
}

std::string NormalizedCssKey(std::string_view text) {
  std::string key;
  NormalizeCssKeyInto(text, key);
  return key;
}

std::string_view WholeTextKey(StyleSheet& sheet, std::string_view text, StatementKind kind) {
  std::string scratch;
  std::string_view key = KeyOf(sheet, text, scratch);
  if (kind != StatementKind::FontFace && key.ends_with(';'))
    key = TrimCssWhiteSpace(key.substr(0, key.size() - 1));
  return key;
}

}  // namespace quorlin
