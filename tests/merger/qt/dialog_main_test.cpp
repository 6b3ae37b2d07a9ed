/*
 * Drives the main dialog as a user does, by clicking its buttons, typing keys and dropping files
 * on its lists, and checks what it shows, stores and writes. A scripted user supplies the chosen
 * files and answers beforehand and records the messages and choosers afterwards. The dialog reads
 * its lists, output path and check boxes from a settings file when it is built and saves them when
 * it is destroyed, so tests end the dialog's life first and look at the settings next. The init
 * and cleanup slots give each test, and each row of a data-driven test, an empty settings file and
 * a new scripted user. Merge tests work on real files in temporary folders and compare the log,
 * the progress bar, the output and the changed HTML page.
 */
#include <QCheckBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "cssmerge/progress_log.h"
#include "merger/qt/dialog_main.h"
#include "merger/qt/dialog_progress.h"
#include "support/qt_test_main.h"
#include "support/quorlin/list_entries.h"
#include "support/quorlin/main_dialog_rows.h"
#include "support/quorlin/read_room_limit.h"
#include "support/quorlin/scripted_merger_user.h"

namespace quorlin {
namespace {

using lumen_test::Entries;
using lumen_test::ReadRoomLimit;
using lumen_test::ScriptedMergerUser;
using Strings = std::vector<std::string>;

// Creates the file or replaces its content. The parent folder must exist, and a short write counts
// as a failure, so callers wrap the call in QVERIFY.
bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that cannot be opened yields a marker text instead of empty bytes, so a comparison tells
// an absent file from an empty one and shows which it was.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Reads the whole log at once, so a test can compare a complete run, including the order of its
// lines, in a single check.
QStringList LogLines(const CDialogProgress* progress) {
  return Entries(progress->LogList());
}

// Converted once to the type that the expected log lines have.
const QString kSeparator = QString::fromStdString(quorlin::LogSeparator);

// Sends a file manager's drag and drop of `paths` to `list`; true when the drop was taken.
bool DropFiles(QListWidget* list, const QStringList& paths) {
  // The events hold only a pointer to this object, so it has to outlive both sendEvent calls.
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) {
    // File managers hand over file URLs, not plain paths, so the list has to convert them back.
    urls.append(QUrl::fromLocalFile(path));
  }
  data.setUrls(urls);
  // In a scrolling view the viewport receives the drag events, not the list widget around it. The
  // position is therefore in the viewport's coordinates.
  const QPoint where = list->viewport()->rect().center();
  QDragEnterEvent enter(where, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &enter);
  // Qt sends no drop to a widget that refused the drag on entry. Sending the events by hand skips
  // that rule, so it is kept here.
  if (!enter.isAccepted()) {
    return false;
  }
  // sendEvent returns after the event was handled, so the caller can read the list's entries as
  // soon as this function returns.
  QDropEvent drop(QPointF(where), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list->viewport(), &drop);
  return drop.isAccepted();
}

// Qt Test finds the private slots through the meta-object and calls them by name. A slot whose
// name ends in _data fills the table for the slot without that ending, which then runs once for
// each row and reads its values with QFETCH.
class DialogMainTest : public QObject {
  Q_OBJECT

 private:
  // One folder serves the whole test run. It is declared before the settings, so it is destroyed
  // after them and the file can still be written.
  QTemporaryDir settingsDir_;
  // Held by pointer so that a test can let go of the file and open it again. A dialog saves into
  // this object when it is destroyed, so the object must not be replaced while a dialog lives.
  std::unique_ptr<QSettings> settings_;
  // Queue answers and file names before the click that asks for them, because the click returns
  // only after they were used. What the dialog said or asked is read afterwards.
  ScriptedMergerUser user_;

  // Lists the filter of each open chooser shown so far, in the order shown. Choosers that ended
  // without a file count too.
  QStringList OpenFilters() const {
    QStringList filters;
    for (const lumen_test::OpenChooser& chooser : user_.openChoosers) {
      filters.append(QString::fromStdString(chooser.description));
    }
    return filters;
  }

  // Each call builds a dialog from what the current settings hold at that moment, so values have
  // to be set before the call. Destroying the result saves the lists again.
  std::unique_ptr<CDialogMain> MakeDialog() {
    return std::make_unique<CDialogMain>(*settings_, user_);
  }

  // Finds a control by its object name and type at any depth. It gives null when either does not
  // match, and most callers use the result unchecked, so renaming a control in the dialog makes a
  // test crash rather than fail.
  template <class Widget>
  static Widget* Child(const CDialogMain& dialog, const char* name) {
    return dialog.findChild<Widget*>(QString::fromLatin1(name));
  }

  // Adds `paths` one by one through the Add button named `button`.
  void AddThroughButton(const CDialogMain& dialog, const char* button, const QStringList& paths) {
    // One name is queued for each click, so each chooser finds its own answer. An empty path is
    // queued as well, which lets a test play a chooser that ends without a file.
    for (const QString& path : paths) {
      user_.openFiles.push_back(QFile::encodeName(path).toStdString());
      Child<QPushButton>(dialog, button)->click();
    }
  }

  // The new object is built before the old one is destroyed. QSettings objects on the same file in
  // one process see each other's changes at once, so nothing is lost in between. Call it only when
  // no dialog uses the old object.
  void ReopenSettings() {
    settings_ = std::make_unique<QSettings>(settingsDir_.filePath(QStringLiteral("Quorlin.conf")),
                                            QSettings::IniFormat);
  }

 private slots:
  // Runs once before the first test and points the standard locations at test folders, away from
  // the user's own files.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // Runs before each test and again before each data row, so rows cannot pass state to each other.
  void init() {
    QVERIFY(settingsDir_.isValid());
    // The settings object is null here, at the first start as well as after cleanup, so no open
    // object can write the removed file back. At the first start there is no file, and the failing
    // removal does no harm.
    QFile::remove(settingsDir_.filePath(QStringLiteral("Quorlin.conf")));
    ReopenSettings();
    // Drops answers that the last test left unused and messages it recorded, either of which would
    // upset the counts below.
    user_ = ScriptedMergerUser();
  }

  // A test's dialog is a local variable and has already saved and gone, even when a check failed
  // and returned early. Destroying the settings object writes what is pending to the file before
  // init removes it.
  void cleanup() { settings_.reset(); }

  void layoutFollowsTheTemplate_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("geometry");
    // Template 102 at 1.5 px per horizontal and 1.625 px per vertical unit, each value rounded.
    QTest::newRow("Merge") << "mergeButton"
                           << "&Merge" << QRect(195, 432, 75, 23);
    // For example, a size of 50 by 14 units gives 75 by 23 pixels: 50 x 1.5 = 75, and 14 x 1.625 =
    // 22.75, which rounds to 23.
    QTest::newRow("Exit") << "exitButton"
                          << "E&xit" << QRect(282, 432, 75, 23);
    QTest::newRow("CSS frame") << "cssFrame"
                               << "CSS files to merge" << QRect(11, 11, 533, 163);
    // Rows for the lists and the output box leave the caption empty, as the test compares no
    // caption for those types.
    QTest::newRow("CSS list") << "cssList"
                              << "" << QRect(20, 29, 447, 133);
    QTest::newRow("Add CSS") << "addCssButton"
                             << "Add..." << QRect(474, 29, 62, 29);
    QTest::newRow("Remove CSS") << "removeCssButton"
                                << "Remove" << QRect(474, 63, 62, 29);
    QTest::newRow("output frame") << "outputFrame"
                                  << "Output CSS file" << QRect(11, 180, 533, 55);
    QTest::newRow("output box") << "outputBox"
                                << "" << QRect(20, 202, 287, 23);
    QTest::newRow("keep structure") << "keepStructureBox"
                                    << "Keep CSS structure" << QRect(312, 202, 156, 23);
    QTest::newRow("browse") << "browseButton"
                            << "..." << QRect(474, 202, 62, 23);
    QTest::newRow("HTML frame") << "htmlFrame"
                                << "Related HTML files" << QRect(11, 245, 533, 171);
    // Frames and the controls inside them are measured from the same origin. The list's top of 267
    // lies between the frame's edges at 245 and 245 + 171 = 416, so making the list a child of the
    // frame would change its geometry and fail this row.
    QTest::newRow("HTML list") << "htmlList"
                               << "" << QRect(20, 267, 447, 133);
    QTest::newRow("Add HTML") << "addHtmlButton"
                              << "Add..." << QRect(474, 267, 62, 29);
    QTest::newRow("Remove HTML") << "removeHtmlButton"
                                 << "Remove" << QRect(474, 301, 62, 29);
    QTest::newRow("source map") << "sourceMapBox"
                                << "Write source map" << QRect(11, 424, 165, 16);
    QTest::newRow("hash name") << "hashNameBox"
                               << "Hash output name" << QRect(11, 444, 165, 16);
    QTest::newRow("drop report") << "reportDropsBox"
                                 << "Report dropped rules" << QRect(369, 436, 174, 16);
  }

  // The dialog is never shown here, so the positions must already be right when its constructor
  // returns.
  void layoutFollowsTheTemplate() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, geometry);
    auto dialog = MakeDialog();
    // Looked up as a plain widget because the row does not tell the type. The casts below then
    // choose the checks that fit it.
    auto* control = dialog->findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), geometry);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      QCOMPARE(button->text(), caption);
      // Checked for each button in the table, so it fails both when Merge loses the default and
      // when another button gains it. The Enter key relies on this.
      QCOMPARE(button->isDefault(), name == QLatin1String("mergeButton"));
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
      QCOMPARE(frame->title(), caption);
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
      // Extended selection lets the user mark several entries, adjacent or not, which the removal
      // tests depend on.
      QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
      QCOMPARE(box->text(), caption);
      // The caption is not cut off.
      QVERIFY(box->sizeHint().width() <= box->width());
    }
  }

  void windowIsFixedSizeWithCaptionAndIcon() {
    auto dialog = MakeDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Quorlin for Lumenframe"));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window, so the two
    // have to change together.
    QCOMPARE(dialog->minimumSize(), QSize(554, 466));
    QCOMPARE(dialog->maximumSize(), QSize(554, 466));
    QVERIFY(!(dialog->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(dialog->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(dialog->windowFlags() & Qt::WindowCloseButtonHint);
    // Only the presence of these two sizes is required; the icon may hold others.
    const QList<QSize> sizes = dialog->windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(sizes.contains(QSize(128, 128)));
  }

  // Key and modifiers travel as plain integers, which the test table takes without further
  // registration, and are cast back before use.
  void enterAndMnemonicMerge_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Return in the CSS list") << "cssList" << int(Qt::Key_Return) << 0;
    // A keyboard reports the keypad's Enter with the keypad modifier, so a shortcut that compares
    // modifiers strictly would miss this case.
    QTest::newRow("Enter in the output box")
        << "outputBox" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Return in the HTML list") << "htmlList" << int(Qt::Key_Return) << 0;
    QTest::newRow("Alt+M in the output box")
        << "outputBox" << int(Qt::Key_M) << int(Qt::AltModifier);
  }

  // With an empty dialog, Merge answers with a message about the missing CSS files. Exactly one
  // such message shows that the key started one merge, whichever control had the focus.
  void enterAndMnemonicMerge() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto dialog = MakeDialog();
    dialog->show();
    // A widget gets the keyboard focus only in the active window, and activation arrives later
    // through the event loop, so the test waits for it.
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto* target = dialog->findChild<QWidget*>(focus);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A mnemonic clicks its button after the button's pressed look has shown.
    QTRY_COMPARE(user_.MessageTexts(), Strings({"Please add CSS files to merge."}));
  }

  // With both lists empty, Exit closes the dialog at once, without a question, and reports
  // Accepted.
  void firstStartIsEmptyAndExitsWithoutAsking() {
    auto dialog = MakeDialog();
    dialog->show();
    QVERIFY(Entries(Child<QListWidget>(*dialog, "cssList")).isEmpty());
    QVERIFY(Entries(Child<QListWidget>(*dialog, "htmlList")).isEmpty());
    QVERIFY(Child<QLineEdit>(*dialog, "outputBox")->text().isEmpty());
    QVERIFY(!Child<QCheckBox>(*dialog, "keepStructureBox")->isChecked());
    Child<QPushButton>(*dialog, "exitButton")->click();
    QVERIFY(user_.messages.empty());
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
  }

  void listsAreSavedInListOrderAndComeBackSorted() {
    // The names cover a comma with a space, which an INI file would read as a list if it were not
    // quoted, an upper-case name for the sort order, and letters outside ASCII for the encoding.
    const QStringList added = {"/site/css/b, c.css", "/site/css/a.css", "/site/css/C.css",
                               QString::fromUtf8("/site/css/\xc3\xbcn\xc3\xaf.css")};
    {
      // The block ends the dialog's life, and with it come the saved values that are checked
      // below.
      auto dialog = MakeDialog();
      AddThroughButton(*dialog, "addCssButton", added);
      AddThroughButton(*dialog, "addHtmlButton", {"/site/z.html", "/site/Y.html"});
      // The blanks, tab and line end around the path must be gone from the stored value.
      Child<QLineEdit>(*dialog, "outputBox")->setText(QStringLiteral(" \t/site/out/all.css \r\n"));
      // Added files go to the end, unsorted, while the dialog runs.
      QCOMPARE(Entries(Child<QListWidget>(*dialog, "cssList")), added);
    }
    QCOMPARE(settings_->value("CSS Count").toInt(), 4);
    // Stored names count from 1 while list rows count from 0, so row 0 is found under CSS1 and row
    // 3 under CSS4.
    for (int i = 0; i < added.size(); ++i) {
      QCOMPARE(settings_->value(QStringLiteral("CSS%1").arg(i + 1)).toString(), added[i]);
    }
    QCOMPARE(settings_->value("Output").toString(), QStringLiteral("/site/out/all.css"));
    QCOMPARE(settings_->value("HTML Count").toInt(), 2);
    QCOMPARE(settings_->value("HTML1").toString(), QStringLiteral("/site/z.html"));
    QCOMPARE(settings_->value("HTML2").toString(), QStringLiteral("/site/Y.html"));

    ReopenSettings();
    auto dialog = MakeDialog();
    // Ascending without regard to letter case, which is then the order of the merge.
    const QStringList sorted = {added[1], added[0], added[2], added[3]};
    // Sorting by character code would put C.css before a.css. Here it comes third, after both
    // lower-case names, and the non-ASCII name comes last.
    QCOMPARE(Entries(Child<QListWidget>(*dialog, "cssList")), sorted);
    QCOMPARE(Entries(Child<QListWidget>(*dialog, "htmlList")),
             QStringList({"/site/Y.html", "/site/z.html"}));
    QCOMPARE(Child<QLineEdit>(*dialog, "outputBox")->text(), QStringLiteral("/site/out/all.css"));
    std::vector<std::string> paths;
    for (const QString& path : sorted) {
      paths.push_back(QFile::encodeName(path).toStdString());
    }
    // The byte form of the paths must match the file system's encoding of each name and keep the
    // sorted order.
    QCOMPARE(quorlin::ListPaths(*Child<QListWidget>(*dialog, "cssList")), paths);
  }

  void staleNumberedValuesStayAndTheCountGoverns() {
    settings_->setValue("CSS Count", 5);
    for (int i = 1; i <= 5; ++i) {
      settings_->setValue(QStringLiteral("CSS%1").arg(i), QStringLiteral("/css/%1.css").arg(i));
    }
    {
      auto dialog = MakeDialog();
      auto* list = Child<QListWidget>(*dialog, "cssList");
      QCOMPARE(list->count(), 5);
      // Rows count from 0, so these are the entries 2, 3 and 4 of the five.
      for (int row : {1, 2, 3}) {
        list->item(row)->setSelected(true);
      }
      Child<QPushButton>(*dialog, "removeCssButton")->click();
    }
    ReopenSettings();
    // Entries 1 and 5 remain and are numbered anew as CSS1 and CSS2. CSS3 to CSS5 are not deleted
    // and still hold their old paths, so CSS5 and CSS2 both name /css/5.css.
    QCOMPARE(settings_->value("CSS Count").toInt(), 2);
    QCOMPARE(settings_->value("CSS1").toString(), QStringLiteral("/css/1.css"));
    QCOMPARE(settings_->value("CSS2").toString(), QStringLiteral("/css/5.css"));
    QCOMPARE(settings_->value("CSS3").toString(), QStringLiteral("/css/3.css"));
    QCOMPARE(settings_->value("CSS5").toString(), QStringLiteral("/css/5.css"));
    // The new dialog must stop at the count of 2 and ignore the three values beyond it.
    auto dialog = MakeDialog();
    QCOMPARE(Entries(Child<QListWidget>(*dialog, "cssList")),
             QStringList({"/css/1.css", "/css/5.css"}));
  }

  void missingAndDamagedValuesLoadSafely() {
    // A missing value within the count is an empty entry; an impossible count does not fill
    // the list with blanks.
    settings_->setValue("CSS Count", 3);
    settings_->setValue("CSS1", "/css/x.css");
    // Reading this many entries one by one would fill memory, so the dialog must limit the count
    // before it uses it.
    settings_->setValue("HTML Count", 2000000000);
    settings_->setValue("HTML1", "/h/a.html");
    auto dialog = MakeDialog();
    // CSS2 and CSS3 are missing and become two empty entries, which sort before the one real path.
    QCOMPARE(Entries(Child<QListWidget>(*dialog, "cssList")), QStringList({"", "", "/css/x.css"}));
    auto* htmlList = Child<QListWidget>(*dialog, "htmlList");
    // A real entry needs a key of its own, so the number of keys bounds a sensible list. Four keys
    // were set here, against a count of 2000000000. The exact length is left open.
    QVERIFY(htmlList->count() <= settings_->allKeys().size());
    QVERIFY(Entries(htmlList).contains(QStringLiteral("/h/a.html")));
  }

  // Pairs each box's object name with the key it is stored under. Changing a key would lose the
  // choice that users have saved.
  void checkBoxesAreStoredWithTheLists_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("value");
    QTest::newRow("keep structure") << "keepStructureBox"
                                    << "Keep CSS Structure";
    QTest::newRow("source map") << "sourceMapBox"
                                << "Write Source Map";
    QTest::newRow("hash name") << "hashNameBox"
                               << "Hash Output Name";
    QTest::newRow("drop report") << "reportDropsBox"
                                 << "Report Drops";
  }

  // Each box is off at the first start, then comes back as it was left, alone.
  void checkBoxesAreStoredWithTheLists() {
    QFETCH(QString, box);
    QFETCH(QString, value);
    // All four boxes are looked at in each row, so a box that switches another one, or is stored
    // under another's key, is noticed.
    const QStringList boxes = {"keepStructureBox", "sourceMapBox", "hashNameBox", "reportDropsBox"};
    const auto checked = [&boxes](const CDialogMain& dialog) {
      QStringList on;
      for (const QString& name : boxes) {
        if (dialog.findChild<QCheckBox*>(name)->isChecked()) {
          on.append(name);
        }
      }
      return on;
    };
    auto dialog = MakeDialog();
    QCOMPARE(checked(*dialog), QStringList());
    // The same click serves both passes: the first turns the box on, and the second starts from a
    // dialog that loaded it as on and turns it off.
    for (const bool on : {true, false}) {
      dialog->findChild<QCheckBox*>(box)->click();
      // The value is saved as the dialog goes, so this has to come before the check of the
      // settings and before they are reopened.
      dialog.reset();
      QCOMPARE(settings_->value(value).toString(), QString::number(on ? 1 : 0));
      ReopenSettings();
      dialog = MakeDialog();
      QCOMPARE(checked(*dialog), on ? QStringList({box}) : QStringList());
    }
  }

  // Each row is a raw line of the INI file, where %20 stands for the space in the key. Writing the
  // file by hand allows values that the dialog itself would not store.
  void keepStructureReadsOnlyTheNumberOneAsOn_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("on");
    QTest::newRow("one") << QByteArray("Keep%20CSS%20Structure=1") << true;
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("zero") << QByteArray("Keep%20CSS%20Structure=0") << false;
    QTest::newRow("another number") << QByteArray("Keep%20CSS%20Structure=2") << false;
    QTest::newRow("a word") << QByteArray("Keep%20CSS%20Structure=true") << false;
    QTest::newRow("empty") << QByteArray("Keep%20CSS%20Structure=") << false;
    // QSettings splits an unquoted value at the comma, so it arrives as a list of two strings and
    // not as the number 1.
    QTest::newRow("a list") << QByteArray("Keep%20CSS%20Structure=1, 1") << false;
    QTest::newRow("garbage") << QByteArray("Keep%20CSS%20Structure=\x1\0\xff") << false;
  }

  void keepStructureReadsOnlyTheNumberOneAsOn() {
    QFETCH(QByteArray, line);
    QFETCH(bool, on);
    // Closes the settings before the file is replaced underneath them, so that the old object
    // cannot write its own state over the prepared text.
    settings_.reset();
    // Keys without a group belong to the General section of an INI file, so the test's lines go
    // there.
    QVERIFY(WriteFile(settingsDir_.filePath(QStringLiteral("Quorlin.conf")),
                      "[General]\nOutput=/o.css\n" + line + "\n"));
    ReopenSettings();
    {
      auto dialog = MakeDialog();
      // Shows that the file was really read. Without this, the rows that expect the box off would
      // also pass on a file that failed to load.
      QCOMPARE(Child<QLineEdit>(*dialog, "outputBox")->text(), QStringLiteral("/o.css"));
      QCOMPARE(Child<QCheckBox>(*dialog, "keepStructureBox")->isChecked(), on);
    }
    // Written back as a number, whatever was read.
    QCOMPARE(settings_->value("Keep CSS Structure").toString(), QString::number(on ? 1 : 0));
  }

  // The cases come from a table kept outside this test, which uses bare file names; they are
  // turned into absolute paths here.
  void mergeChecksItsInput_data() {
    QTest::addColumn<QStringList>("css");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("message");
    for (const lumen_test::RefusalRow& row : lumen_test::RefusalRows()) {
      QStringList css;
      for (const std::string& name : row.cssNames) {
        css.append("/" + QString::fromStdString(name));
      }
      // Only the output name o.css gets a leading slash. Other outputs are passed on unchanged,
      // since their exact text is what the row tests.
      const QString output =
          row.output == "o.css" ? QStringLiteral("/o.css") : QString::fromStdString(row.output);
      QTest::newRow(row.name) << css << output << QString::fromStdString(row.message);
    }
  }

  void mergeChecksItsInput() {
    QFETCH(QStringList, css);
    QFETCH(QString, output);
    QFETCH(QString, message);
    auto dialog = MakeDialog();
    AddThroughButton(*dialog, "addCssButton", css);
    Child<QLineEdit>(*dialog, "outputBox")->setText(output);
    Child<QPushButton>(*dialog, "mergeButton")->click();
    // A refused input brings one message with an OK button, not one for each problem found.
    QCOMPARE(user_.messages.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(user_.messages[0].text), message);
    QVERIFY(user_.messages[0].buttons == MessageButtons::Ok);
    // The progress window does not exist until a run begins, so a null pointer shows that the
    // refusal came before any work.
    QVERIFY(dialog->ProgressWindow() == nullptr);
  }

  // The lists treat duplicates differently. Of the CSS names, the second z.css is left out while
  // Z.css stays, as the comparison minds letter case; the HTML list keeps the same page twice. An
  // empty name adds nothing to either.
  void addingFiles() {
    auto dialog = MakeDialog();
    AddThroughButton(*dialog, "addCssButton",
                     {"/css/z.css", "/css/a.css", "/css/z.css", "/css/Z.css", ""});
    AddThroughButton(*dialog, "addHtmlButton", {"/p/b.html", "/p/b.html", ""});
    QCOMPARE(Entries(Child<QListWidget>(*dialog, "cssList")),
             QStringList({"/css/z.css", "/css/a.css", "/css/Z.css"}));
    QCOMPARE(Entries(Child<QListWidget>(*dialog, "htmlList")),
             QStringList({"/p/b.html", "/p/b.html"}));
    // Five CSS and three HTML requests each opened a chooser, also those that added nothing, and
    // each had the filter of its own list.
    QCOMPARE(OpenFilters(),
             QStringList({"CSS File (*.css)", "CSS File (*.css)", "CSS File (*.css)",
                          "CSS File (*.css)", "CSS File (*.css)", "HTML File (*.html)",
                          "HTML File (*.html)", "HTML File (*.html)"}));
    // A repeated CSS file is skipped without a word to the user.
    QVERIFY(user_.messages.empty());
  }

  void choosingTheOutputFile() {
    auto dialog = MakeDialog();
    auto* outputBox = Child<QLineEdit>(*dialog, "outputBox");
    outputBox->setText(QStringLiteral("/typed.css"));
    // One name is queued for two clicks, so the second chooser has nothing to return and counts as
    // cancelled.
    user_.outputFiles = {"/site/out/all.css"};
    Child<QPushButton>(*dialog, "browseButton")->click();
    // The chosen path replaces typed text altogether, whereas the cancelled chooser below must
    // leave the box as it was.
    QCOMPARE(outputBox->text(), QStringLiteral("/site/out/all.css"));
    Child<QPushButton>(*dialog, "browseButton")->click();  // cancelled
    QCOMPARE(outputBox->text(), QStringLiteral("/site/out/all.css"));
    QCOMPARE(user_.outputChoosers, 2);
  }

  void removingASelection_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("removeButton");
    QTest::addColumn<bool>("deleteKey");
    QTest::newRow("CSS, Remove") << "cssList"
                                 << "removeCssButton" << false;
    QTest::newRow("HTML, Remove") << "htmlList"
                                  << "removeHtmlButton" << false;
    // The rows for the Delete key name no button, as the test does not look one up for them.
    QTest::newRow("CSS, Delete key") << "cssList"
                                     << "" << true;
    QTest::newRow("HTML, Delete key") << "htmlList"
                                      << "" << true;
  }

  void removingASelection() {
    QFETCH(QString, list);
    QFETCH(QString, removeButton);
    QFETCH(bool, deleteKey);
    // Filling the settings before the dialog is built gives both lists five entries without going
    // through the Add buttons.
    settings_->setValue("CSS Count", 5);
    settings_->setValue("HTML Count", 5);
    for (int i = 1; i <= 5; ++i) {
      settings_->setValue(QStringLiteral("CSS%1").arg(i), QStringLiteral("/%1.css").arg(i));
      settings_->setValue(QStringLiteral("HTML%1").arg(i), QStringLiteral("/%1.html").arg(i));
    }
    auto dialog = MakeDialog();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    auto* target = dialog->findChild<QListWidget*>(list);
    auto* other = Child<QListWidget>(*dialog, list == "cssList" ? "htmlList" : "cssList");
    const QStringList otherBefore = Entries(other);
    // The other list has a selected entry too. It must survive, which shows that a button or the
    // Delete key acts on its own list alone.
    other->item(0)->setSelected(true);
    // Entries 1, 3 and 4 of five.
    for (int row : {0, 2, 3}) {
      // The selection has a gap on purpose. If rows were removed from the top by their old
      // numbers, taking out row 0 would shift the rest and the wrong entries would go. Entries 2
      // and 5 must remain.
      target->item(row)->setSelected(true);
    }
    if (deleteKey) {
      target->setFocus();
      QTest::keyClick(target, Qt::Key_Delete);
    } else {
      dialog->findChild<QPushButton*>(removeButton)->click();
    }
    const QString suffix = list == "cssList" ? ".css" : ".html";
    QCOMPARE(Entries(target), QStringList({"/2" + suffix, "/5" + suffix}));
    QCOMPARE(Entries(other), otherBefore);
    // Nothing selected: nothing removed.
    target->clearSelection();
    if (deleteKey) {
      QTest::keyClick(target, Qt::Key_Delete);
    } else {
      dialog->findChild<QPushButton*>(removeButton)->click();
    }
    QCOMPARE(target->count(), 2);
  }

  void droppedFilesAreAddedAsByAdd() {
    QTemporaryDir files;
    QVERIFY(files.isValid());
    const QString a = files.filePath("a.css");
    const QString upper = files.filePath("B.CSS");
    const QString page = files.filePath("page.HTML");
    const QString notes = files.filePath("notes.txt");
    const QString folder = files.filePath("styles.css");
    for (const QString& path : {a, upper, page, notes}) {
      QVERIFY(WriteFile(path, "x"));
    }
    // A folder whose name ends in .css, to show that the extension alone is not enough.
    QVERIFY(QDir().mkdir(folder));
    // This path is never created, so it stands for a file that vanished before the drop.
    const QString missing = files.filePath("gone.css");

    auto dialog = MakeDialog();
    auto* cssList = Child<QListWidget>(*dialog, "cssList");
    auto* htmlList = Child<QListWidget>(*dialog, "htmlList");
    AddThroughButton(*dialog, "addCssButton", {a});
    // One usable file is enough for the drop to be taken, and the rest are left out: the text file
    // and the page have the wrong type, a.css is already listed, the folder and the missing path
    // are not files, and the second B.CSS repeats the first. The extension counts without regard
    // to case.
    QVERIFY(DropFiles(cssList, {notes, a, page, upper, folder, missing, upper}));
    QCOMPARE(Entries(cssList), QStringList({a, upper}));
    // A page dropped twice is listed twice, the same as with the Add button.
    QVERIFY(DropFiles(htmlList, {page, a, page}));
    QCOMPARE(Entries(htmlList), QStringList({page, page}));
    // A drag with nothing a list takes is refused before the drop.
    QVERIFY(!DropFiles(cssList, {notes, page}));
    QVERIFY(!DropFiles(htmlList, {notes, a}));
    QCOMPARE(cssList->count(), 2);
    QCOMPARE(htmlList->count(), 2);
  }

  // The ways to close become words, and the answer an integer, so that the table needs no types of
  // its own.
  void exitAsksWhileAListHoldsEntries_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("withCss");
    QTest::addColumn<bool>("withHtml");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    for (const lumen_test::ExitRow& row : lumen_test::kExitRows) {
      const char* how = row.way == lumen_test::CloseWay::Button   ? "button"
                        : row.way == lumen_test::CloseWay::Escape ? "escape"
                                                                  : "close";
      QTest::newRow(row.name) << QString::fromLatin1(how) << row.withCss << row.withHtml
                              << int(row.answer) << row.asked << row.closed;
    }
  }

  void exitAsksWhileAListHoldsEntries() {
    QFETCH(QString, how);
    QFETCH(bool, withCss);
    QFETCH(bool, withHtml);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    auto dialog = MakeDialog();
    if (withCss) {
      AddThroughButton(*dialog, "addCssButton", {"/a.css"});
    }
    if (withHtml) {
      AddThroughButton(*dialog, "addHtmlButton", {"/a.html"});
    }
    // Set in each row, so those that expect no question also show that an output path by itself
    // does not bring one up.
    Child<QLineEdit>(*dialog, "outputBox")->setText(QStringLiteral("/o.css"));
    dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    // Queued before the dialog is closed, because the question is asked and answered while the
    // closing call runs.
    user_.answers = {Answer(answer)};
    if (how == "button") {
      Child<QPushButton>(*dialog, "exitButton")->click();
    } else if (how == "escape") {
      // Goes to whichever widget holds the focus, as a real key press would, so a list or box that
      // swallowed Escape would be noticed. The wait for the active window above makes sure that
      // there is one.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
      dialog->close();
    }
    if (asked) {
      QCOMPARE(user_.messages.size(), std::size_t{1});
      QCOMPARE(user_.messages[0].text, std::string("Exit the program?"));
      QVERIFY(user_.messages[0].buttons == MessageButtons::YesNo);
    } else {
      QVERIFY(user_.messages.empty());
    }
    QCOMPARE(dialog->isVisible(), !closed);
    // The question changes nothing in the lists, whether the dialog then stays or closes.
    QCOMPARE(Child<QListWidget>(*dialog, "cssList")->count(), withCss ? 1 : 0);
    QCOMPARE(Child<QListWidget>(*dialog, "htmlList")->count(), withHtml ? 1 : 0);
  }

  void mergeRunFromTheWindow() {
    QTemporaryDir site;
    QVERIFY(site.isValid());
    const QString first = site.filePath("a.css");
    const QString second = site.filePath("b.css");
    const QString page = site.filePath("page.html");
    const QString output = site.filePath("out.css");
    // Both files have a rule for p. The first one wins, so of the four objects read, p{c} is
    // dropped and three are written: h1{a}p{b}em{d}.
    QVERIFY(WriteFile(first, "h1{a}p{b}"));
    QVERIFY(WriteFile(second, "p{c}em{d}"));
    QVERIFY(WriteFile(page, "<html><head><link rel=\"stylesheet\" href=\"a.css\"></head></html>"));

    auto dialog = MakeDialog();
    dialog->show();
    AddThroughButton(*dialog, "addCssButton", {first, second});
    AddThroughButton(*dialog, "addHtmlButton", {page});
    // The blanks around the path must not become part of the file name; the output is looked for
    // below without them.
    Child<QLineEdit>(*dialog, "outputBox")->setText("  " + output + " ");
    // The click returns only after the whole run has ended, so the results can be checked without
    // waiting.
    Child<QPushButton>(*dialog, "mergeButton")->click();

    // A QPointer turns null when its object is deleted, which the last check of this test uses to
    // see the window go.
    QPointer<CDialogProgress> progress = dialog->ProgressWindow();
    QVERIFY(progress != nullptr);
    QVERIFY(progress->isVisible());
    // A top-level window of its own, transient for none, so that it has its own taskbar entry.
    QCOMPARE(progress->windowType(), Qt::Window);
    QVERIFY(progress->parentWidget() == nullptr);
    // The native window exists because the progress window has been shown; before that,
    // windowHandle() could be null.
    QVERIFY(progress->windowHandle()->transientParent() == nullptr);
    QVERIFY(progress->OkButton()->isEnabled());
    QCOMPARE(progress->ProgressBar()->value(), 100);
    QCOMPARE(ReadFile(output), QByteArray("h1{a}p{b}em{d}"));
    // The link is written relative to the page, and both files lie in the same folder, so only the
    // name appears.
    QCOMPARE(ReadFile(page),
             QByteArray("<html><head><link rel=\"stylesheet\" href=\"out.css\"></head></html>"));
    // The lines are compared letter for letter, with their leading and trailing blanks, so a
    // changed log text has to be changed here as well.
    const QStringList firstRun = {
        "** Reading CSS files to Merge.",
        kSeparator,
        "  Reading " + first,
        "  -> Complete. Analyzing...",
        "  -> Complete. ( 2 object(s) found. )",
        "  Reading " + second,
        "  -> Complete. Analyzing...",
        "  -> Complete. ( 2 object(s) found. )",
        kSeparator,
        "",
        "** Merge the CSS files.",
        kSeparator,
        "Merged into 3 object(s).",
        kSeparator,
        "",
        "** Saving to the output CSS file.",
        kSeparator,
        "Saving... -> Saving Complete.",
        kSeparator,
        "",
        "** Reading HTML files to modify CSS path...",
        kSeparator,
        "  Reading " + page,
        "  -> Complete. ",
        kSeparator,
        "",
        "** Modifing the CSS path in the HTML files.",
        kSeparator,
        "Modifying " + page,
        " - Modified the link from \"a.css\" to \"out.css\"",
        kSeparator,
    };
    QCOMPARE(LogLines(progress), firstRun);

    // OK hides the window and keeps what it shows.
    progress->OkButton()->click();
    QVERIFY(!progress->isVisible());
    QCOMPARE(LogLines(progress), firstRun);
    QCOMPARE(progress->ProgressBar()->value(), 100);

    // The second run reuses the window, starts from an empty log with OK disabled, and leaves
    // the bar at the previous 100 until step 1 sets 10.
    QList<int> positions;
    // Connected after the first run, so only the second run's steps are recorded. The signal comes
    // only when the value changes; a reset of the bar to 0 before step 1 would show up as an extra
    // first position.
    connect(progress->ProgressBar(), &QProgressBar::valueChanged, this,
            [&](int value) { positions.append(value); });
    QList<int> rowsAppended;
    bool okEnabledDuringRun = false;
    // The row number of the first insertion tells whether the log was emptied: it is 0 in a
    // cleared log and higher if the old lines were still there.
    connect(progress->LogList()->model(), &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex&, int row) {
              rowsAppended.append(row);
              // Stays true once it was true, so a single moment with OK enabled while lines are
              // being added is enough to fail the check.
              okEnabledDuringRun = okEnabledDuringRun || progress->OkButton()->isEnabled();
            });
    Child<QPushButton>(*dialog, "mergeButton")->click();
    QCOMPARE(dialog->ProgressWindow(), progress.data());
    QVERIFY(progress->isVisible());
    QCOMPARE(positions, QList<int>({10, 30, 50, 70, 100}));
    QVERIFY(!okEnabledDuringRun);
    QVERIFY(progress->OkButton()->isEnabled());
    // The fallback of -1 makes the check fail cleanly when no row was inserted at all.
    QCOMPARE(rowsAppended.value(0, -1), 0);
    QStringList secondRun = firstRun;
    // The first run already pointed the page at out.css, so now there is no link left to change.
    // Only the line before the closing separator differs.
    secondRun[secondRun.size() - 2] = " - There is nothing to modifiy.";
    QCOMPARE(LogLines(progress), secondRun);
    QCOMPARE(ReadFile(output), QByteArray("h1{a}p{b}em{d}"));

    // The dialog owns the window.
    dialog.reset();
    // The window has no parent widget, so Qt does not delete it along with the dialog; the dialog
    // has to do so itself.
    QVERIFY(progress.isNull());
  }

  // The box selects the mode of each run; step 1's log names the keep-structure mode.
  void mergeRunsInTheModeOfTheBox() {
    QTemporaryDir site;
    QVERIFY(site.isValid());
    const QString first = site.filePath("a.css");
    const QString second = site.filePath("b.css");
    const QString output = site.filePath("out.css");
    // Both files style a within the same media query, so a{y} is dropped in either mode. What
    // differs is how b{z}, which only the second file has, is written.
    QVERIFY(WriteFile(first, "@media print{a{x}}"));
    QVERIFY(WriteFile(second, "@media print{a{y}b{z}}"));
    auto dialog = MakeDialog();
    dialog->show();
    AddThroughButton(*dialog, "addCssButton", {first, second});
    Child<QLineEdit>(*dialog, "outputBox")->setText(output);
    auto* box = Child<QCheckBox>(*dialog, "keepStructureBox");
    for (const bool on : {true, false}) {
      // Clicks only when the box is not yet in the wanted state, because a click toggles it. The
      // second pass uses the same dialog and overwrites the first output.
      if (box->isChecked() != on) {
        QTest::mouseClick(box, Qt::LeftButton);
      }
      QCOMPARE(box->isChecked(), on);
      Child<QPushButton>(*dialog, "mergeButton")->click();
      const QStringList lines = LogLines(dialog->ProgressWindow());
      // With the box on, the mode line pushes the first file's lines down by one, so the fourth
      // line is the reading of a.css instead of its result.
      QCOMPARE(lines.mid(0, 4),
               QStringList({"** Reading CSS files to Merge.", kSeparator,
                            on ? "  Mode: Keep CSS structure." : "  Reading " + first,
                            on ? "  Reading " + first : "  -> Complete. Analyzing..."}));
      // With the box on, b{z} keeps a media block of its own and four objects are counted; with it
      // off, b{z} follows the first block and the count is three.
      QVERIFY(lines.contains(on ? "Merged into 4 object(s)." : "Merged into 3 object(s)."));
      QCOMPARE(ReadFile(output), on ? QByteArray("@media print{a{x}}@media print{b{z}}")
                                    : QByteArray("@media print{a{x}}b{z}"));
    }
  }

  void mergeWritesWhatTheBoxAsks_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("outputName");
    QTest::addColumn<QByteArray>("output");
    // The files beside the output, and lines that follow each other in the log; "DIST/" stands
    // for the output's folder.
    QTest::addColumn<QStringList>("beside");
    QTest::addColumn<QStringList>("logLines");
    // The second file's a{color:green} is dropped in favour of the first file's a{color:red}. This
    // one dropped rule is what the report row counts.
    const QByteArray merged = "a{color:red}b{color:blue}";
    QTest::newRow("source map") << "sourceMapBox"
                                << "all.css" << merged + "\n/*# sourceMappingURL=all.css.map */"
                                << QStringList({"all.css.map"})
                                << QStringList({"  Source map: DIST/all.css.map"});
    QTest::newRow("hash name") << "hashNameBox"
                               << "all.04f03362.css" << merged << QStringList()
                               << QStringList({"  Output file: DIST/all.04f03362.css"});
    // The expected lines start at the separator before the totals and end with the next step's
    // heading, so they also fix where in the log the report appears.
    QTest::newRow("drop report")
        << "reportDropsBox"
        << "all.css" << merged << QStringList({"all.css.drops.txt"})
        << QStringList({kSeparator, "",
                        "Dropped rules: 1 (1 change the page, 0 may change the page, 0 no change)",
                        "  Report: DIST/all.css.drops.txt", "",
                        "** Reading HTML files to modify CSS path..."});
  }

  // A run with one of the output's boxes ticked writes that option's files and log lines alone,
  // and points the page at the output.
  void mergeWritesWhatTheBoxAsks() {
    QFETCH(QString, box);
    QFETCH(QString, outputName);
    QFETCH(QByteArray, output);
    QFETCH(QStringList, beside);
    QFETCH(QStringList, logLines);
    QTemporaryDir site;
    QVERIFY(site.isValid());
    // The output gets a folder of its own, so that listing it shows exactly what the run wrote,
    // without the source files.
    QVERIFY(QDir(site.path()).mkpath("dist"));
    const QString dist = site.filePath("dist");
    QVERIFY(WriteFile(site.filePath("a.css"), "a{color:red}"));
    QVERIFY(WriteFile(site.filePath("b.css"), "b{color:blue} a{color:green}"));
    QVERIFY(WriteFile(site.filePath("page.html"), "<head><link href=\"a.css\"></head>"));
    auto dialog = MakeDialog();
    dialog->show();
    AddThroughButton(*dialog, "addCssButton", {site.filePath("a.css"), site.filePath("b.css")});
    AddThroughButton(*dialog, "addHtmlButton", {site.filePath("page.html")});
    Child<QLineEdit>(*dialog, "outputBox")->setText(dist + "/all.css");
    QTest::mouseClick(Child<QCheckBox>(*dialog, qPrintable(box)), Qt::LeftButton);
    Child<QPushButton>(*dialog, "mergeButton")->click();

    // The folder listing comes back sorted by name, so the expected names are sorted too. An extra
    // file fails the check just as a missing one does.
    QStringList names = beside;
    names.append(outputName);
    names.sort();
    QCOMPARE(QDir(dist).entryList(QDir::Files), names);
    QCOMPARE(ReadFile(dist + "/" + outputName), output);
    // The page lies one folder above the output, so its link gains the dist/ part, and with the
    // hash option it must use the hashed name.
    QCOMPARE(ReadFile(site.filePath("page.html")),
             "<head><link href=\"dist/" + outputName.toUtf8() + "\"></head>");
    const QStringList lines = LogLines(dialog->ProgressWindow());
    // The temporary folder's path is known only at run time, so the placeholder is filled in here.
    logLines.replaceInStrings(QStringLiteral("DIST/"), dist + "/");
    bool found = false;
    // Tries each starting line until the expected lines match as one unbroken run. Near the end of
    // the log the slice becomes shorter than the expected list and cannot match.
    for (qsizetype i = 0; i < lines.size() && !found; ++i) {
      found = lines.mid(i, logLines.size()) == logLines;
    }
    // Prints the whole log on failure, since a plain false would not show which line differs.
    QVERIFY2(found, qPrintable(lines.join('\n')));
    if (box == QLatin1String("reportDropsBox")) {
      QVERIFY(ReadFile(dist + "/all.css.drops.txt")
                  .endsWith("Dropped rules: 1 (1 change the page, 0 may change the page, 0 no "
                            "change)\n"));
    } else {
      QVERIFY(!lines.join('\n').contains(QStringLiteral("Dropped rules")));
    }
  }

  void failingFirstCssFileEndsTheRun() {
    QTemporaryDir site;
    QVERIFY(site.isValid());
    const QString missing = site.filePath("missing.css");
    const QString second = site.filePath("b.css");
    const QString output = site.filePath("out.css");
    QVERIFY(WriteFile(second, "p{c}"));
    auto dialog = MakeDialog();
    dialog->show();
    AddThroughButton(*dialog, "addCssButton", {missing, second});
    Child<QLineEdit>(*dialog, "outputBox")->setText(output);
    // A close request that the window system delivers while the run shows its log waits for the
    // end of the run.
    QCoreApplication::postEvent(dialog.get(), new QCloseEvent);
    Child<QPushButton>(*dialog, "mergeButton")->click();
    // No message and a visible dialog right after the run show that the close request was held
    // back and not acted on midway.
    QVERIFY(user_.messages.empty());
    QVERIFY(dialog->isVisible());

    CDialogProgress* progress = dialog->ProgressWindow();
    QVERIFY(progress != nullptr);
    // The run stops at the first file: the log has no line for b.css, and no closing separator
    // follows the error.
    QCOMPARE(LogLines(progress), QStringList({"** Reading CSS files to Merge.", kSeparator,
                                              "  Reading " + missing, "  -> Error on loading."}));
    QCOMPARE(progress->ProgressBar()->value(), 100);
    QVERIFY(progress->OkButton()->isEnabled());
    QVERIFY(!QFile::exists(output));
    // The held request is taken up once the event loop runs again. The list still holds entries,
    // so it asks, and with no answer queued the dialog stays open.
    QTRY_COMPARE(user_.MessageTexts(), Strings({"Exit the program?"}));
    QVERIFY(dialog->isVisible());
  }

  // A file larger than the memory left: the run logs it and ends as every run ends, and the
  // lists are still saved when the dialog closes.
  void runningOutOfMemoryEndsTheRunAndTheListsAreStillSaved() {
    QTemporaryDir site;
    QVERIFY(site.isValid());
    const QString first = site.filePath("a.css");
    const QString big = site.filePath("big.css");
    const QString output = site.filePath("out.css");
    QVERIFY(WriteFile(first, "h1{a}"));
    QVERIFY(WriteFile(big, QByteArray(1000, 'x')));
    {
      auto dialog = MakeDialog();
      dialog->show();
      AddThroughButton(*dialog, "addCssButton", {first, big});
      Child<QLineEdit>(*dialog, "outputBox")->setText(output);
      {
        // The limit of 100 lies between the two file sizes: a.css has 5 bytes and is read, while
        // big.css has 1000 and is not. The inner block lifts the limit before the results are
        // checked.
        ReadRoomLimit limit(100);
        Child<QPushButton>(*dialog, "mergeButton")->click();
      }
      CDialogProgress* progress = dialog->ProgressWindow();
      QVERIFY(progress != nullptr);
      const QStringList lines = LogLines(progress);
      // The error follows directly on the line that names the big file and is the last one, so
      // nothing more was tried after it.
      QCOMPARE(lines.mid(lines.size() - 2),
               QStringList({"  Reading " + big, "Error: out of memory."}));
      QCOMPARE(progress->ProgressBar()->value(), 100);
      QVERIFY(progress->OkButton()->isEnabled());
      QVERIFY(dialog->isVisible());
      QVERIFY(user_.messages.empty());
      QVERIFY(!QFile::exists(output));
    }
    // Read after the dialog has gone, which shows that the failed run did not keep it from saving.
    QCOMPARE(settings_->value("CSS Count").toInt(), 2);
    QCOMPARE(settings_->value("CSS1").toString(), first);
    QCOMPARE(settings_->value("CSS2").toString(), big);
    QCOMPARE(settings_->value("Output").toString(), output);
  }

  // The program runs the main dialog modally; the progress window, a top-level window of its
  // own, must still take the user's clicks.
  void progressWindowTakesClicksWhileTheMainDialogRunsModally() {
    QTemporaryDir site;
    QVERIFY(site.isValid());
    QVERIFY(WriteFile(site.filePath("a.css"), "h1{a}"));
    QVERIFY(WriteFile(site.filePath("b.css"), "p{b}"));
    auto dialog = MakeDialog();
    AddThroughButton(*dialog, "addCssButton", {site.filePath("a.css"), site.filePath("b.css")});
    Child<QLineEdit>(*dialog, "outputBox")->setText(site.filePath("out.css"));
    // A failing QVERIFY inside the lambda would leave only the lambda, not the test, so the
    // results are carried out in these flags and checked after exec() has returned.
    bool shown = false;
    bool hiddenByOk = false;
    // exec() blocks until the dialog is finished, so the steps are queued beforehand and start as
    // soon as its event loop runs.
    QTimer::singleShot(0, dialog.get(), [&] {
      Child<QPushButton>(*dialog, "mergeButton")->click();
      CDialogProgress* progress = dialog->ProgressWindow();
      // The click below goes to the native window, which has to be on screen first. The null check
      // also keeps the wait from being called without a window.
      shown = progress != nullptr && QTest::qWaitForWindowExposed(progress);
      if (shown) {
        // Through the window system's door, where a window blocked by a modal one is refused.
        const QPoint ok = progress->OkButton()->geometry().center();
        QTest::mouseClick(progress->windowHandle(), Qt::LeftButton, Qt::NoModifier, ok);
        hiddenByOk = !progress->isVisible();
      }
      // Ends exec() whether or not the window was shown; without it the test would never return.
      dialog->done(QDialog::Accepted);
    });
    dialog->exec();
    QVERIFY(shown);
    QVERIFY(hiddenByOk);
  }
};

}  // namespace
}  // namespace quorlin

// The test class is declared in a source file and not in a header, so the code that moc generates
// for its slots has to be included here, after the class.
LUMEN_QTEST_MAIN(quorlin::DialogMainTest)
#include "dialog_main_test.moc"
