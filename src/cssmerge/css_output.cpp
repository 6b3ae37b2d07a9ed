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
  // The objects' bytes go to the file straight from where they lie, without a copy of the whole
  // output, in gathering writes of many pieces each. Pieces that follow each other in memory go as
  // one: unchanged neighbours in a sheet's text are adjacent, so the runs are few and long.
  const bool saved = SaveWholeFile(state.outputPath, [&state](lumen::FileReplacement& writer) {
    constexpr std::size_t kRunsPerWrite = 1024;
    std::string_view runs[kRunsPerWrite];
    std::size_t count = 0;
    const char* runStart = nullptr;
    std::size_t runSize = 0;
    const auto endRun = [&] {
      if (runSize == 0)
        return;
      if (count == kRunsPerWrite) {
        writer.WritePieces({runs, count});
        count = 0;
      }
      runs[count++] = {runStart, runSize};
    };
    const auto add = [&](std::string_view piece) {
      if (piece.empty())
        return;
      if (runSize != 0 && runStart + runSize == piece.data()) {
        runSize += piece.size();
        return;
      }
      endRun();
      runStart = piece.data();
      runSize = piece.size();
    };
    for (const StyleObject& object : state.mergedObjects) {
      add(object.selectorText);
      add(object.block);
    }
    endRun();
    writer.WritePieces({runs, count});
  });
  log.AppendLogLine(saved ? "Saving... -> Saving Complete." : "Saving... -> Error on saving.");
  log.AppendLogLine(LogSeparator);
  log.AppendLogLine("");
  return saved;
}

}  // namespace quorlin
