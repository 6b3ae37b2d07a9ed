#include "merger/dialog_main.h"

#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <algorithm>
#include <functional>

#include "cssmerge/file_paths.h"
#include "merger/dialog_progress.h"
#include "merger/dialog_units.h"
#include "merger/file_list.h"
#include "merger/merger_user.h"

namespace quorlin {

namespace {

const QString kCssCountName = QStringLiteral("CSS Count");
const QString kCssValuePrefix = QStringLiteral("CSS");
const QString kOutputName = QStringLiteral("Output");
const QString kHtmlCountName = QStringLiteral("HTML Count");
const QString kHtmlValuePrefix = QStringLiteral("HTML");

bool IsMergeWhiteSpace(QChar c) {
  return c.unicode() < 0x80 && IsWhiteSpace(static_cast<char>(c.unicode()));
}

QPushButton* MakeButton(const QString& caption, const QString& name, const QRect& geometry,
                        QWidget* parent) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(geometry);
  return button;
}

void MakeFrame(const QString& caption, const QString& name, const QRect& geometry,
               QWidget* parent) {
  auto* frame = new QGroupBox(caption, parent);
  frame->setObjectName(name);
  frame->setGeometry(geometry);
}

CFileList* MakeFileList(const QString& suffix, const QString& name, const QRect& geometry,
                        QWidget* parent) {
  auto* list = new CFileList(suffix, parent);
  list->setObjectName(name);
  list->setGeometry(geometry);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return list;
}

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

QIcon QuorlinIcon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/quorlin/quorlin-32.png"));
  icon.addFile(QStringLiteral(":/quorlin/quorlin-128.png"));
  return icon;
}

QString TrimWhiteSpace(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (end > begin && IsMergeWhiteSpace(text[end - 1])) {
    --end;
  }
  while (begin < end && IsMergeWhiteSpace(text[begin])) {
    ++begin;
  }
  return text.mid(begin, end - begin);
}

void SortAsAdded(QStringList& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
}

void RemoveSelectedEntries(QListWidget& list) {
  std::vector<int> rows;
  for (const QModelIndex& index : list.selectionModel()->selectedIndexes()) {
    rows.push_back(index.row());
  }
  // From the highest index down, so that the indices still to delete stay valid.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int row : rows) {
    delete list.takeItem(row);
  }
}

std::vector<std::string> ListPaths(const QListWidget& list) {
  std::vector<std::string> paths;
  paths.reserve(static_cast<size_t>(list.count()));
  for (int row = 0; row < list.count(); ++row) {
    paths.push_back(QFile::encodeName(list.item(row)->text()).toStdString());
  }
  return paths;
}

CDialogMain::CDialogMain(QSettings& settings, MergerUser& user, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings),
      user_(user) {
  setWindowTitle(QStringLiteral("Quorlin for Lumenframe"));
  setWindowIcon(QuorlinIcon());
  setFixedSize(DialogUnitsToPixels(369, 287));
  // Run with exec(), a dialog is modal to the whole program unless told otherwise, and would block
  // the progress window, a top-level window of its own. Modal to its own window only, it blocks
  // nothing: it has none.
  setWindowModality(Qt::WindowModal);

  // Created in the template's order, which is also the order of the Tab key.
  QPushButton* mergeButton = MakeButton(QStringLiteral("&Merge"), QStringLiteral("mergeButton"),
                                        DialogUnitsToPixels(130, 266, 50, 14), this);
  mergeButton->setDefault(true);
  QPushButton* exitButton = MakeButton(QStringLiteral("E&xit"), QStringLiteral("exitButton"),
                                       DialogUnitsToPixels(188, 266, 50, 14), this);

  MakeFrame(QStringLiteral("CSS files to merge"), QStringLiteral("cssFrame"),
            DialogUnitsToPixels(7, 7, 355, 100), this);
  cssList_ = MakeFileList(QStringLiteral("css"), QStringLiteral("cssList"),
                          DialogUnitsToPixels(13, 18, 298, 82), this);
  QPushButton* addCssButton = MakeButton(QStringLiteral("Add..."), QStringLiteral("addCssButton"),
                                         DialogUnitsToPixels(316, 18, 41, 18), this);
  QPushButton* removeCssButton =
      MakeButton(QStringLiteral("Remove"), QStringLiteral("removeCssButton"),
                 DialogUnitsToPixels(316, 39, 41, 18), this);

  MakeFrame(QStringLiteral("Output CSS file"), QStringLiteral("outputFrame"),
            DialogUnitsToPixels(7, 111, 355, 34), this);
  outputBox_ = new QLineEdit(this);
  outputBox_->setObjectName(QStringLiteral("outputBox"));
  outputBox_->setGeometry(DialogUnitsToPixels(13, 124, 298, 14));
  QPushButton* browseButton = MakeButton(QStringLiteral("..."), QStringLiteral("browseButton"),
                                         DialogUnitsToPixels(316, 124, 41, 14), this);

  MakeFrame(QStringLiteral("Related HTML files"), QStringLiteral("htmlFrame"),
            DialogUnitsToPixels(7, 151, 355, 105), this);
  htmlList_ = MakeFileList(QStringLiteral("html"), QStringLiteral("htmlList"),
                           DialogUnitsToPixels(13, 164, 298, 82), this);
  QPushButton* addHtmlButton = MakeButton(QStringLiteral("Add..."), QStringLiteral("addHtmlButton"),
                                          DialogUnitsToPixels(316, 164, 41, 18), this);
  QPushButton* removeHtmlButton =
      MakeButton(QStringLiteral("Remove"), QStringLiteral("removeHtmlButton"),
                 DialogUnitsToPixels(316, 185, 41, 18), this);

  connect(mergeButton, &QPushButton::clicked, this, &CDialogMain::OnMerge);
  connect(exitButton, &QPushButton::clicked, this, &CDialogMain::OnExit);
  connect(addCssButton, &QPushButton::clicked, this, &CDialogMain::OnAddCss);
  connect(removeCssButton, &QPushButton::clicked, this, &CDialogMain::OnRemoveCss);
  connect(browseButton, &QPushButton::clicked, this, &CDialogMain::OnChooseOutput);
  connect(addHtmlButton, &QPushButton::clicked, this, &CDialogMain::OnAddHtml);
  connect(removeHtmlButton, &QPushButton::clicked, this, &CDialogMain::OnRemoveHtml);

  connect(cssList_, &CFileList::FilesDropped, this, [this](const QStringList& paths) {
    for (const QString& path : paths) {
      AddCssFile(path);
    }
  });
  connect(htmlList_, &CFileList::FilesDropped, this, [this](const QStringList& paths) {
    for (const QString& path : paths) {
      AddHtmlFile(path);
    }
  });
  connect(cssList_, &CFileList::DeletePressed, this, &CDialogMain::OnRemoveCss);
  connect(htmlList_, &CFileList::DeletePressed, this, &CDialogMain::OnRemoveHtml);

  LoadSettings();
}

CDialogMain::~CDialogMain() {
  progress_.reset();
  SaveSettings();
}

void CDialogMain::RunMerge() {
  MergeOutcome outcome;
  {
    RunningFlag running(mergeRunning_);
    outcome = RunMergeSteps(mergeState_,
                            {ListPaths(*cssList_),
                             ListPaths(*htmlList_),
                             QFile::encodeName(outputBox_->text()).toStdString(),
                             {}},
                            *this);
  }
  if (outcome.Refused()) {
    const std::string_view message = RefusalMessage(outcome.refusal);
    user_.ShowMessage(this, QString::fromLocal8Bit(message.data(), qsizetype(message.size())),
                      QMessageBox::Ok);
  }
}

ProgressLog& CDialogMain::BeginRun() {
  if (!progress_) {
    progress_ = std::make_unique<CDialogProgress>();
  }
  progress_->show();
  progress_->activateWindow();
  progress_->EnableOk(false);
  progress_->ClearLog();
  return *progress_;
}

void CDialogMain::EndRun() {
  progress_->EnableOk(true);
  if (closeRequestedDuringRun_) {
    closeRequestedDuringRun_ = false;
    QMetaObject::invokeMethod(this, &CDialogMain::OnExit, Qt::QueuedConnection);
  }
}

void CDialogMain::reject() {
  OnExit();
}

void CDialogMain::closeEvent(QCloseEvent* event) {
  if (!isVisible()) {
    event->accept();
    return;
  }
  if (mergeRunning_) {
    closeRequestedDuringRun_ = true;
  } else {
    OnExit();
  }
  if (isVisible()) {
    event->ignore();
  } else {
    event->accept();
  }
}

// The progress window is a top-level window of its own, so that it has its own taskbar entry, which
// a window kept above this one by the window system (a transient one) does not get. Raising it
// whenever this dialog comes to the front keeps it above this dialog all the same, without
// putting it above every other program's windows.
void CDialogMain::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && progress_ &&
      progress_->isVisible()) {
    progress_->raise();
  }
}

void CDialogMain::OnAddCss() {
  AddCssFile(user_.PickOpenFile(this, QString::fromLatin1(kCssFileFilter)));
}

void CDialogMain::OnRemoveCss() {
  RemoveSelectedEntries(*cssList_);
}

void CDialogMain::OnChooseOutput() {
  const QString path = user_.PickOutputFile(this);
  if (!path.isEmpty()) {
    outputBox_->setText(path);
  }
}

void CDialogMain::OnAddHtml() {
  AddHtmlFile(user_.PickOpenFile(this, QString::fromLatin1(kHtmlFileFilter)));
}

void CDialogMain::OnRemoveHtml() {
  RemoveSelectedEntries(*htmlList_);
}

void CDialogMain::OnMerge() {
  if (!mergeRunning_) {
    RunMerge();
  }
}

void CDialogMain::OnExit() {
  if (cssList_->count() > 0 || htmlList_->count() > 0) {
    const QMessageBox::StandardButton answer = user_.ShowMessage(
        this, QStringLiteral("Exit the program?"), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes) {
      return;
    }
  }
  accept();
}

// A CSS file is listed once: the same bytes are refused silently, another letter case is not.
void CDialogMain::AddCssFile(const QString& path) {
  if (path.isEmpty()) {
    return;
  }
  for (int row = 0; row < cssList_->count(); ++row) {
    if (cssList_->item(row)->text() == path) {
      return;
    }
  }
  cssList_->addItem(path);
}

// An HTML file may be listed twice; each copy is rewritten.
void CDialogMain::AddHtmlFile(const QString& path) {
  if (!path.isEmpty()) {
    htmlList_->addItem(path);
  }
}

void CDialogMain::LoadSettings() {
  // Each entry has its own value, so a count beyond the number of values in the store comes from
  // a damaged store; it is cut there rather than filling the list with millions of blanks.
  const int valueCount = static_cast<int>(settings_.allKeys().size());
  const auto loadList = [&](CFileList* list, const QString& countName, const QString& prefix) {
    const int count = std::min(settings_.value(countName, 0).toInt(), valueCount);
    QStringList entries;
    for (int i = 1; i <= count; ++i) {
      entries.append(settings_.value(prefix + QString::number(i)).toString());
    }
    SortAsAdded(entries);
    list->addItems(entries);
  };
  loadList(cssList_, kCssCountName, kCssValuePrefix);
  outputBox_->setText(settings_.value(kOutputName).toString());
  loadList(htmlList_, kHtmlCountName, kHtmlValuePrefix);
}

// Numbered values beyond the new count stay in the store; the count governs loading.
void CDialogMain::SaveSettings() {
  const auto saveList = [&](const CFileList* list, const QString& countName,
                            const QString& prefix) {
    settings_.setValue(countName, list->count());
    for (int row = 0; row < list->count(); ++row) {
      settings_.setValue(prefix + QString::number(row + 1), list->item(row)->text());
    }
  };
  saveList(cssList_, kCssCountName, kCssValuePrefix);
  settings_.setValue(kOutputName, TrimWhiteSpace(outputBox_->text()));
  saveList(htmlList_, kHtmlCountName, kHtmlValuePrefix);
  settings_.sync();
}

}  // namespace quorlin
