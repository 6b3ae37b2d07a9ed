// The keep-structure merge mode, the steps' CssMergeState::mergeMode MergeMode::KeepStructure (a
// run sets it from its input). The five steps and their log run as in the default mode, with
// these differences:
// - ReadCssFiles logs kKeepStructureLogLine after its header and cuts each file into statements
//   (structured_sheet.h), which its lines count, nested ones included.
// - MergeCssFiles calls MergeKeepingStructure, and its line counts the statements kept.
// - SaveMergedCss writes the pieces that MergeKeepingStructure leaves in `mergedObjects`.
//
// What the merge keeps: every statement of the first file and, from each later file, every
// statement whose key (structured_sheet.h) is new in its context; a key repeated inside a later
// file counts once. A statement's context is the chain of group rules around it: the rules of
// "@media (min-width: 768px)" are merged with those of other files' blocks of the same key, not
// with the top level's. A later file's group rule whose statements are all dropped is dropped
// whole; one with some kept is written with its own text, the kept statements in file order, and
// its own closing. Apart from that:
// - @charset: only the first file's, when it is its first statement; it opens the output.
// - @import and @namespace at the top level: every file's, in file order, with repeats dropped,
//   are moved to the top of the output: the imports, then the namespaces, after the first file's
//   byte-order mark, @charset, and the @layer statements that come before anything else in it.
// - Other @layer statements stay in place, first-wins by key like rules.
// - A later file's byte-order mark and Trivia piece are dropped.
// - Stray "}" and ";" belong to the statement before them, so that they are kept with it.
//
// References: in each sheet outside the output file's folder, every url( reference and the
// string of each @import is rebased with ReferenceRebaser, as the default mode does it; an
// @font-face's, @import's or @namespace's key is then taken again from the rebased text.
//
// Output: the kept statements' pieces, exactly as read and rebased, in order, and nothing else.
// Each entry of `mergedObjects` is one piece: a statement's text in `selectorText` (its key in
// `selectorKey`) and its closing in `block`; a group rule's closing (with its mend) follows its
// kept statements as an entry of its own, as does any other statement's mend. So each statement
// written is whole, every bracket it opens is closed in it, and no text from outside it lands
// inside it: the output holds no more closing brackets than opening ones unless an input did.
#pragma once

#include <cstddef>
#include <string_view>

#include "cssmerge/style_sheet.h"

namespace quorlin {

// The log line that names the mode, the first line of step 1's section.
inline constexpr std::string_view kKeepStructureLogLine = "  Mode: Keep CSS structure.";

// Rebases the statements' references, then fills `mergedObjects` with the output's pieces and
// `seenKeys` with the keys taken. Gives the number of statements kept, nested ones included.
std::size_t MergeKeepingStructure(CssMergeState& state);

// Rewrites, in every sheet whose folder is not the output file's folder, each url( reference
// and @import string of each statement that has references, so that it leads from the output
// folder to the same file. Non-relative references stay as written.
void RebaseStatements(CssMergeState& state);

}  // namespace quorlin
