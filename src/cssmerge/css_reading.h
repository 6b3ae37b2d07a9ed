// Step 1 of a merge run: reading the CSS files and cutting each into style objects. The step
// reports only through its result and the progress log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cssmerge/progress_log.h"
#include "cssmerge/style_sheet.h"

namespace quorlin {

// Step 1: reads every CSS file, in list order, into `sheets` and cuts each into objects. Fails
// at the first file that cannot be loaded or is empty, keeping the sheets read so far. Emptying
// `sheets` also empties `mergedObjects` and `seenKeys`, which look into them.
bool ReadCssFiles(CssMergeState& state, const std::vector<std::string>& cssPaths, ProgressLog& log);

// Trims the sheet's text and cuts it into objects at every "}", then splits each at its first
// "{" and normalises its key. Cannot fail.
void AnalyzeStyleSheet(StyleSheet& sheet);

// The selector key of a selector text: runs of blanks, tabs and line ends shrink as three fixed
// passes shrink them (up to ten end as one space, eleven as two), then the ends are trimmed.
std::string NormalizedSelectorKey(std::string_view selectorText);

}  // namespace quorlin
