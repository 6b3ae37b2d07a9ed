// Quorlin's main dialog: the CSS files to merge, the output file and the related HTML files,
// kept in the settings store from one start to the next.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "cssmerge/style_sheet.h"
#include "merger/main_dialog_controller.h"
#include "merger/merge_run.h"

class QCheckBox;
class QCloseEvent;
class QEvent;
class QLineEdit;
class QListWidget;
class QSettings;

namespace quorlin {

class CDialogProgress;
class CFileList;
class MergerUser;

class CDialogMain : public QDialog, private MergeRunFrontEnd {
  Q_OBJECT

 public:
  // Loads the lists, the output path and the check boxes from `settings`, which must outlive the
  // dialog; every question and file choice goes through `user`.
  CDialogMain(QSettings& settings, MergerUser& user, QWidget* parent = nullptr);
  // Destroys the progress window and writes the lists, the output path and the check boxes to the
  // settings, so they are saved once whichever way the dialog was closed.
  ~CDialogMain() override;

  // One press of Merge: hands the lists top to bottom, the output box's text and the check boxes
  // to the controller's Merge. A refused run shows its message; a run
  // that starts shows the progress window (made on first use) with OK disabled until the run ends.
  // Failures, running out of memory included, are told by the log alone.
  void RunMerge();

  // The progress window: null until the first run that was not refused, then kept, shown or
  // hidden, until this dialog is destroyed.
  CDialogProgress* ProgressWindow() const { return progress_.get(); }

 public slots:
  // Escape runs the Exit handler.
  void reject() override;

 protected:
  // The close box runs the Exit handler too.
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void OnAddCss();
  void OnRemoveCss();
  void OnChooseOutput();
  void OnAddHtml();
  void OnRemoveHtml();
  void OnMerge();
  void OnExit();

  // Appends the UTF-8 paths to `list`.
  void AppendFiles(CFileList* list, const std::vector<std::string>& paths);
  // Centres the dialog on the work area of the screen that holds the pointer (CentredTopLeft).
  void PlaceFirstWindow();
  void LoadSettings();
  void SaveSettings();
  MergeOptionBoxes Boxes() const;

  ProgressLog& BeginRun() override;
  void EndRun() override;

  QSettings& settings_;
  // The window system's events are handled while a run shows its log: the controller keeps a
  // close request that arrives then until the run is over.
  MainDialogController controller_;
  MergeState mergeState_;
  std::unique_ptr<CDialogProgress> progress_;

  CFileList* cssList_;
  QLineEdit* outputBox_;
  QCheckBox* keepStructureBox_;
  CFileList* htmlList_;
  QCheckBox* sourceMapBox_;
  QCheckBox* hashNameBox_;
  QCheckBox* reportDropsBox_;
};

// The program's icon in its drawn sizes.
QIcon QuorlinIcon();

// The sorting add applied to `entries` one after the other on an empty list: ascending without
// regard to letter case, entries that compare equal kept in the order given.
void SortAsAdded(QStringList& entries);

// Deletes exactly the selected entries.
void RemoveSelectedEntries(QListWidget& list);

// The entries top to bottom, as the byte-string paths that the merge steps take.
std::vector<std::string> ListPaths(const QListWidget& list);

}  // namespace quorlin
