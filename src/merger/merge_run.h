// A merge run, the one way in which every front-end merges: the check of the input with its two
// refusals, the five steps in their order, and running out of memory. A front-end hands over its
// lists and its output text as it holds them and shows what the run asks it to show; it decides
// nothing about the run and learns how it went from the outcome alone.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cssmerge/drop_report.h"
#include "cssmerge/progress_log.h"
#include "cssmerge/style_sheet.h"
#include "files/text_code_page.h"
#include "htmllinks/html_page.h"

namespace quorlin {

// The working data of merge runs: the CSS steps' data and the pages of the HTML list, in list
// order. One lives as long as the main window and serves every run.
struct MergeState : CssMergeState {
  std::vector<HtmlPage> htmlPages;
};

// Why a run did not start.
enum class MergeRefusal {
  None,
  // Fewer than two CSS files are listed.
  TooFewCssFiles,
  // The output text is empty or holds only white space.
  NoOutputFile,
};

// The message that a front-end shows for a refusal, in a message box of its own; empty for None.
std::string_view RefusalMessage(MergeRefusal refusal);

// What a front-end hands a run, as bytes: its lists top to bottom and its output text as typed.
struct MergeInput {
  std::vector<std::string> cssPaths;
  std::vector<std::string> htmlPaths;
  std::string outputText;
  // The folder that relative paths are taken from. A relative path is joined to it with one
  // separator and otherwise used as given ("." and ".." are left to the system), so that it
  // names the file the system would open. Empty: every path is used as given.
  std::string currentFolder;
  // How the CSS steps cut and merge the files (style_sheet.h); step 1's log names the
  // keep-structure mode.
  MergeMode mergeMode = MergeMode::CutAtBraces;
  // What step 3 writes besides the output, and whether the run reports its drops; all off by
  // default, which writes exactly what a run always wrote.
  OutputOptions outputOptions = {};
  // The code page of HTML pages that are not UTF-8 (the system's ANSI code page on Windows);
  // nothing: pages are bytes, compared with the paths as they are (ModifyHtmlPage).
  const lumen::TextCodePage* htmlCodePage = nullptr;
  // With outputOptions.reportDrops, as a window shows a report: right after step 3 the log gets
  // the report's count line (DropCountLine) and the whole report is saved beside the output, at
  // DropReportPathFor. Off, the report is left to the caller and the log is the steps' alone.
  bool dropReportBesideOutput = false;
};

// Where a window saves the drop report of a run whose output text, trimmed and taken from the
// current folder, is `outputPath`: OUTPUT.drops.txt, named from UnhashedOutputPath.
std::string DropReportPathFor(std::string_view outputPath);

// How a run ended.
struct MergeOutcome {
  // Why the run was refused; None when it ran.
  MergeRefusal refusal = MergeRefusal::None;
  // Every step ran and succeeded.
  bool stepsSucceeded = false;
  // The pages that step 5 changed but could not save; the log names them.
  std::size_t pagesNotSaved = 0;
  // Memory ran out during the steps; the log's last line says so.
  bool outOfMemory = false;
  // With outputOptions.reportDrops, the report of the objects dropped as repeats, made once
  // step 3 has saved the output (DropCountLine gives its line for a window).
  std::optional<DropReport> dropReport;
  // The output file's path as step 3 wrote it (the hashed name, with outputOptions.hashName);
  // empty when step 3 did not save it.
  std::string outputPath;
  // With dropReportBesideOutput: the report could not be saved; the log says so.
  bool dropReportNotSaved = false;

  bool Refused() const { return refusal != MergeRefusal::None; }
  // Everything the run was to do is done: every step succeeded, every changed page was saved and
  // so was a drop report that the run was to save.
  bool Succeeded() const { return stepsSucceeded && pagesNotSaved == 0 && !dropReportNotSaved; }
};

// What a front-end shows of a run that was not refused; its two calls bracket the steps.
class MergeRunFrontEnd {
 public:
  virtual ~MergeRunFrontEnd() = default;
  // Called before the first step: shows the progress log emptied, with the control that
  // dismisses it disabled, and gives the log that the steps write to. The log must stay valid
  // until EndRun.
  virtual ProgressLog& BeginRun() = 0;
  // Called once at the end of every run that began, when the bar has been set to 100 and the log
  // refreshed: lets the user dismiss the log.
  virtual void EndRun() = 0;
};

// Runs a merge with the state, which keeps the run's data until the next run:
// 1. Refuses when fewer than two CSS files are listed, else when the output text is blank (white
//    space being the six bytes that Trim removes). A refused run calls nothing of the front-end,
//    touches no file and leaves the state alone; the front-end shows RefusalMessage.
// 2. BeginRun.
// 3. Sets the state's outputPath to the trimmed output text and its mergeMode and outputOptions to
//    the input's, takes relative paths from `currentFolder`, and runs ReadCssFiles, MergeCssFiles,
//    SaveMergedCss, ReadHtmlFiles and ModifyHtmlFiles, each only while every step before it
//    succeeded; the drop report, when asked for, is made right after SaveMergedCss succeeded and,
//    with dropReportBesideOutput, logged and saved there (a failed save ends no step).
// 4. When memory runs out (std::bad_alloc) anywhere in step 3, stops there, appends a line that
//    says so to the log and lets go of the state's data.
// 5. Sets the bar to 100 and refreshes the log, also after a failed step or running out of
//    memory: a full bar says that the run is over, the log says how it went.
// 6. EndRun.
MergeOutcome RunMergeSteps(MergeState& state, const MergeInput& input, MergeRunFrontEnd& frontEnd);

// Why a run of `input` would be refused, as step 1 of RunMergeSteps decides; None when it runs.
MergeRefusal CheckMergeInput(const MergeInput& input);

}  // namespace quorlin
