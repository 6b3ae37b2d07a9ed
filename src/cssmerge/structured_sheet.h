// Reading a style sheet with its structure kept, for the keep-structure merge: one pass of the
// CSS tokenizer (css_tokens.h) cuts the whole text, untrimmed, into statements (css_statement.h)
// and keys them.
//
// Statements. A statement is a rule with its block, an at-rule with its block, or an at-rule
// without one through its ";". At the top level, as in CSS, a ";" or "}" inside a rule's selector
// is part of it; inside a group rule's block a ";" ends any statement and the block's "}" ends
// the group rule. The statements of a group rule's block follow the group rule, nested group
// rules included; no input can deepen a recursion, as open blocks are kept on a stack.
//
// Bytes. Every byte of the file belongs to exactly one statement's text or closing, in text order
// (statements, then each group rule's closing after its block's statements), so that writing them
// all gives the file back:
// - A statement's text starts with the white space and comments after the statement before it.
// - A "}" or ";" where a statement would start is stray: it joins the closing of the statement
//   before it in the same block, with the white space and comments before it, or, when there is
//   none, the text of the statement after it (its key leaves it out).
// - The white space and comments after a block's last statement join the block's group rule's
//   closing, before its "}"; after the file's last statement, they join that statement's closing.
// - A file without statements is one Trivia piece; a UTF-8 byte-order mark that opens the file
//   is a ByteOrderMark piece of its own.
// - A block, string, comment, url( reference or escape that the file's end leaves open runs to
//   the end: the mend of the statement and of each group rule around it closes it.
//
// Keys. A key is text with its comments removed, each run of white space outside strings and
// escapes made one blank, and the ends trimmed; the bytes of strings and escapes stay as written.
// A rule's, group rule's, other block at-rule's or other at-rule's key is the key of its selector
// or prelude (the at-keyword included); an @font-face's, @import's and @namespace's is the key of
// its whole text (without a final ";"), which the merge takes again after rebasing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cssmerge/style_sheet.h"

namespace quorlin {

// Cuts the sheet's text into `statements` (and leaves `objects` empty), keeping the keys that
// need a copy in the sheet's storage. Gives the number of statements, nested ones included (the
// byte-order mark and Trivia pieces are none). Cannot fail.
std::size_t AnalyzeStructuredSheet(StyleSheet& sheet);

// True for the kinds keyed by their whole text: @font-face, @import and @namespace.
bool IsKeyedByWholeText(StatementKind kind);

// The key of CSS text, as described above.
std::string NormalizedCssKey(std::string_view text);

// The key of a statement keyed by its whole text, kept in the sheet's storage where it is not a
// view of the text itself.
std::string_view WholeTextKey(StyleSheet& sheet, std::string_view text, StatementKind kind);

}  // namespace quorlin
