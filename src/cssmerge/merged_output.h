// Step 3's output with the options of OutputOptions: the merged text with a source map beside it
// and its closing comment, named by its hash or not.
//
// The map. Every run of output bytes is traced back to its sheet by where its bytes lie: in the
// sheet's file text, in a rebased copy (StyleSheet::rebasedTexts), or nowhere (a mend that the
// keep-structure mode adds, and the closing comment), which maps to nothing. A mapping is written
// at the start of each run, at its first byte that is not white space, at the start of each output
// line, and around each rebased reference, whose new text maps to the reference it replaced. An
// input that names its own map (a "/*# sourceMappingURL=... */" comment, a file or a "data:" URL)
// is mapped through it to its own sources, with a mapping wherever its map changes; its comment is
// left out of the output. An input map that cannot be read is logged, and the input is mapped
// as plain CSS.
//
// Saving both files "together". The output and the map are each written to a temporary file
// first; only when both are written does the map replace its file, and then the output. If the
// output's replacement fails, the map's old bytes are put back (or the new map removed when there
// was none), so that a failure the step reports leaves both old files. Two renames are not one
// atomic step: a reader between them sees the new map beside the old output, and a crash there,
// or a failed putting back, leaves that pair; each file on its own is always whole.
#pragma once

#include <string>

#include "cssmerge/progress_log.h"
#include "cssmerge/style_sheet.h"

namespace quorlin {

// The name of the map in the output's closing comment, and that comment.
std::string MapCommentFor(std::string_view mapPath);

// Writes the output as the state's options ask, logging step 3's lines after its header; with a
// hashed name, sets the state's outputPath and hashedOutput. Gives success.
bool SaveMergedOutputWithOptions(CssMergeState& state, ProgressLog& log);

}  // namespace quorlin
