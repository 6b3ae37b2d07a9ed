// Step 2 of a merge run: rebasing url() references to the output file's folder and merging the
// sheets' objects by selector key.
#pragma once

#include "cssmerge/progress_log.h"
#include "cssmerge/style_sheet.h"

namespace quorlin {

// Step 2: rebases url() references, then takes every object of the first sheet and, from later
// sheets, each object whose key is new. Always succeeds.
bool MergeCssFiles(CssMergeState& state, ProgressLog& log);

// Rewrites, in every sheet whose folder is not the output file's folder, each url() reference of
// each block so that it leads from the output folder to the same file. References that do not
// lead from the sheet's folder (a scheme, "/", "//", "#") stay as written, as do selector texts.
// Folders are related by their names, as web addresses are: "." and ".." in the paths are
// resolved without asking the file system.
void RebaseUrls(CssMergeState& state);

}  // namespace quorlin
