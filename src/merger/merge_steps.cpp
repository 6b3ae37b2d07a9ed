/*
 * Runs the merge as one chain of steps over a shared MergeState, stopping at the first step that
 * fails.
 */
#include "merger/merge_steps.h"

#include "cssmerge/css_merge.h"
#include "cssmerge/css_output.h"
#include "cssmerge/css_reading.h"
#include "cssmerge/file_paths.h"
#include "htmllinks/html_links.h"

namespace quorlin {

bool RunMergeSteps(MergeState& state, const std::vector<std::string>& cssPaths,
                   const std::vector<std::string>& htmlPaths, std::string_view outputText,
                   ProgressLog& log) {
  state.outputPath = std::string(Trim(outputText));
  // The && chain fixes the order: when SaveMergedCss fails, no HTML page is read or modified.
  return ReadCssFiles(state, cssPaths, log) && MergeCssFiles(state, log) &&
         SaveMergedCss(state, log) && ReadHtmlFiles(state, htmlPaths, log) &&
         ModifyHtmlFiles(state, log);
}

}  // namespace quorlin
