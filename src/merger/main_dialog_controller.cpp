/*
 * Turns a front-end's commands into calls of the dialog rules and of RunMergeSteps, and puts
 * questions and refusals to the user through user_. The list operations change no list themselves:
 * they give back paths for the caller to append. Merge holds running_ for the length of a run;
 * CloseRequestGoesOn reads it and notes a postponed close in closeWaiting_, which
 * TakeWaitingCloseRequest hands out after Merge has returned.
 */
#include "merger/main_dialog_controller.h"

#include <utility>

namespace quorlin {
namespace {

// Sets a flag for as long as it lives, also when the run is left early.
class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

bool MainDialogController::ConfirmExit(std::size_t cssEntries, std::size_t htmlEntries) {
  if (!ExitAsks(cssEntries, htmlEntries))
    return true;
  return user_.ShowMessage(kExitQuestion, MessageButtons::YesNo) == Answer::Yes;
}

std::string MainDialogController::ChooseFileToAdd(FileListKind kind,
                                                  const std::vector<std::string>& entries) {
  std::string path = user_.PickOpenFile(OpenFileFilter(kind));
  // A cancelled chooser needs no case of its own: ListTakesPath refuses the empty path.
  if (!ListTakesPath(kind, entries, path))
    return {};
  return path;
}

std::vector<std::string> MainDialogController::DroppedFilesToAdd(
    FileListKind kind, std::vector<std::string> entries, const std::vector<std::string>& dropped) {
  std::vector<std::string> added;
  for (const std::string& path : dropped) {
    if (!IsDroppableFile(kind, path) || !ListTakesPath(kind, entries, path))
      continue;
    // Grows this call's own copy of the list, so that later paths are checked against earlier
    // ones: a.css dropped twice on an empty CSS list is added once, a page dropped twice on the
    // HTML list twice.
    entries.push_back(path);
    added.push_back(path);
  }
  return added;
}

bool MainDialogController::DragOffersFiles(FileListKind kind,
                                           const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (IsDroppableFile(kind, path))
      return true;
  }
  return false;
}

MergeInput MainDialogController::MergeInputFor(MainDialogValues values) {
  MergeInput input;
  input.cssPaths = std::move(values.cssPaths);
  input.htmlPaths = std::move(values.htmlPaths);
  input.outputText = std::move(values.outputText);
  const MergeOptionBoxes& boxes = values.boxes;
  input.mergeMode = boxes.keepStructure ? MergeMode::KeepStructure : MergeMode::CutAtBraces;
  input.outputOptions.sourceMap = boxes.sourceMap;
  input.outputOptions.hashName = boxes.hashName;
  input.outputOptions.reportDrops = boxes.reportDrops;
  input.dropReportBesideOutput = boxes.reportDrops;
  return input;
}

MergeOutcome MainDialogController::Merge(MergeState& state, const MergeInput& input,
                                         MergeRunFrontEnd& frontEnd) {
  // This default outcome has refusal None, so Refused() is false, and so is Succeeded().
  if (running_)
    return {};
  MergeOutcome outcome;
  {
    // The block ends before the message box below, so that a close request made while the refusal
    // shows is not held back by running_.
    RunningFlag running(running_);
    outcome = RunMergeSteps(state, input, frontEnd);
  }
  if (outcome.Refused())
    user_.ShowMessage(RefusalMessage(outcome.refusal), MessageButtons::Ok);
  return outcome;
}

bool MainDialogController::CloseRequestGoesOn() {
  if (!running_)
    return true;
  closeWaiting_ = true;
  return false;
}

bool MainDialogController::TakeWaitingCloseRequest() {
  // Reading and clearing go together, so several close requests during one run are answered once.
  return std::exchange(closeWaiting_, false);
}

}  // namespace quorlin
