// Quorlin's main dialog: the CSS files to merge, the output file and the related HTML files,
// kept in the settings store from one start to the next.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "cssmerge/style_sheet.h"

class QCloseEvent;
class QLineEdit;
class QListWidget;
class QSettings;

namespace quorlin {

class CDialogProgress;
class CFileList;
class MergerUser;

class CDialogMain : public QDialog {
  Q_OBJECT

 public:
  // Loads the lists and the output path from `settings`, which must outlive the dialog; every
  // question and file choice goes through `user`.
  CDialogMain(QSettings& settings, MergerUser& user, QWidget* parent = nullptr);
  // Destroys the progress window and writes the lists and the output path to the settings, so
  // they are saved once whichever way the dialog was closed.
  ~CDialogMain() override;

  // One merge run, once Merge has checked its input: shows the progress window (made on first
  // use), runs the five steps on the lists top to bottom and the output box's text, then fills
  // the bar and enables the window's OK button.
  void RunMerge();

 public slots:
  // Escape runs the Exit handler.
  void reject() override;

 protected:
  // The close box runs the Exit handler too.
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnAddCss();
  void OnRemoveCss();
  void OnChooseOutput();
  void OnAddHtml();
  void OnRemoveHtml();
  void OnMerge();
  void OnExit();

  void AddCssFile(const QString& path);
  void AddHtmlFile(const QString& path);
  void LoadSettings();
  void SaveSettings();

  QSettings& settings_;
  MergerUser& user_;
  MergeState mergeState_;
  CDialogProgress* progress_ = nullptr;
  // The window system's events are handled while a run shows its log. A close request that
  // arrives then must not end the dialog under the run; it is answered once the run is over.
  bool mergeRunning_ = false;
  bool closeRequestedDuringRun_ = false;

  CFileList* cssList_;
  QLineEdit* outputBox_;
  CFileList* htmlList_;
};

// The program's icon in its drawn sizes.
QIcon QuorlinIcon();

// Removes leading and trailing space, tab, line feed, vertical tab, form feed and carriage
// return, the white space of the merge steps.
QString TrimWhiteSpace(const QString& text);

// The sorting add applied to `entries` one after the other on an empty list: ascending without
// regard to letter case, entries that compare equal kept in the order given.
void SortAsAdded(QStringList& entries);

// Deletes exactly the selected entries.
void RemoveSelectedEntries(QListWidget& list);

// The entries top to bottom, as the byte-string paths that the merge steps take.
std::vector<std::string> ListPaths(const QListWidget& list);

}  // namespace quorlin
