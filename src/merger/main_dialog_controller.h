// What the commands of Quorlin's main dialog do, whatever the toolkit: each front-end translates
// its input into these operations, hands over its lists as UTF-8 paths top to bottom and shows
// what they give back; the questions and refusals go to the user from here.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "merger/main_dialog_rules.h"
#include "merger/merge_run.h"
#include "merger/merger_user.h"

namespace quorlin {

// The main dialog's check boxes, each kept with the stored lists (StoredLists).
struct MergeOptionBoxes {
  // "Keep CSS structure": the keep-structure merge mode.
  bool keepStructure = false;
  // "Write source map": OUTPUT.map beside the output, named by the output's closing comment.
  bool sourceMap = false;
  // "Hash output name": the output named by its hash, and the pages pointed at that name.
  bool hashName = false;
  // "Report dropped rules": the count line after step 3 and OUTPUT.drops.txt.
  bool reportDrops = false;
};

// What the main dialog holds when Merge is pressed: its lists top to bottom, its output text as
// typed and its check boxes.
struct MainDialogValues {
  std::vector<std::string> cssPaths;
  std::vector<std::string> htmlPaths;
  std::string outputText;
  MergeOptionBoxes boxes;
};

class MainDialogController {
 public:
  // `user` must outlive the controller.
  explicit MainDialogController(MergerUser& user) : user_(user) {}

  // Exit, Escape or the close box: asks "Exit the program?" while a list holds an entry. True
  // when the dialog closes now, that is without a question or on Yes.
  bool ConfirmExit(std::size_t cssEntries, std::size_t htmlEntries);

  // Add...: the path that the chooser gave and the list takes, to be appended; empty when the
  // chooser was cancelled or the list refuses the path.
  std::string ChooseFileToAdd(FileListKind kind, const std::vector<std::string>& entries);

  // Files dropped on a list: those it is offered (IsDroppableFile) and takes (ListTakesPath),
  // one after the other as if each had been chosen, in the order dropped.
  static std::vector<std::string> DroppedFilesToAdd(FileListKind kind,
                                                    std::vector<std::string> entries,
                                                    const std::vector<std::string>& dropped);

  // True when a drag that carries `paths` offers this list at least one file, so that the window
  // accepts the drag; the others refuse it before the drop.
  static bool DragOffersFiles(FileListKind kind, const std::vector<std::string>& paths);

  // "...": the path that the output chooser gave; empty when the user cancelled.
  std::string ChooseOutput() { return user_.PickOutputFile(); }

  // The run that Merge starts for the dialog's values: the boxes select the merge mode and the
  // output options, and a drop report goes to the log and beside the output
  // (MergeInput::dropReportBesideOutput). Relative paths are used as given.
  static MergeInput MergeInputFor(MainDialogValues values);

  // Merge: runs RunMergeSteps unless a run is under way, and shows a refusal's message once the
  // run has returned. While it runs, Running() is true, also when the run is left early.
  MergeOutcome Merge(MergeState& state, const MergeInput& input, MergeRunFrontEnd& frontEnd);
  // Merge as the windows call it: the run of MergeInputFor.
  MergeOutcome Merge(MergeState& state, MainDialogValues values, MergeRunFrontEnd& frontEnd) {
    return Merge(state, MergeInputFor(std::move(values)), frontEnd);
  }

  bool Running() const { return running_; }

  // A close request: false while a run holds the thread, when the request waits for the run's
  // end; true when the front-end goes on to Exit now.
  bool CloseRequestGoesOn();

  // After Merge: true once when a close request waited for the run's end, which the front-end
  // then answers as a new close request, after the run's own handling is over.
  bool TakeWaitingCloseRequest();

 private:
  MergerUser& user_;
  bool running_ = false;
  bool closeWaiting_ = false;
};

}  // namespace quorlin
