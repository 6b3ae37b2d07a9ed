// Quorlin's main dialog, made from dialog template 102: the CSS files to merge, the output file
// and the related HTML files, kept in the registry from one start to the next.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "cssmerge/style_sheet.h"
#include "merger/main_dialog_controller.h"
#include "merger/main_dialog_rules.h"
#include "merger/merge_run.h"

namespace quorlin {

class CDialogProgress;
class MergerUser;

class CDialogMain : private MergeRunFrontEnd {
 public:
  // Creates the dialog from template 102 of `instance`, hidden, and loads the lists and the
  // output path from `settings`, an open registry key that must outlive the dialog (null: no
  // saved settings). Every question and file choice goes through `user`.
  CDialogMain(HINSTANCE instance, HKEY settings, MergerUser& user);
  // Destroys the window if it is still there, which saves the settings.
  ~CDialogMain() override;
  CDialogMain(const CDialogMain&) = delete;
  CDialogMain& operator=(const CDialogMain&) = delete;

  // Shows the dialog and handles the thread's messages until the dialog is gone: it is the
  // program's one modal window, beside which the progress window takes input of its own.
  void RunModal(int showCommand);

  // Gives `message` to the dialog manager of this dialog or of the progress window, which turn
  // Tab, Enter, Escape and the underlined letters into their commands; true when one took it.
  bool TranslateDialogMessage(MSG& message);

  // The dialog's window; null once it is destroyed.
  HWND Window() const { return window_; }
  // The progress window: null until the first run that was not refused, then kept, shown or
  // hidden, until this dialog is destroyed.
  CDialogProgress* ProgressWindow() const { return progress_.get(); }

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK FileListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The list's own handling of the Delete key and of files dropped on it; false for the rest.
  bool HandleFileListMessage(FileListKind kind, UINT message, WPARAM wParam);

  void OnInitDialog();
  void OnCommand(int id);
  void OnDestroy();
  bool OnPaint();
  void OnAddFile(FileListKind kind);
  void OnRemove(FileListKind kind);
  void OnChooseOutput();
  // One press of Merge: hands the lists top to bottom, the output box's text and the mode that
  // the "Keep CSS structure" box selects to RunMergeSteps. A refused run shows its message; a run
  // that starts shows the progress window (made on first use) with OK disabled until the run ends.
  // Failures, running out of memory included, are told by the log alone.
  void OnMerge();
  void OnExit();

  HWND List(FileListKind kind) const;
  bool KeepStructure() const;
  void OnDroppedFiles(FileListKind kind, HDROP drop);
  // The program's icon in the sizes of the window's screen.
  void SetIcons();

  ProgressLog& BeginRun() override;
  void EndRun() override;

  HINSTANCE instance_;
  HKEY settings_;
  // Messages that other threads send are handled while a run shows its log: the controller keeps
  // a close request among them until the run is over.
  MainDialogController controller_;
  HWND window_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  MergeState mergeState_;
  std::unique_ptr<CDialogProgress> progress_;
};

}  // namespace quorlin
