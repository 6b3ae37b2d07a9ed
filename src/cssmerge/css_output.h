// Step 3 of a merge run: writing the merged objects to the output CSS file.
#pragma once

#include "cssmerge/progress_log.h"
#include "cssmerge/style_sheet.h"

namespace quorlin {

// Step 3: writes the merged objects' texts back to back to `outputPath`. Fails when the file
// cannot be written or nothing was merged (the file is then left empty). The state's
// outputOptions add a source map and a hashed name (merged_output.h); a hashed name becomes the
// state's outputPath.
bool SaveMergedCss(CssMergeState& state, ProgressLog& log);

}  // namespace quorlin
