// A style sheet's statements as the keep-structure merge reads them (see structured_sheet.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorlin {

enum class StatementKind : std::uint8_t {
  // A UTF-8 byte-order mark that opens the file; no statement.
  ByteOrderMark,
  // A style rule, or any other statement that is not an at-rule.
  Rule,
  // @media, @supports, @container, @layer with a block, @scope, @starting-style: the statements
  // of its block follow it.
  GroupRule,
  // Any other at-rule with a block (@keyframes, @page, @property, ...), taken or dropped whole.
  WholeBlockRule,
  FontFace,
  Charset,
  Import,
  Namespace,
  // @layer with a list of names and no block.
  LayerStatement,
  // Any other at-rule without a block.
  AtStatement,
  // The white space, comments and stray closers of a file that holds no statement; no statement.
  Trivia,
};

// One statement: its bytes, in up to three pieces, and its identity in the merge. The views look
// into the storage of the sheet the statement came from.
struct CssStatement {
  // The white space and comments before the statement, then the statement exactly as written
  // (references rebased by the merge); a group rule's only through its "{".
  std::string_view text;
  // The bytes that go with the statement after it (and after a group rule's statements): a group
  // rule's white space and comments after its last statement and its "}"; then any stray "}" or
  // ";" that follow where the next statement would start, with the white space and comments
  // before them; after a file's last statement, the rest of the file.
  std::string_view closing;
  // What the end of the file left open in the statement, closed: a comment's "*/", a quote, ")",
  // "]", "}", or "{}" after a rule's unfinished selector. Empty unless the file ends inside it.
  std::string_view mend;
  // Its identity in the merge (see structured_sheet.h); a group rule's is the context its
  // statements are merged in.
  std::string_view key;
  // The index just past the statements inside this one: for a group rule past its last nested
  // statement, for every other statement its own index plus one.
  std::size_t end;
  StatementKind kind;
  // True when the text holds a url( reference or is an @import: rebasing looks only at these.
  bool hasReference;
};

}  // namespace quorlin
