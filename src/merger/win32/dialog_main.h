// Quorlin's main dialog, made from dialog template 102: the CSS files to merge, the output file
// and the related HTML files, kept in the registry from one start to the next.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>

#include "cssmerge/style_sheet.h"
#include "merger/dialog_templates.h"
#include "merger/main_dialog_controller.h"
#include "merger/main_dialog_rules.h"
#include "merger/merge_run.h"
#include "winui/com_pointer.h"
#include "winui/dialog_window.h"
#include "winui/gdi_objects.h"

namespace quorlin {

class CDialogProgress;
class FileDropTarget;
class MergerUser;

class CDialogMain : public lumen::DialogWindow, private MergeRunFrontEnd {
 public:
  // Creates the dialog from template 102 of `instance`, hidden, and loads the lists and the
  // output path from `settings`, an open registry key that must outlive the dialog (null: no
  // saved settings). Every question and file choice goes through `user`.
  CDialogMain(HINSTANCE instance, HKEY settings, MergerUser& user);
  // Destroys the window if it is still there, which saves the settings.
  ~CDialogMain() override;

  // The progress window: null until the first run that was not refused, then kept, shown or
  // hidden, until this dialog is destroyed.
  CDialogProgress* ProgressWindow() const { return progress_.get(); }

 private:
  static LRESULT CALLBACK FileListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self);
  INT_PTR OnInitDialog() override;
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The dialog is the program's one modal window, beside which the progress window takes input
  // of its own: its dialog manager sees the thread's messages first.
  bool PreTranslateMessage(MSG& message) override;
  // The icons in the sizes of the new DPI; the dialog manager moves and scales the controls.
  void OnDpiChanged() override;
  // The list's own handling of the Delete key; false for the rest.
  bool HandleFileListMessage(FileListKind kind, UINT message, WPARAM wParam);

  void OnCommand(int id);
  void OnDestroy();
  bool OnPaint();
  void OnAddFile(FileListKind kind);
  void OnRemove(FileListKind kind);
  void OnChooseOutput();
  // One press of Merge: hands the lists top to bottom, the output box's text and the check boxes
  // to the controller's Merge. A refused run shows its message; a run
  // that starts shows the progress window (made on first use) with OK disabled until the run ends.
  // Failures, running out of memory included, are told by the log alone.
  void OnMerge();
  void OnExit();

  HWND List(FileListKind kind) const;
  bool Checked(const TemplateControl& box) const;
  MergeOptionBoxes Boxes() const;
  // Each list's drop target, registered with OLE (which must be initialised on the thread) and
  // revoked at WM_DESTROY: a drag that the list would take none of is refused before the drop.
  void RegisterDropTargets();
  void OnDroppedFiles(FileListKind kind, const std::vector<std::string>& dropped);
  // The program's icon in the sizes of the window's screen.
  void SetIcons();

  ProgressLog& BeginRun() override;
  void EndRun() override;

  HINSTANCE instance_;
  HKEY settings_;
  // Messages that other threads send are handled while a run shows its log: the controller keeps
  // a close request among them until the run is over.
  MainDialogController controller_;
  lumen::WindowIcons icons_;
  MergeState mergeState_;
  std::unique_ptr<CDialogProgress> progress_;
  std::array<lumen::ComPointer<FileDropTarget>, 2> dropTargets_;
};

}  // namespace quorlin
