/*
 * Builds the main dialog from the shared template and ties its widgets to MainDialogController,
 * which takes the decisions while this code supplies values and shows results. The constructor
 * fills the widgets from the settings and the destructor writes them back, so between the two the
 * widgets themselves hold the lists, the output path and the options. A merge goes from OnMerge
 * through RunMerge to the controller, which calls back through BeginRun and EndRun for the
 * progress window. Each way of closing the dialog leads to OnExit, where the controller may
 * refuse.
 */
#include "merger/qt/dialog_main.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <algorithm>

#include "merger/dialog_templates.h"
#include "merger/main_dialog_rules.h"
#include "merger/qt/dialog_progress.h"
#include "merger/qt/dialog_units.h"
#include "merger/qt/file_list.h"
#include "merger/qt/merger_user.h"
#include "merger/qt/utf8_text.h"
#include "merger/stored_lists.h"
#include "merger/window_placement.h"

namespace quorlin {

namespace {

using Main = MainDialogTemplate;

// The settings as QSettings keeps them: ~/.config/Plumvantor/Quorlin.conf on Linux.
class QtSettingsStore : public SettingsStore {
 public:
  explicit QtSettingsStore(QSettings& settings) : settings_(settings) {}

  std::size_t ValueCount() override { return static_cast<std::size_t>(settings_.allKeys().size()); }
  // A value that is absent or not a number fails toInt and gives nullopt, so the caller can tell
  // it from a stored 0.
  std::optional<std::int64_t> ReadNumber(std::string_view name) override {
    bool isNumber = false;
    const int number = settings_.value(FromUtf8(name)).toInt(&isNumber);
    if (!isNumber)
      return std::nullopt;
    return number;
  }
  std::string ReadText(std::string_view name) override {
    return ToUtf8(settings_.value(FromUtf8(name)).toString());
  }
  void WriteNumber(std::string_view name, std::uint32_t number) override {
    // qint64 holds every std::uint32_t value without a change of sign.
    settings_.setValue(FromUtf8(name), qint64(number));
  }
  void WriteText(std::string_view name, std::string_view text) override {
    settings_.setValue(FromUtf8(name), FromUtf8(text));
  }

 private:
  QSettings& settings_;
};

// The parent owns the button, as with the other Make functions. The object name is a fixed handle
// by which the widget can be found, apart from its visible text.
QPushButton* MakeButton(const TemplateControl& control, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(FromUtf8(control.text), parent);
  button->setObjectName(name);
  button->setGeometry(DialogUnitsToPixels(control.rect));
  return button;
}

QCheckBox* MakeCheckBox(const TemplateControl& control, const QString& name, QWidget* parent) {
  auto* box = new QCheckBox(FromUtf8(control.text), parent);
  box->setObjectName(name);
  box->setGeometry(DialogUnitsToPixels(control.rect));
  return box;
}

void MakeFrame(const TemplateControl& control, const QString& name, QWidget* parent) {
  auto* frame = new QGroupBox(FromUtf8(control.text), parent);
  frame->setObjectName(name);
  frame->setGeometry(DialogUnitsToPixels(control.rect));
}

CFileList* MakeFileList(FileListKind kind, const TemplateControl& control, const QString& name,
                        QWidget* parent) {
  auto* list = new CFileList(kind, parent);
  list->setObjectName(name);
  list->setGeometry(DialogUnitsToPixels(control.rect));
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return list;
}

// Turns dropped paths into the same encoded form that ListPaths gives, so DroppedFilesToAdd
// compares like with like.
std::vector<std::string> PathsOf(const QStringList& texts) {
  std::vector<std::string> paths;
  for (const QString& text : texts)
    paths.push_back(QFile::encodeName(text).toStdString());
  return paths;
}

}  // namespace

QIcon QuorlinIcon() {
  QIcon icon;
  icon.addFile(QStringLiteral(":/quorlin/quorlin-32.png"));
  icon.addFile(QStringLiteral(":/quorlin/quorlin-128.png"));
  return icon;
}

// The stable sort keeps "A.css" before "a.css" if they came in that order, since the comparison
// finds them equal.
void SortAsAdded(QStringList& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
}

void RemoveSelectedEntries(QListWidget& list) {
  std::vector<int> rows;
  // The rows are collected before anything is removed, because each takeItem moves the rows below
  // it up: with row 1 gone, the old row 3 is row 2. That is also why the rows go through
  // RemovalOrder first.
  for (const QModelIndex& index : list.selectionModel()->selectedIndexes()) {
    rows.push_back(index.row());
  }
  for (int row : RemovalOrder(std::move(rows))) {
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete list.takeItem(row);
  }
}

std::vector<std::string> ListPaths(const QListWidget& list) {
  std::vector<std::string> paths;
  paths.reserve(static_cast<size_t>(list.count()));
  for (int row = 0; row < list.count(); ++row) {
    // encodeName gives the bytes the file system expects, which need not be UTF-8. The settings
    // store uses ToUtf8 instead, so the two forms must not be mixed.
    paths.push_back(QFile::encodeName(list.item(row)->text()).toStdString());
  }
  return paths;
}

// Creates the widgets, connects them, and only then loads the settings, since LoadSettings writes
// into the lists, the output box and the check boxes. Only references to `settings` and `user` are
// taken here, and the destructor still uses the settings.
CDialogMain::CDialogMain(QSettings& settings, MergerUser& user, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings),
      controller_(user) {
  setWindowTitle(FromUtf8(Main::kCaption));
  setWindowIcon(QuorlinIcon());
  setFixedSize(DialogUnitsToPixels(Main::kWidth, Main::kHeight));
  // Run with exec(), a dialog is modal to the whole program unless told otherwise, and would block
  // the progress window, a top-level window of its own. Modal to its own window only, it blocks
  // nothing: it has none.
  setWindowModality(Qt::WindowModal);

  // Created in the template's order, which is also the order of the Tab key.
  QPushButton* mergeButton = MakeButton(Main::kMergeButton, QStringLiteral("mergeButton"), this);
  // The Enter key presses Merge unless another button has the focus.
  mergeButton->setDefault(true);
  QPushButton* exitButton = MakeButton(Main::kExitButton, QStringLiteral("exitButton"), this);

  MakeFrame(Main::kCssFrame, QStringLiteral("cssFrame"), this);
  cssList_ = MakeFileList(FileListKind::Css, Main::kCssList, QStringLiteral("cssList"), this);
  QPushButton* addCssButton = MakeButton(Main::kAddCssButton, QStringLiteral("addCssButton"), this);
  QPushButton* removeCssButton =
      MakeButton(Main::kRemoveCssButton, QStringLiteral("removeCssButton"), this);

  MakeFrame(Main::kOutputFrame, QStringLiteral("outputFrame"), this);
  outputBox_ = new QLineEdit(this);
  outputBox_->setObjectName(QStringLiteral("outputBox"));
  outputBox_->setGeometry(DialogUnitsToPixels(Main::kOutputBox.rect));
  keepStructureBox_ =
      MakeCheckBox(Main::kKeepStructureBox, QStringLiteral("keepStructureBox"), this);
  QPushButton* browseButton = MakeButton(Main::kBrowseButton, QStringLiteral("browseButton"), this);

  MakeFrame(Main::kHtmlFrame, QStringLiteral("htmlFrame"), this);
  htmlList_ = MakeFileList(FileListKind::Html, Main::kHtmlList, QStringLiteral("htmlList"), this);
  QPushButton* addHtmlButton =
      MakeButton(Main::kAddHtmlButton, QStringLiteral("addHtmlButton"), this);
  QPushButton* removeHtmlButton =
      MakeButton(Main::kRemoveHtmlButton, QStringLiteral("removeHtmlButton"), this);
  sourceMapBox_ = MakeCheckBox(Main::kSourceMapBox, QStringLiteral("sourceMapBox"), this);
  hashNameBox_ = MakeCheckBox(Main::kHashNameBox, QStringLiteral("hashNameBox"), this);
  reportDropsBox_ = MakeCheckBox(Main::kReportDropsBox, QStringLiteral("reportDropsBox"), this);

  connect(mergeButton, &QPushButton::clicked, this, &CDialogMain::OnMerge);
  connect(exitButton, &QPushButton::clicked, this, &CDialogMain::OnExit);
  connect(addCssButton, &QPushButton::clicked, this, &CDialogMain::OnAddCss);
  connect(removeCssButton, &QPushButton::clicked, this, &CDialogMain::OnRemoveCss);
  connect(browseButton, &QPushButton::clicked, this, &CDialogMain::OnChooseOutput);
  connect(addHtmlButton, &QPushButton::clicked, this, &CDialogMain::OnAddHtml);
  connect(removeHtmlButton, &QPushButton::clicked, this, &CDialogMain::OnRemoveHtml);

  // Both lists share one handler. The lambda captures the list pointer by value, since the loop
  // variable is gone when a drop arrives; using `this` as context ends the connection with the
  // dialog.
  for (CFileList* list : {cssList_, htmlList_}) {
    connect(list, &CFileList::FilesDropped, this, [this, list](const QStringList& paths) {
      AppendFiles(list, MainDialogController::DroppedFilesToAdd(list->Kind(), ListPaths(*list),
                                                                PathsOf(paths)));
    });
  }
  connect(cssList_, &CFileList::DeletePressed, this, &CDialogMain::OnRemoveCss);
  connect(htmlList_, &CFileList::DeletePressed, this, &CDialogMain::OnRemoveHtml);

  LoadSettings();
  PlaceFirstWindow();
}

void CDialogMain::PlaceFirstWindow() {
  // The pointer may lie on no screen, so the primary one is the fallback; with no screen at all
  // the window system's own placement stands.
  const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (screen == nullptr) {
    screen = QGuiApplication::primaryScreen();
  }
  if (screen == nullptr) {
    return;
  }
  const QRect area = screen->availableGeometry();
  // Before the window is shown its frame may not be known yet, so the size used is never less than
  // the dialog's own.
  const QSize frame = frameGeometry().size().expandedTo(size());
  // The right and bottom edges are computed as left + width because QRect::right() is one less:
  // for left 0 and width 1920 it gives 1919, where 1920 is passed here.
  const ScreenPoint topLeft = CentredTopLeft(
      {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()},
      frame.width(), frame.height());
  move(topLeft.x, topLeft.y);
}

// The child widgets are still alive in this body, as the QWidget base deletes them later, so
// SaveSettings can read them.
CDialogMain::~CDialogMain() {
  progress_.reset();
  SaveSettings();
}

void CDialogMain::RunMerge() {
  // The lists and boxes are copied into the values at the call, so a later change to the widgets
  // does not reach this run. `*this` is passed as the MergeRunFrontEnd whose BeginRun and EndRun
  // the controller calls.
  controller_.Merge(mergeState_,
                    MainDialogValues{ListPaths(*cssList_), ListPaths(*htmlList_),
                                     QFile::encodeName(outputBox_->text()).toStdString(), Boxes()},
                    *this);
  if (controller_.TakeWaitingCloseRequest()) {
    // Queued, so that OnExit runs from the event loop after this function has returned, and not
    // inside the run's own call.
    QMetaObject::invokeMethod(this, &CDialogMain::OnExit, Qt::QueuedConnection);
  }
}

// Reuses the window of an earlier run, which may be hidden or still hold the old log, and so shows
// it, disables OK and clears it each time. The returned log belongs to progress_ and lasts as long
// as the dialog.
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

// Needs a BeginRun before it, since progress_ is null until then.
void CDialogMain::EndRun() {
  progress_->EnableOk(true);
}

void CDialogMain::reject() {
  OnExit();
}

// Whether the dialog is still visible tells how OnExit ended: a confirmed exit calls accept(),
// which hides it. A refused or postponed one leaves it visible, and the event must then be ignored
// or Qt would close the window anyway.
void CDialogMain::closeEvent(QCloseEvent* event) {
  if (!isVisible()) {
    event->accept();
    return;
  }
  if (controller_.CloseRequestGoesOn()) {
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
  // A cancelled or refused choice comes back as an empty path, which AppendFiles skips.
  AppendFiles(cssList_, {controller_.ChooseFileToAdd(FileListKind::Css, ListPaths(*cssList_))});
}

void CDialogMain::OnRemoveCss() {
  RemoveSelectedEntries(*cssList_);
}

void CDialogMain::OnChooseOutput() {
  const std::string path = controller_.ChooseOutput();
  // Cancelling the chooser keeps the text already in the box.
  if (!path.empty()) {
    outputBox_->setText(QFile::decodeName(path.c_str()));
  }
}

void CDialogMain::OnAddHtml() {
  AppendFiles(htmlList_, {controller_.ChooseFileToAdd(FileListKind::Html, ListPaths(*htmlList_))});
}

void CDialogMain::OnRemoveHtml() {
  RemoveSelectedEntries(*htmlList_);
}

void CDialogMain::OnMerge() {
  // Window events are handled during a run, so a Merge that arrives then is dropped rather than
  // started inside the running one.
  if (!controller_.Running()) {
    RunMerge();
  }
}

// The list counts go to the controller, which decides whether the exit goes on. accept() only ends
// the dialog; saving is left to the destructor.
void CDialogMain::OnExit() {
  if (controller_.ConfirmExit(static_cast<std::size_t>(cssList_->count()),
                              static_cast<std::size_t>(htmlList_->count()))) {
    accept();
  }
}

void CDialogMain::AppendFiles(CFileList* list, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (!path.empty()) {
      list->addItem(QFile::decodeName(path.c_str()));
    }
  }
}

// Entries are sorted on loading, so the order of the last session is not kept: rows saved as
// "b.css", "a.css" come back as "a.css", "b.css". Files added later go to the end, unsorted.
void CDialogMain::LoadSettings() {
  QtSettingsStore store(settings_);
  const StoredLists stored = LoadStoredLists(store);
  const auto loadList = [](CFileList* list, const std::vector<std::string>& entries) {
    QStringList texts;
    for (const std::string& entry : entries) {
      texts.append(FromUtf8(entry));
    }
    SortAsAdded(texts);
    list->addItems(texts);
  };
  loadList(cssList_, stored.cssFiles);
  outputBox_->setText(FromUtf8(stored.outputPath));
  keepStructureBox_->setChecked(stored.keepStructure);
  loadList(htmlList_, stored.htmlFiles);
  sourceMapBox_->setChecked(stored.sourceMap);
  hashNameBox_->setChecked(stored.hashName);
  reportDropsBox_->setChecked(stored.reportDrops);
}

MergeOptionBoxes CDialogMain::Boxes() const {
  // Filled by position, so the order must match the fields of MergeOptionBoxes.
  return {keepStructureBox_->isChecked(), sourceMapBox_->isChecked(), hashNameBox_->isChecked(),
          reportDropsBox_->isChecked()};
}

void CDialogMain::SaveSettings() {
  const auto entries = [](const CFileList* list) {
    std::vector<std::string> texts;
    for (int row = 0; row < list->count(); ++row) {
      texts.push_back(ToUtf8(list->item(row)->text()));
    }
    return texts;
  };
  QtSettingsStore store(settings_);
  const MergeOptionBoxes boxes = Boxes();
  // This list is also positional and must follow the fields of StoredLists; swapping two check
  // boxes would still compile and store them under each other's names.
  SaveStoredLists(store, {entries(cssList_), ToUtf8(outputBox_->text()), entries(htmlList_),
                          boxes.keepStructure, boxes.sourceMap, boxes.hashName, boxes.reportDrops});
  // Writes pending changes out now instead of leaving them to QSettings' own later moment.
  settings_.sync();
}

}  // namespace quorlin
