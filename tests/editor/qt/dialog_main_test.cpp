// The main dialog as a whole: start-up, the template's controls, ending it, Enter, and the
// commands that replace the table.
#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <optional>

#include "editor/qt/qt_color.h"
#include "editor/window_place.h"
#include "support/fault_hook.h"
#include "support/qt_test_main.h"
#include "support/velmora/window_under_test.h"

namespace velmora {
namespace {

using lumen_test::ColorText;
using lumen_test::Documents;
using lumen_test::FakeScreen;
using lumen_test::OpenDialog;
using lumen_test::ScreenColor;
using lumen_test::ScriptedUser;
using lumen_test::TableText;
using lumen_test::TextReference;
using lumen_test::Texts;
using lumen_test::WhenModal;

// Most tests use OpenDialog, which bundles the dialog with its own documents folder, a scripted
// user and a fake screen. Answers and file choices are queued before the click that asks for them,
// and the messages and questions are read back afterwards. Two start-up tests build the dialog by
// hand because they need control over what surrounds its constructor.
class DialogMainTest : public QObject {
  Q_OBJECT

 private slots:
  // No entry count is given, so the dialog starts without a table and has to create one. The file
  // must exist afterwards, yet the table counts as unmodified and no message appears.
  void firstStartWritesAndShowsTheFactoryTable() {
    OpenDialog open;
    QVERIFY(QFileInfo(open.documents.TablePath()).isFile());
    QCOMPARE(open.dialog->TableModel().currentColors.size(), std::size_t{149});
    QVERIFY(!open.dialog->TableModel().IsModified());
    QVERIFY(open.user.messages.empty());
    QVERIFY(open.Show());

    const QImage image = open.Grab();
    // A QRect made from two points includes both corners, so this area is 39 x 22 pixels.
    const QRect header(QPoint(30, 36), QPoint(68, 57));
    // The count is checked as pixels, against the same text drawn into a reference picture of the
    // same area.
    QCOMPARE(image.copy(header), TextReference(header, Qt::white, Qt::black, {{{30, 36}, "149"}}));
    // The list shows 17 rows at a time, so the last scroll position is 149 - 17 = 132, which puts
    // the final entry on the bottom row.
    QCOMPARE(open.Control<QScrollBar>("listScrollBar")->maximum(), 149 - 17);
    QCOMPARE(open.Control<QLineEdit>("redEdit")->text(), QStringLiteral("0"));
    QCOMPARE(open.Control<QLineEdit>("greenEdit")->text(), QStringLiteral("128"));
    QCOMPARE(open.Control<QLineEdit>("blueEdit")->text(), QStringLiteral("255"));
    QCOMPARE(open.Control<QLineEdit>("nameEdit")->text(), QStringLiteral("Royal Blue"));
    QVERIFY(open.Control<QCheckBox>("samplerCheck")->isChecked());
    QCOMPARE(open.dialog->windowTitle(), QStringLiteral("Velmora for Lumenframe"));
  }

  // A color.xml that is no table, that cannot be opened (no read permission) or that fails to
  // read (a disk or network error) is the user's: it stays byte for byte.
  void unreadableTableOpensAnEmptyList_data() {
    // A failingStep of -1 means no injected fault: there the bytes themselves are bad. The other
    // rows use a valid three-entry table, so only the fault can make the load fail.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("failingStep");
    QTest::newRow("not markup") << QByteArray("this is not markup") << -1;
    QTest::newRow("fails to open") << TableText(3) << int(lumen::FileStep::Open);
    QTest::newRow("fails to read") << TableText(3) << int(lumen::FileStep::Read);
  }
  void unreadableTableOpensAnEmptyList() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, failingStep);
    Documents documents;
    documents.WriteFile(bytes);
    ScriptedUser user;
    FakeScreen screen;
    // The optional lets the hook exist in only some rows and end at a chosen moment rather than at
    // the end of the function.
    std::optional<lumen_test::ScopedFaultHook> hook;
    if (failingStep >= 0)
      hook.emplace(lumen_test::FailStep(static_cast<lumen::FileStep>(failingStep)));
    // The table is loaded inside the constructor, so the hook must be in place before this line
    // and the message is already there after it.
    CDialogMain dialog(documents.Folder(), user, screen);
    // The fault is lifted before the window is shown and the file read back, so it affects the
    // load alone.
    hook.reset();
    QCOMPARE(Texts(user.messages),
             QStringList{"Fail to load color table, please close this program and execute again."});
    QVERIFY(dialog.TableModel().currentColors.empty());
    QCOMPARE(dialog.findChild<QScrollBar*>("listScrollBar")->maximum(), 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // QImage equality takes the pixel format into account, so the grab is brought to a fixed
    // format before it is compared.
    const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect header(QPoint(30, 36), QPoint(68, 57));
    QCOMPARE(image.copy(header), TextReference(header, Qt::white, Qt::black, {{{30, 36}, "0"}}));
    // An empty list in memory must not be written over the user's file, even though the dialog
    // went on to open normally.
    QCOMPARE(documents.ReadTable(), bytes);
  }

  void startUpFailureMessageStandsOverTheDialog() {
    Documents documents;
    documents.WriteFile("this is not markup");
    FakeScreen screen;
    QWidget* owner = nullptr;
    QWindow* ownerWindow = nullptr;
    QString text;
    // The handler is set up before the dialog is built, because the message box runs its own event
    // loop inside the constructor. Its owner and text are copied out here since the box is gone
    // once the constructor returns.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
      owner = box->parentWidget();
      ownerWindow = box->windowHandle() ? box->windowHandle()->transientParent() : nullptr;
      text = box->text();
      // Pressing OK ends the box's loop; without it the constructor would not return and the test
      // would hang.
      box->button(QMessageBox::Ok)->click();
    });
    // This constructor takes no user object, so the failure is reported in a real QMessageBox
    // rather than to a script.
    CDialogMain dialog(documents.Folder(), screen);
    QCOMPARE(text, QStringLiteral(
                       "Fail to load color table, please close this program and execute again."));
    QCOMPARE(owner, static_cast<QWidget*>(&dialog));
    // Checked first because two null windows would satisfy the comparison that follows.
    QVERIFY(ownerWindow);
    QCOMPARE(ownerWindow, dialog.windowHandle());
    QVERIFY(dialog.TableModel().currentColors.empty());
  }

  // Equal minimum, maximum and current sizes are what stop the user from resizing the window.
  void windowHasAFixedClientAreaAndItsIcon() {
    OpenDialog open(3);
    QCOMPARE(open.dialog->size(), QSize(606, 544));
    QCOMPARE(open.dialog->minimumSize(), QSize(606, 544));
    QCOMPARE(open.dialog->maximumSize(), QSize(606, 544));
    QVERIFY(open.dialog->windowIcon().availableSizes().contains(QSize(128, 128)));
  }

  // The rule's own cases are window_rules_test's; here the window follows it on its screen.
  void windowOpensCentredOnTheWorkArea() {
    OpenDialog open(3);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize frame = open.dialog->frameGeometry().size();
    // The work area is passed as left, top, right and bottom with the last two exclusive.
    // QRect::right() would be one less than left plus width, so the sums are written out.
    const PixelPoint expected = CentredWindowOrigin(
        {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()},
        frame.width(), frame.height());
    QCOMPARE(open.dialog->pos(), QPoint(expected.x, expected.y));
    // Both coordinates must lie strictly inside the area, so a window that merely sits in the
    // corner fails. This needs a screen larger than the window frame.
    QVERIFY(expected.x > area.left() && expected.y > area.top());
  }

  // Places are pixels within the dialog. As an example of the rounding, a height of 14 units times
  // 1.625 is 22.75, which gives the 23 pixels of the buttons.
  void controlsSitAtTheirTemplatePlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
    // Dialog units at 1.5 x 1.625 pixels, each rounded to the nearest pixel.
    QTest::newRow("Exit") << "exitButton" << QRect(489, 510, 93, 23) << "&Exit";
    QTest::newRow("Add") << "addButton" << QRect(261, 296, 75, 23) << "<- &Add";
    QTest::newRow("Remove") << "removeButton" << QRect(183, 501, 51, 23) << "&Remove";
    QTest::newRow("scroll bar") << "listScrollBar" << QRect(213, 55, 21, 436) << "";
    QTest::newRow("Import") << "importButton" << QRect(386, 468, 93, 23) << "&Import";
    QTest::newRow("Save") << "saveButton" << QRect(386, 510, 93, 23) << "&Save";
    QTest::newRow("Export") << "exportButton" << QRect(489, 468, 93, 23) << "&Export";
    QTest::newRow("Reset to Startup")
        << "resetStartupButton" << QRect(260, 468, 93, 23) << "Reset to Startup";
    QTest::newRow("Reset to Factory")
        << "resetFactoryButton" << QRect(260, 504, 93, 23) << "Reset to Factory";
    QTest::newRow("Up") << "upButton" << QRect(57, 501, 36, 23) << "&Up";
    QTest::newRow("Down") << "downButton" << QRect(96, 501, 36, 23) << "&Down";
    QTest::newRow("red") << "redEdit" << QRect(275, 268, 48, 23) << "";
    QTest::newRow("green") << "greenEdit" << QRect(344, 268, 48, 23) << "";
    QTest::newRow("blue") << "blueEdit" << QRect(414, 268, 48, 23) << "";
    QTest::newRow("sampled red") << "sampledRedEdit" << QRect(473, 351, 47, 23) << "";
    QTest::newRow("sampled green") << "sampledGreenEdit" << QRect(473, 380, 47, 23) << "";
    QTest::newRow("sampled blue") << "sampledBlueEdit" << QRect(473, 410, 47, 23) << "";
    QTest::newRow("hint") << "enterHint" << QRect(530, 356, 56, 73)
                          << "Press the 'Enter'\nkey\nto get\nthe color.";
    // The control is exactly as large as the 322 x 132 palette picture, so it is shown without
    // scaling.
    QTest::newRow("palette, at its own size") << "paletteImage" << QRect(263, 29, 322, 132) << "";
    QTest::newRow("name") << "nameEdit" << QRect(387, 297, 201, 23) << "Royal Blue";
    QTest::newRow("Top") << "topButton" << QRect(15, 501, 36, 23) << "&Top";
    QTest::newRow("Bottom") << "bottomButton" << QRect(137, 501, 36, 23) << "&Bot..";
    QTest::newRow("check box") << "samplerCheck" << QRect(260, 351, 14, 16) << "";
  }
  void controlsSitAtTheirTemplatePlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    OpenDialog open(3);
    auto* control = open.Control<QWidget>(name.toLatin1().constData());
    QVERIFY(control);
    QCOMPARE(control->geometry(), place);
    // Captions are compared for buttons, the name edit and labels that have one. For the other
    // edits and the scroll bar the empty caption is only a filler, and their texts are not checked
    // here.
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      QCOMPARE(button->text(), caption);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control); edit && name == "nameEdit") {
      QCOMPARE(edit->text(), caption);
    } else if (auto* label = qobject_cast<QLabel*>(control); label && !caption.isEmpty()) {
      QCOMPARE(label->text(), caption);
    }
  }

  void tabOrderFollowsTheTemplate() {
    OpenDialog open(3);
    const QStringList expected{"exitButton",
                               "addButton",
                               "removeButton",
                               "importButton",
                               "saveButton",
                               "exportButton",
                               "resetStartupButton",
                               "resetFactoryButton",
                               "upButton",
                               "downButton",
                               "redEdit",
                               "greenEdit",
                               "blueEdit",
                               "sampledRedEdit",
                               "sampledGreenEdit",
                               "sampledBlueEdit",
                               "nameEdit",
                               "topButton",
                               "bottomButton",
                               "samplerCheck",
                               "colorList"};
    QStringList order;
    QWidget* widget = open.Control<QWidget>("exitButton");
    // Qt's focus chain is a ring that also holds the dialog itself and widgets Tab does not reach,
    // so those are filtered out. The do-while handles the Exit button before testing for it; a
    // plain while would stop at once.
    do {
      if ((widget->focusPolicy() & Qt::TabFocus) && widget->window() == open.dialog.get() &&
          widget != open.dialog.get()) {
        order << widget->objectName();
      }
      widget = widget->nextInFocusChain();
    } while (widget != open.Control<QWidget>("exitButton"));
    QCOMPARE(order, expected);
  }

  void noButtonIsADefaultButton() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    const QList<QPushButton*> buttons = open.dialog->findChildren<QPushButton*>();
    // The count keeps the loop below from passing on an empty or shortened list.
    QCOMPARE(buttons.size(), 12);
    for (const QPushButton* button : buttons) {
      // Push buttons in a QDialog are auto-default unless told otherwise and would then react to
      // Enter themselves. Enter is reserved for taking the sampled colour, so both properties must
      // be off.
      QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
    }
  }

  // Each row gives the user's answer and what must follow from it. An answer of -1 stands for no
  // question, because the table was not modified.
  void exitAsksAboutAModifiedTable_data() {
    QTest::addColumn<bool>("modify");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("saveFails");
    using A = ColorTableUser::Answer;
    QTest::newRow("unchanged table closes without a question")
        << false << -1 << true << false << QStringList{} << false;
    QTest::newRow("Yes saves and closes")
        << true << int(A::Yes) << true << true << QStringList{"Successfully saved."} << false;
    // A failed save has to cancel the exit; closing here would lose the edits the user just asked
    // to keep.
    QTest::newRow("Yes with a failing save keeps the dialog and its edits")
        << true << int(A::Yes) << false << false << QStringList{"Fail to save the color table."}
        << true;
    QTest::newRow("No closes without saving")
        << true << int(A::No) << true << false << QStringList{} << false;
    QTest::newRow("Cancel keeps the dialog open")
        << true << int(A::Cancel) << false << false << QStringList{} << false;
  }
  void exitAsksAboutAModifiedTable() {
    QFETCH(bool, modify);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    QFETCH(QStringList, messages);
    QFETCH(bool, saveFails);
    OpenDialog open(5);
    QVERIFY(open.Show());
    // The bytes are taken before the removal so that the cases without a save can be compared with
    // the untouched file.
    const QByteArray original = open.documents.ReadTable();
    if (modify) {
      open.Click(QPoint(100, 65));  // selects entry 0
      open.Control<QPushButton>("removeButton")->click();
      QCOMPARE(open.dialog->TableModel().currentColors.size(), std::size_t{4});
      // The answer is queued before Exit is pressed, since the question is asked during that
      // click.
      open.user.answers.push_back(static_cast<ColorTableUser::Answer>(answer));
    }
    {
      // The inner block confines the write fault to the Exit click, so the checks on the file
      // afterwards run without it.
      std::optional<lumen_test::ScopedFaultHook> hook;
      if (saveFails)
        hook.emplace(lumen_test::FailStep(lumen::FileStep::Write));
      open.Control<QPushButton>("exitButton")->click();
    }

    // Exactly one question for a modified table and none otherwise; the table keeps its 4 or 5
    // entries whatever the answer was.
    QCOMPARE(open.user.questions.size(), std::size_t{modify ? 1u : 0u});
    QCOMPARE(open.dialog->TableModel().currentColors.size(), std::size_t{modify ? 4u : 5u});
    if (modify) {
      QCOMPARE(Texts(open.user.questions),
               QStringList{"The color table is modified, Save before exit?"});
    }
    QCOMPARE(open.dialog->isVisible(), !closes);
    if (closes) {
      // Leaving through Exit gives Accepted for both Yes and No, in contrast to Escape and the
      // close box, which give Rejected.
      QCOMPARE(open.dialog->result(), int(QDialog::Accepted));
    }
    QCOMPARE(Texts(open.user.messages), messages);
    if (!saved) {
      QCOMPARE(open.documents.ReadTable(), original);
    } else {
      // Removing entry 0 of the five leaves entries 1 to 4, and the file must match that table
      // byte for byte.
      QCOMPARE(open.documents.ReadTable(), TableText({1, 2, 3, 4}));
    }
  }

  void escapeAndTheCloseBoxEndWithoutAsking_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("Escape in the name edit") << true;
    QTest::newRow("close box") << false;
  }
  void escapeAndTheCloseBoxEndWithoutAsking() {
    QFETCH(bool, escape);
    OpenDialog open(5);
    QVERIFY(open.Show());
    const QByteArray original = open.documents.ReadTable();
    open.Click(QPoint(100, 65));
    open.Control<QPushButton>("removeButton")->click();
    // Without a modified table the missing question would prove nothing, as Exit does not ask in
    // that case either.
    QVERIFY(open.dialog->TableModel().IsModified());
    if (escape) {
      // The key goes to an edit with its own key handling, which shows that Escape still reaches
      // the dialog from there.
      QTest::keyClick(open.Control<QLineEdit>("nameEdit"), Qt::Key_Escape);
    } else {
      open.dialog->close();
    }
    QVERIFY(!open.dialog->isVisible());
    QCOMPARE(open.dialog->result(), int(QDialog::Rejected));
    QVERIFY(open.user.questions.empty());
    QVERIFY(open.user.messages.empty());
    QCOMPARE(open.documents.ReadTable(), original);
  }

  // The key is a column because the main Enter key and the one on the keypad have different Qt
  // codes, and both must work.
  void enterTakesTheSampledColourInAnyControl_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("Exit button") << "exitButton" << int(Qt::Key_Return);
    QTest::newRow("Add button") << "addButton" << int(Qt::Key_Return);
    QTest::newRow("name edit") << "nameEdit" << int(Qt::Key_Return);
    QTest::newRow("red edit") << "redEdit" << int(Qt::Key_Return);
    QTest::newRow("check box") << "samplerCheck" << int(Qt::Key_Return);
    QTest::newRow("keypad Enter on the Exit button") << "exitButton" << int(Qt::Key_Enter);
  }
  void enterTakesTheSampledColourInAnyControl() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    OpenDialog open(5);
    open.screen.cursor = QPoint(37, 151);
    QVERIFY(open.Show());
    open.Grab();  // a repaint is a sampler pass
    // Makes sure the sampler holds the colour at (37, 151) before the key is pressed; otherwise a
    // failure further down could not be told from a missed sample.
    QCOMPARE(ColorText(open.dialog->SampledColor()), ColorText(ScreenColor(37, 151)));

    auto* target = open.Control<QWidget>(focus.toLatin1().constData());
    target->setFocus();
    QTest::keyClick(target, static_cast<Qt::Key>(key));

    // The remaining checks show that the focused control did not act on the key: Exit did not
    // close the dialog, Add left the table at five entries, and the check box kept its tick.
    QVERIFY(open.dialog->isVisible());
    QCOMPARE(ColorText(open.dialog->NewColor()), ColorText(ScreenColor(37, 151)));
    QCOMPARE(open.Control<QLineEdit>("redEdit")->text(), QStringLiteral("37"));
    QCOMPARE(open.Control<QLineEdit>("greenEdit")->text(), QStringLiteral("151"));
    QCOMPARE(open.Control<QLineEdit>("blueEdit")->text(), QStringLiteral("90"));
    QCOMPARE(open.dialog->TableModel().currentColors.size(), std::size_t{5});
    QVERIFY(open.Control<QCheckBox>("samplerCheck")->isChecked());
    QVERIFY(open.user.messages.empty() && open.user.questions.empty());
  }

  void replacingTheTableResetsTheScrollBar() {
    OpenDialog open(149);
    QVERIFY(open.Show());
    auto* bar = open.Control<QScrollBar>("listScrollBar");
    // A position of 40 is valid for 149 entries but not for 5, so a bar left alone after the
    // import would point past the end of the list.
    bar->setValue(40);
    // The dialog has already loaded its 149 entries, so this changes the file only; the shorter
    // table arrives through the import.
    open.documents.WriteTable(5);
    open.user.importChoices.push_back(open.documents.TablePath().toStdString());
    open.Control<QPushButton>("importButton")->click();
    QCOMPARE(Texts(open.user.messages), QStringList{"Imported successfully."});
    QCOMPARE(open.dialog->TableModel().currentColors.size(), std::size_t{5});
    // Five entries fit into the 17 visible rows, so there is nothing to scroll and both maximum
    // and value drop to 0.
    QCOMPARE(bar->maximum(), 0);
    QCOMPARE(bar->value(), 0);

    // Answering No must leave the five imported entries in place.
    open.user.answers.push_back(ColorTableUser::Answer::No);
    open.Control<QPushButton>("resetStartupButton")->click();
    QCOMPARE(open.dialog->TableModel().currentColors.size(), std::size_t{5});

    open.user.answers.push_back(ColorTableUser::Answer::Yes);
    open.Control<QPushButton>("resetStartupButton")->click();
    // The 149 entries come back although the file on disk now holds five, so the reset restores
    // the table as it was loaded at start-up and does not read the file again.
    QCOMPARE(open.dialog->TableModel().currentColors.size(), std::size_t{149});
    QCOMPARE(bar->maximum(), 132);
    QCOMPARE(bar->value(), 0);

    bar->setValue(100);
    // The click hits the top visible row, and with the list scrolled to 100 that row is entry 100.
    // It sets up a selection for the factory reset to clear.
    open.Click(QPoint(100, 65));
    QCOMPARE(open.dialog->TableModel().selectedIndex, 100);
    open.user.answers.push_back(ColorTableUser::Answer::Yes);
    open.Control<QPushButton>("resetFactoryButton")->click();
    // An index of -1 means nothing is selected; keeping 100 would mark an entry of a table that
    // has just been replaced.
    QCOMPARE(open.dialog->TableModel().selectedIndex, -1);
    QCOMPARE(QString::fromStdString(open.dialog->TableModel().currentColors[0].name),
             QStringLiteral("black"));
    QCOMPARE(bar->value(), 0);
    // Confirms that the commands asked for nothing beyond the answers and choices queued above.
    QVERIFY(!open.user.unscripted);
  }

  void saveAndExportWriteTheWorkingTable() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    open.Click(QPoint(100, 65));
    open.Control<QPushButton>("removeButton")->click();
    const QString exported = QFileInfo(open.documents.TablePath()).path() + "/exported.xml";
    // The path is converted with QFile::encodeName because the scripted choice is a narrow string
    // in the file system's encoding.
    open.user.exportChoices.push_back(QFile::encodeName(exported).toStdString());
    open.Control<QPushButton>("exportButton")->click();
    QCOMPARE(Texts(open.user.messages), QStringList{"Exported successfully."});
    // Exporting writes a copy elsewhere, so the table still counts as modified; only the save that
    // follows clears the flag.
    QVERIFY(open.dialog->TableModel().IsModified());
    open.Control<QPushButton>("saveButton")->click();
    // Messages add up over the test, so the save's own message is the last one after the export's.
    QCOMPARE(Texts(open.user.messages).last(), QStringLiteral("Successfully saved."));
    QVERIFY(!open.dialog->TableModel().IsModified());
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Export and Save both write the working table, from which one entry was removed, so the two
    // files must be identical.
    QCOMPARE(file.readAll(), open.documents.ReadTable());
  }
};

}  // namespace
}  // namespace velmora

// The macro takes the class by its full name from outside the namespaces; an unnamed namespace is
// still reachable that way within the same source file.
LUMEN_QTEST_MAIN(velmora::DialogMainTest)
#include "dialog_main_test.moc"
