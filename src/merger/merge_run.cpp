#include "merger/merge_run.h"

#include <exception>

#include "cssmerge/css_merge.h"
#include "cssmerge/css_output.h"
#include "cssmerge/css_reading.h"
#include "cssmerge/file_paths.h"
#include "cssmerge/hashed_name.h"
#include "files/file_system.h"
#include "htmllinks/html_links.h"

namespace quorlin {
namespace {

// `path` as the system opens it from `folder`.
std::string FromFolder(std::string_view folder, std::string_view path) {
  return JoinToFolder(folder, path);
}

std::vector<std::string> FromFolder(std::string_view folder,
                                    const std::vector<std::string>& paths) {
  std::vector<std::string> full;
  full.reserve(paths.size());
  for (const std::string& path : paths)
    full.push_back(FromFolder(folder, path));
  return full;
}

// Gives the memory of a run that ran out of it back at once; none of these calls allocates.
void LetGoOfRunData(MergeState& state) {
  std::vector<HtmlPage>().swap(state.htmlPages);
  std::vector<StyleObject>().swap(state.mergedObjects);
  state.seenKeys = SelectorKeySet();
  std::vector<DroppedRepeat>().swap(state.droppedRepeats);
  std::vector<StyleSheet>().swap(state.sheets);
}

// Logs the report's count line and saves the whole report at `path`, under the count line: the
// log says where the report went, or that it could not be saved. True when it was saved.
bool LogAndSaveDropReport(const DropReport& report, const std::string& path, ProgressLog& log) {
  log.AppendLogLine(DropCountLine(report));
  const bool saved = SaveWholeFile(path, DropReportText(report));
  log.AppendLogLine("  Report: " + path + (saved ? "" : " -> Error on saving."));
  log.AppendLogLine("");
  return saved;
}

}  // namespace

std::string DropReportPathFor(std::string_view outputPath) {
  return UnhashedOutputPath(outputPath) + ".drops.txt";
}

MergeRefusal CheckMergeInput(const MergeInput& input) {
  if (input.cssPaths.size() < 2)
    return MergeRefusal::TooFewCssFiles;
  if (Trim(input.outputText).empty())
    return MergeRefusal::NoOutputFile;
  return MergeRefusal::None;
}

std::string_view RefusalMessage(MergeRefusal refusal) {
  switch (refusal) {
    case MergeRefusal::None:
      break;
    case MergeRefusal::TooFewCssFiles:
      return "Please add CSS files to merge.";
    case MergeRefusal::NoOutputFile:
      return "Please set output CSS file.";
  }
  return {};
}

MergeOutcome RunMergeSteps(MergeState& state, const MergeInput& input, MergeRunFrontEnd& frontEnd) {
  MergeOutcome outcome;
  outcome.refusal = CheckMergeInput(input);
  if (outcome.Refused())
    return outcome;

  ProgressLog& log = frontEnd.BeginRun();
  try {
    state.outputPath = FromFolder(input.currentFolder, Trim(input.outputText));
    // Taken before step 3, which may give the output a hashed name.
    const std::string dropReportPath = DropReportPathFor(state.outputPath);
    state.mergeMode = input.mergeMode;
    state.outputOptions = input.outputOptions;
    const auto saved = [&] {
      if (!SaveMergedCss(state, log))
        return false;
      outcome.outputPath = state.outputPath;
      if (!input.outputOptions.reportDrops)
        return true;
      outcome.dropReport = ReportDrops(state);
      if (input.dropReportBesideOutput)
        outcome.dropReportNotSaved =
            !LogAndSaveDropReport(*outcome.dropReport, dropReportPath, log);
      return true;
    };
    outcome.stepsSucceeded =
        ReadCssFiles(state, FromFolder(input.currentFolder, input.cssPaths), log) &&
        MergeCssFiles(state, log) && saved() &&
        ReadHtmlFiles(state.htmlPages, FromFolder(input.currentFolder, input.htmlPaths), log) &&
        ModifyHtmlFiles(state, state.htmlPages, log, outcome.pagesNotSaved, input.htmlCodePage);
  } catch (const std::exception&) {
    // Only allocations throw in the steps: no room for a file's content (std::bad_alloc), or a
    // size beyond what a string can hold (std::length_error). Nothing may end the program.
    outcome.outOfMemory = true;
    outcome.dropReport.reset();
    LetGoOfRunData(state);
    try {
      log.AppendLogLine("Error: out of memory.");
    } catch (const std::exception&) {
      // The outcome still says so, and the run still ends as every run does.
    }
  }
  log.SetProgressPosition(100);
  log.RefreshLog();
  frontEnd.EndRun();
  return outcome;
}

}  // namespace quorlin
