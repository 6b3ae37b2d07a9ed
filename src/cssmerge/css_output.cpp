#include "cssmerge/css_output.h"

#include "cssmerge/file_paths.h"
#include "cssmerge/merged_output.h"

namespace quorlin {

bool SaveMergedCss(CssMergeState& state, ProgressLog& log) {
  log.AppendLogLine("** Saving to the output CSS file.");
  log.AppendLogLine(LogSeparator);
  if (state.outputOptions.sourceMap || state.outputOptions.hashName) {
    const bool saved = SaveMergedOutputWithOptions(state, log);
    log.AppendLogLine(LogSeparator);
    log.AppendLogLine("");
    return saved;
  }
  // The objects' bytes go to the file as they are, without a joined copy of the whole output.
  // Pieces that follow each other in memory go as one: unchanged neighbours in a sheet's text are
  // adjacent, so most of the output leaves in a few large writes.
  const bool saved = SaveWholeFile(state.outputPath, [&state](lumen::FileReplacement& writer) {
    const char* runStart = nullptr;
    std::size_t runSize = 0;
    const auto add = [&](std::string_view piece) {
      if (piece.empty())
        return;
      if (runSize != 0 && runStart + runSize == piece.data()) {
        runSize += piece.size();
        return;
      }
      if (runSize != 0)
        writer.Write({runStart, runSize});
      runStart = piece.data();
      runSize = piece.size();
    };
    for (const StyleObject& object : state.mergedObjects) {
      add(object.selectorText);
      add(object.block);
    }
    if (runSize != 0)
      writer.Write({runStart, runSize});
  });
  log.AppendLogLine(saved ? "Saving... -> Saving Complete." : "Saving... -> Error on saving.");
  log.AppendLogLine(LogSeparator);
  log.AppendLogLine("");
  return saved;
}

}  // namespace quorlin
