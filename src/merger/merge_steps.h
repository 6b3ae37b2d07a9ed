// The five merge steps in their order, shared by the window and the command-line merger.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cssmerge/progress_log.h"
#include "cssmerge/style_sheet.h"

namespace quorlin {

// Stores the trimmed `outputText` as the state's outputPath, then runs ReadCssFiles,
// MergeCssFiles, SaveMergedCss, ReadHtmlFiles and ModifyHtmlFiles, each only while every step
// before it succeeded. True when every step succeeded. Sets no final progress position.
bool RunMergeSteps(MergeState& state, const std::vector<std::string>& cssPaths,
                   const std::vector<std::string>& htmlPaths, std::string_view outputText,
                   ProgressLog& log);

}  // namespace quorlin
