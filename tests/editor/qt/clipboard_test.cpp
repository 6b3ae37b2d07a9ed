// Copy and paste of colours in the main dialog: the copy and paste keys in every kind of control,
// the context menu of the list's rows and of the current-colour box, and the status tip.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editor/color_clipboard.h"
#include "editor/color_value.h"
#include "support/qt_test_main.h"
#include "support/velmora/window_under_test.h"

namespace velmora {
namespace {

using lumen_test::ColorText;
using lumen_test::OpenDialog;
using lumen_test::PixelText;
using lumen_test::TableColor;

// The starting new colour: red 0, green 128, blue 255.
constexpr ColorValue kStartColor = 0xFF8000;

QString ClipboardText() {
  return QGuiApplication::clipboard()->text();
}

QLabel* StatusTip(const OpenDialog& open) {
  return open.Control<QLabel>("statusTip");
}

// Gives a marker both when there is no tip and when it is hidden, so a test can tell "nothing
// shown" from a tip with an empty text.
QString StatusText(const OpenDialog& open) {
  QLabel* tip = StatusTip(open);
  return tip && tip->isVisible() ? tip->text() : QStringLiteral("<none>");
}

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// Opens the context menu at a client point as a right-click does, and gives the captions of the
// menu that opened (empty when none did), after `choose` has run on it.
QStringList ContextMenuAt(const OpenDialog& open, QPoint at,
                          const std::function<void(QMenu*)>& choose = {}) {
  QStringList captions;
  // Scheduled before the event is sent, because a menu that runs its own event loop keeps
  // sendEvent from returning until it closes; the timer then fires inside that loop. The lambda
  // refers to locals of this function, so it has to run before the function returns.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) {
      return;
    }
    for (const QAction* action : menu->actions()) {
      captions << action->text();
    }
    // The captions are already collected here, so whatever the chosen action does to the menu
    // cannot change the result.
    if (choose) {
      choose(menu);
    }
    // Triggering an action from code does not close the popup as a mouse click would. Left open,
    // the menu would hold up the sendEvent below.
    if (menu->isVisible()) {
      menu->close();
    }
  });
  // The event carries the point twice, in client and in screen coordinates. It goes straight to
  // the dialog, so the dialog itself must work out what lies under the point.
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, open.dialog->mapToGlobal(at));
  QApplication::sendEvent(open.dialog.get(), &event);
  // With no menu the timer has not fired yet: let it look.
  QCoreApplication::processEvents();
  return captions;
}

// Drives the dialog through real key and context-menu events and reads the results from the system
// clipboard, the new colour and the status tip. Each slot opens a dialog of its own; the clipboard
// is the one state they share, and init() resets it.
class ClipboardTest : public QObject {
  Q_OBJECT

 private slots:
  // QTest calls this before each test function and again before each data row. The known text
  // keeps a copy made by an earlier row from passing as this row's result, and
  // noContextMenuElsewhere compares against it.
  void init() { QGuiApplication::clipboard()->setText(QStringLiteral("before")); }

  // The rows cover both copy shortcuts and several kinds of control. In the text fields nothing is
  // selected, so the key has no text to copy there and falls to the colour.
  void copyKeyCopiesTheNewColour_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+C on the Exit button")
        << "exitButton" << int(Qt::Key_C) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Insert on the Add button")
        << "addButton" << int(Qt::Key_Insert) << int(Qt::ControlModifier);
    QTest::newRow("name edit without a selection")
        << "nameEdit" << int(Qt::Key_C) << int(Qt::ControlModifier);
    QTest::newRow("red edit without a selection")
        << "redEdit" << int(Qt::Key_C) << int(Qt::ControlModifier);
    QTest::newRow("sampled red edit")
        << "sampledRedEdit" << int(Qt::Key_C) << int(Qt::ControlModifier);
    QTest::newRow("check box") << "samplerCheck" << int(Qt::Key_C) << int(Qt::ControlModifier);
  }
  void copyKeyCopiesTheNewColour() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    OpenDialog open(3);
    QVERIFY(open.Show());
    auto* target = open.Control<QWidget>(focus.toLatin1().constData());
    target->setFocus();
    QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    // The value keeps red in its low byte: 0xFF8000 has red 00, green 80 and blue ff, which is
    // written in the opposite order as #0080ff.
    QCOMPARE(ClipboardText(), QStringLiteral("#0080ff"));
    QCOMPARE(StatusText(open), QStringLiteral("Copied #0080ff"));
    QCOMPARE(ColorText(open.dialog->NewColor()), ColorText(kStartColor));
    QVERIFY(open.user.messages.empty());
  }

  // With a selection the key belongs to the field: the clipboard gets the selected text instead of
  // the colour, and no tip appears because the dialog did not do the copying.
  void copyKeyInATextFieldWithASelectionCopiesTheSelection() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    auto* name = open.Control<QLineEdit>("nameEdit");
    name->setFocus();
    // The name starts as "Royal Blue", so its first five characters are "Royal".
    name->setSelection(0, 5);
    QTest::keyClick(name, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(ClipboardText(), QStringLiteral("Royal"));
    QCOMPARE(StatusText(open), QStringLiteral("<none>"));
  }

  // The color column is the new colour expected afterwards, as red, green and blue. The last three
  // rows hold no colour, so they expect the starting 0,128,255 together with a status that says
  // why.
  void pasteKeyReadsTheClipboardAsTheNewColour_data() {
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("color");
    QTest::addColumn<QString>("status");
    QTest::newRow("hex") << "#ff8000"
                         << "255,128,0"
                         << "Pasted #ff8000";
    // Spaces around the text, the closing semicolon and the line break are tolerated. The alpha of
    // 0.5 is dropped rather than blended, so the channels stay 255, 128 and 0 and the status
    // mentions it.
    QTest::newRow("rgba with alpha and semicolon") << " rgba(255, 128, 0, 0.5);\n"
                                                   << "255,128,0"
                                                   << "Pasted #ff8000 (alpha ignored)";
    // At full saturation and 25% lightness the green channel is 2 * 0.25 = 0.5 of 255, which is
    // 127.5 and rounds to 128, or 80 in hex.
    QTest::newRow("hsl") << "hsl(120 100% 25%)"
                         << "0,128,0"
                         << "Pasted #008000";
    QTest::newRow("named colour") << "RebeccaPurple"
                                  << "102,51,153"
                                  << "Pasted #663399";
    QTest::newRow("not a colour") << "not a colour"
                                  << "0,128,255"
                                  << "Not a color: \"not a colour\"";
    QTest::newRow("markup is shown as text") << "<b>bold</b>"
                                             << "0,128,255"
                                             << "Not a color: \"<b>bold</b>\"";
    QTest::newRow("empty clipboard") << ""
                                     << "0,128,255"
                                     << "The clipboard holds no text.";
  }
  void pasteKeyReadsTheClipboardAsTheNewColour() {
    QFETCH(QString, clipboard);
    QFETCH(QString, color);
    QFETCH(QString, status);
    OpenDialog open(3);
    QVERIFY(open.Show());
    // Replaces the text set by init(); the dialog is already open, so it has to read the clipboard
    // when the key arrives.
    QGuiApplication::clipboard()->setText(clipboard);
    auto* exitButton = open.Control<QPushButton>("exitButton");
    exitButton->setFocus();
    QTest::keyClick(exitButton, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(ColorText(open.dialog->NewColor()), color);
    // Splits "255,128,0" into 255, 128 and 0, so that each edit is compared with its own channel.
    const QStringList channels = color.split(QLatin1Char(','));
    QCOMPARE(open.Control<QLineEdit>("redEdit")->text(), channels[0]);
    QCOMPARE(open.Control<QLineEdit>("greenEdit")->text(), channels[1]);
    QCOMPARE(open.Control<QLineEdit>("blueEdit")->text(), channels[2]);
    QCOMPARE(StatusText(open), status);
    // A label that detects its format would render the pasted <b>bold</b> as bold text and lose
    // the tags, so the tip must be set to plain text.
    QCOMPARE(StatusTip(open)->textFormat(), Qt::PlainText);
    // The current-colour box shows the colour; nothing else changes.
    QCOMPARE(PixelText(open.Grab(), 300, 210), color);
    QCOMPARE(open.Control<QLineEdit>("nameEdit")->text(), QStringLiteral("Royal Blue"));
    QVERIFY(!open.dialog->TableModel().IsModified());
    QVERIFY(open.user.messages.empty());
  }

  // The text column is the field's whole content after the key. The marker <unchanged> stands for
  // whatever the field held before, for the row in which nothing may be pasted.
  void pasteKeyInATextFieldIsTheFields_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::newRow("name edit pastes the text")
        << "nameEdit" << int(Qt::Key_V) << int(Qt::ControlModifier) << "Royal Blue#ff8000";
    // The red edit starts at "0" and takes the pasted characters as they are, although they are no
    // number; the new colour must still stay at its starting value.
    QTest::newRow("Shift+Insert in the red edit pastes the text")
        << "redEdit" << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "0#ff8000";
    // A read-only field cannot take the text, but the key must not fall through to the dialog
    // either: the checks on the new colour and the status would catch that.
    QTest::newRow("read-only sampled edit takes nothing")
        << "sampledGreenEdit" << int(Qt::Key_V) << int(Qt::ControlModifier) << "<unchanged>";
  }
  void pasteKeyInATextFieldIsTheFields() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    OpenDialog open(3);
    QVERIFY(open.Show());
    QGuiApplication::clipboard()->setText(QStringLiteral("#ff8000"));
    auto* field = open.Control<QLineEdit>(focus.toLatin1().constData());
    const QString before = field->text();
    field->setFocus();
    // Puts the cursor at the end with nothing selected, so the paste is appended: "Royal Blue"
    // becomes "Royal Blue#ff8000".
    field->end(false);
    QTest::keyClick(field, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(field->text(), text == "<unchanged>" ? before : text);
    QCOMPARE(ColorText(open.dialog->NewColor()), ColorText(kStartColor));
    QCOMPARE(StatusText(open), QStringLiteral("<none>"));
  }

  // The choice is the index of the action in the menu, so these rows also fix the order hex, rgb,
  // hsl, oklch.
  void contextMenuCopiesAListedColour_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("copied");
    // Entry 1 of the test table: red 1, green 100, blue 200.
    QTest::newRow("hex") << 0 << "#0164c8";
    QTest::newRow("rgb") << 1 << "rgb(1, 100, 200)";
    // The expected text comes from the editor's own CopyText, so this row checks that the menu
    // passes it on; the other rows spell their text out.
    QTest::newRow("hsl") << 2 << Text(CopyText(CopyFormat::Hsl, TableColor(1)));
    QTest::newRow("oklch") << 3 << "oklch(51.5% 0.1742 255.85)";
  }
  void contextMenuCopiesAListedColour() {
    QFETCH(int, choice);
    QFETCH(QString, copied);
    OpenDialog open(30);
    QVERIFY(open.Show());
    // Rows start at y 60 and are 25 high: (95 - 60) / 25 is 1.4, so the point lies in row 1, which
    // shows entry 1 while the list is not scrolled.
    const QStringList captions = ContextMenuAt(
        open, QPoint(100, 95), [choice](QMenu* menu) { menu->actions().at(choice)->trigger(); });
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    QCOMPARE(captions, (QStringList{"Copy #0164c8", "Copy rgb(1, 100, 200)",
                                    Text(CopyMenuCaption(CopyFormat::Hsl, TableColor(1))),
                                    "Copy oklch(51.5% 0.1742 255.85)"}));
    QCOMPARE(ClipboardText(), copied);
    QCOMPARE(StatusText(open), "Copied " + copied);
    // A right-click selects nothing.
    QCOMPARE(open.dialog->TableModel().selectedIndex, -1);
  }

  void contextMenuFollowsTheScrollPosition() {
    OpenDialog open(30);
    QVERIFY(open.Show());
    // With the list scrolled by 10, the same point in row 1 shows entry 10 + 1 = 11.
    open.Control<QWidget>("listScrollBar")->setProperty("value", 10);
    const QStringList captions =
        ContextMenuAt(open, QPoint(100, 95), [](QMenu* menu) { menu->actions().at(0)->trigger(); });
    QCOMPARE(captions.value(0), Text(CopyMenuCaption(CopyFormat::Hex, TableColor(11))));
    QCOMPARE(ClipboardText(), Text(CopyText(CopyFormat::Hex, TableColor(11))));
  }

  void contextMenuCopiesTheCurrentColour() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    const QStringList captions = ContextMenuAt(
        open, QPoint(300, 210), [](QMenu* menu) { menu->actions().at(2)->trigger(); });
    // The hue of 0,128,255 is 60 * (4 - 128 / 255) = 209.88, which the caption rounds to 210.
    QCOMPARE(captions, (QStringList{"Copy #0080ff", "Copy rgb(0, 128, 255)",
                                    "Copy hsl(210, 100%, 50%)", "Copy oklch(61.52% 0.21 256)"}));
    QCOMPARE(ClipboardText(), QStringLiteral("hsl(210, 100%, 50%)"));
  }

  // Points just outside the places that offer a menu. The list has three entries, so y 60 + 3 * 25
  // + 5 = 140 falls in row 3, where there is no entry.
  void noContextMenuElsewhere_data() {
    QTest::addColumn<QPoint>("at");
    QTest::newRow("list header") << QPoint(100, 45);
    QTest::newRow("first row's top edge") << QPoint(100, 60);
    QTest::newRow("below the last entry") << QPoint(100, 60 + 3 * 25 + 5);
    QTest::newRow("related colour box") << QPoint(380, 200);
    QTest::newRow("dialog background") << QPoint(400, 440);
  }
  void noContextMenuElsewhere() {
    QFETCH(QPoint, at);
    OpenDialog open(3);
    QVERIFY(open.Show());
    QCOMPARE(ContextMenuAt(open, at), QStringList{});
    QCOMPARE(ClipboardText(), QStringLiteral("before"));
  }

  void statusTipStandsBelowTheNameEditAndGoes() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    QTest::keyClick(open.Control<QPushButton>("exitButton"), Qt::Key_C, Qt::ControlModifier);
    QLabel* tip = StatusTip(open);
    QVERIFY(tip && tip->isVisible());
    // A window of its own: the dialog's controls keep their places.
    QVERIFY(tip->isWindow());
    const QWidget* name = open.Control<QWidget>("nameEdit");
    // The tip is a window, so its position is in screen coordinates and the edit's corner has to
    // be mapped. QRect's bottom is the last row inside the edit, so adding 3 leaves two free pixel
    // rows between them.
    QCOMPARE(tip->pos(), open.dialog->mapToGlobal(name->geometry().bottomLeft() + QPoint(0, 3)));
    auto* timer = open.dialog->findChild<QTimer*>(QStringLiteral("statusTimer"));
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), kStatusShownMilliseconds);
    // Restarts the same timer at once instead of waiting the full time. This overwrites the
    // interval, so the interval is checked first.
    timer->start(0);
    QTRY_VERIFY(!tip->isVisible());
  }
};

}  // namespace
}  // namespace velmora

LUMEN_QTEST_MAIN(velmora::ClipboardTest)
#include "clipboard_test.moc"
