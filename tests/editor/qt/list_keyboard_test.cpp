// The colour list from the keyboard and for screen readers: its focus (a press, the Tab key and
// the frame it paints), its keys as rows shared with the state's tests, and the list with its
// items as Qt's accessibility gives them to a screen reader, with the events that tell it of
// changes.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "editor/color_list_rules.h"
#include "editor/dialog_template.h"
#include "editor/qt/qt_color.h"
#include "support/qt_test_main.h"
#include "support/velmora/accessible_events.h"
#include "support/velmora/list_key_rows.h"
#include "support/velmora/window_under_test.h"

namespace velmora {
namespace {

using lumen_test::OpenDialog;

QPoint RowPoint(int row) {
  return QPoint(120, RowTop(row) + 10);
}

// The key press that a ListKey stands for.
std::pair<Qt::Key, Qt::KeyboardModifiers> KeyFor(ListKey key) {
  switch (key) {
    case ListKey::Up:
      return {Qt::Key_Up, Qt::NoModifier};
    case ListKey::Down:
      return {Qt::Key_Down, Qt::NoModifier};
    case ListKey::Home:
      return {Qt::Key_Home, Qt::NoModifier};
    case ListKey::End:
      return {Qt::Key_End, Qt::NoModifier};
    case ListKey::PageUp:
      return {Qt::Key_PageUp, Qt::NoModifier};
    case ListKey::PageDown:
      return {Qt::Key_PageDown, Qt::NoModifier};
    case ListKey::MoveUp:
      return {Qt::Key_Up, Qt::AltModifier};
    case ListKey::MoveDown:
      return {Qt::Key_Down, Qt::AltModifier};
    case ListKey::Remove:
      return {Qt::Key_Delete, Qt::NoModifier};
  }
  return {Qt::Key_unknown, Qt::NoModifier};
}

// Shows the dialog active, so that its controls take the focus.
bool ShowActive(OpenDialog& open) {
  if (!open.Show()) {
    return false;
  }
  open.dialog->activateWindow();
  return QTest::qWaitForWindowActive(open.dialog.get());
}

QWidget* FocusList(OpenDialog& open) {
  auto* list = open.Control<QWidget>("colorList");
  if (list != nullptr) {
    list->setFocus(Qt::TabFocusReason);
  }
  return list;
}

class ListKeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void keysOnTheFocusedList_data() {
    QTest::addColumn<int>("row");
    const auto& rows = lumen_test::ListKeyRows();
    for (std::size_t k = 0; k < rows.size(); ++k) {
      QTest::newRow(rows[k].name) << static_cast<int>(k);
    }
  }
  void keysOnTheFocusedList() {
    QFETCH(int, row);
    const lumen_test::ListKeyRow& keys = lumen_test::ListKeyRows()[static_cast<std::size_t>(row)];
    OpenDialog open(40);
    QVERIFY(ShowActive(open));
    QWidget* list = FocusList(open);
    QVERIFY(list && list->hasFocus());
    for (const ListKey key : keys.keys) {
      const auto [code, modifiers] = KeyFor(key);
      QTest::keyClick(QApplication::focusWidget(), code, modifiers);
    }
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(open.dialog->TableModel().selectedIndex, keys.selected);
    // The scroll bar follows.
    QCOMPARE(open.Control<QScrollBar>("listScrollBar")->value(), keys.position);
    const ColorTable& table = open.dialog->TableModel().currentColors;
    for (std::size_t i = 0; i < keys.firstNames.size(); ++i) {
      QCOMPARE(QString::fromStdString(table[i].name), QString::fromStdString(keys.firstNames[i]));
    }
  }

  // Other modifiers make no list key; the keypad's arrows are the arrows. After Down, which
  // selects the first entry: the key, then the selected index and the first entry.
  void modifiersDecideWhetherAKeyActs_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("first");
    QTest::newRow("KeypadDownMoves") << int(Qt::Key_Down) << int(Qt::KeypadModifier) << 1 << "c0";
    QTest::newRow("AltDownMovesTheEntry") << int(Qt::Key_Down) << int(Qt::AltModifier) << 1 << "c1";
    QTest::newRow("CtrlDownIsNoListKey")
        << int(Qt::Key_Down) << int(Qt::ControlModifier) << 0 << "c0";
    QTest::newRow("AltShiftDownIsNoListKey")
        << int(Qt::Key_Down) << int(Qt::AltModifier | Qt::ShiftModifier) << 0 << "c0";
    QTest::newRow("AltEndIsNoListKey") << int(Qt::Key_End) << int(Qt::AltModifier) << 0 << "c0";
    QTest::newRow("ShiftDeleteIsNoListKey")
        << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << 0 << "c0";
  }
  void modifiersDecideWhetherAKeyActs() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, selected);
    QFETCH(QString, first);
    OpenDialog open(40);
    QVERIFY(ShowActive(open));
    QWidget* list = FocusList(open);
    QVERIFY(list && list->hasFocus());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(open.dialog->TableModel().selectedIndex, selected);
    QCOMPARE(open.dialog->TableModel().currentColors.size(), std::size_t{40});
    QCOMPARE(QString::fromStdString(open.dialog->TableModel().currentColors[0].name), first);
  }

  void aPressAndTheTabKeyGiveTheListTheFocus() {
    OpenDialog open(20);
    QVERIFY(ShowActive(open));
    auto* list = open.Control<QWidget>("colorList");
    QVERIFY(list);
    QCOMPARE(list->geometry(), ToQRect(kListArea));
    open.Click(RowPoint(3));
    QCOMPARE(open.dialog->TableModel().selectedIndex, 3);
    QCOMPARE(QApplication::focusWidget(), list);
    // Last in the Tab order: after the sampler's check box, before the Exit button.
    auto* check = open.Control<QCheckBox>("samplerCheck");
    check->setFocus(Qt::TabFocusReason);
    QTest::keyClick(check, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), open.Control<QWidget>("exitButton"));
  }

  void theListPaintsOnlyAFocusFrame() {
    OpenDialog open(20);
    QVERIFY(ShowActive(open));
    // Around the rows without a selection, inside the selected row's highlight with one.
    const QRect rows(kListArea.left + 2, kListArea.top + 2, kListArea.Width() - 5,
                     kListArea.Height() - 5);
    const QRect highlight = ToQRect(RowHighlightRect(RowTop(2))).adjusted(1, 1, -2, -2);
    for (const QRect& frame : {rows, highlight}) {
      if (frame == highlight) {
        open.Click(RowPoint(2));
      }
      open.Control<QWidget>("exitButton")->setFocus();
      const QImage unfocused = open.Grab();
      QWidget* list = FocusList(open);
      QVERIFY(list && list->hasFocus());
      const QImage focused = open.Grab();
      int changed = 0;
      for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
          if (focused.pixel(x, y) == unfocused.pixel(x, y)) {
            continue;
          }
          ++changed;
          const bool onFrame = ((x == frame.left() || x == frame.right() + 1) && y >= frame.top() &&
                                y <= frame.bottom() + 1) ||
                               ((y == frame.top() || y == frame.bottom() + 1) &&
                                x >= frame.left() && x <= frame.right() + 1);
          QVERIFY2(onFrame, qPrintable(QStringLiteral("(%1,%2)").arg(x).arg(y)));
        }
      }
      // A dotted line marks a third of the outline's pixels; more than a quarter of them changed
      // shows all four sides.
      const int outline = 2 * (frame.width() + frame.height());
      QVERIFY2(changed * 4 > outline,
               qPrintable(QStringLiteral("%1 of %2").arg(changed).arg(outline)));
    }
  }

  void enterAndCopyKeepWorkOnTheList() {
    OpenDialog open(5);
    QVERIFY(ShowActive(open));
    QWidget* list = FocusList(open);
    QVERIFY(list);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(open.dialog->NewColor(), open.dialog->SampledColor());
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    const ColorValue color = open.dialog->NewColor();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString::asprintf("#%02x%02x%02x", RedOf(color), GreenOf(color), BlueOf(color)));
    // Enter took the colour; the list's selection did not move.
    QCOMPARE(open.dialog->TableModel().selectedIndex, -1);
  }

  void screenReadersSeeAListOfNamedEntries() {
    OpenDialog open(20);
    QVERIFY(ShowActive(open));
    QWidget* list = FocusList(open);
    QVERIFY(list);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::List);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Color List"));
    QCOMPARE(iface->childCount(), 20);
    QVERIFY(iface->state().focusable && iface->state().focused);
    QCOMPARE(iface->focusChild(), nullptr);

    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QAccessibleInterface* second = iface->child(1);
    QVERIFY(second);
    QCOMPARE(second->role(), QAccessible::ListItem);
    QCOMPARE(second->text(QAccessible::Name), QStringLiteral("c1, #0164c8"));
    QCOMPARE(iface->indexOfChild(second), 1);
    QCOMPARE(second->parent(), iface);
    QVERIFY(second->state().selectable && second->state().selected && second->state().focused);
    QCOMPARE(iface->focusChild(), second);
    QVERIFY(!iface->child(0)->state().selected);
    const QRect row = ToQRect(RowHighlightRect(RowTop(1)));
    QCOMPARE(second->rect(), QRect(open.dialog->mapToGlobal(row.topLeft()), row.size()));
    QCOMPARE(iface->childAt(second->rect().center().x(), second->rect().center().y()), second);
    QVERIFY(iface->child(18)->state().offscreen);
    QCOMPARE(iface->child(20), nullptr);

    // After Alt+Down and Delete the items say the new order.
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(iface->child(1)->text(QAccessible::Name), QStringLiteral("c2, #0264c8"));
    QCOMPARE(iface->child(2)->text(QAccessible::Name), QStringLiteral("c1, #0164c8"));
    QVERIFY(iface->child(2)->state().selected && !iface->child(1)->state().selected);
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(iface->childCount(), 19);
    QCOMPARE(iface->child(2)->text(QAccessible::Name), QStringLiteral("c3, #0364c8"));
  }

  void screenReadersAreToldWhatTheKeysChange() {
    OpenDialog open(20);
    QVERIFY(ShowActive(open));
    QWidget* list = FocusList(open);
    QVERIFY(list);
    QVERIFY(lumen_test::CaughtAccessibleEvents::Possible());
    lumen_test::CaughtAccessibleEvents caught;
    const QString c0 = QStringLiteral("c0, #0064c8");
    const QString c1 = QStringLiteral("c1, #0164c8");
    const QString c2 = QStringLiteral("c2, #0264c8");

    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(caught.Count(QAccessible::Selection, c0), 1);
    QCOMPARE(caught.Count(QAccessible::Focus, c0), 1);
    caught.Clear();
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(caught.Count(QAccessible::Selection, c0), 0);
    QCOMPARE(caught.Count(QAccessible::Focus, c0), 0);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(caught.Count(QAccessible::SelectionRemove, c0), 1);
    QCOMPARE(caught.Count(QAccessible::Selection, c1), 1);
    caught.Clear();

    // Alt+Down swaps entries 1 and 2: the item a reader knows is renamed, the selection follows
    // the entry to an item made for it.
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(caught.Count(QAccessible::NameChanged, c2), 1);
    QCOMPARE(caught.Count(QAccessible::NameChanged, c1), 0);
    QCOMPARE(caught.Count(QAccessible::SelectionRemove, c2), 1);
    QCOMPARE(caught.Count(QAccessible::Selection, c1), 1);
    QCOMPARE(caught.Count(QAccessible::Focus, c1), 1);

    // Deleting the last entry destroys its item; the new last is selected and focused.
    QTest::keyClick(list, Qt::Key_End);
    caught.Clear();
    QTest::keyClick(list, Qt::Key_Delete);
    QCOMPARE(caught.Count(QAccessible::ObjectDestroyed, QString()), 1);
    const QString last = QStringLiteral("c18, #1264c8");
    QCOMPARE(caught.Count(QAccessible::Selection, last), 1);

    // Coming back to the list tells the entry the keys will move.
    open.Control<QWidget>("exitButton")->setFocus(Qt::TabFocusReason);
    caught.Clear();
    list->setFocus(Qt::TabFocusReason);
    QCOMPARE(caught.Count(QAccessible::Focus, last), 1);

    // Add puts the new colour in the selected place: that item is renamed, and the entry it
    // pushed down gets a new item at the end.
    lumen_test::TypeInto(open.Control<QLineEdit>("redEdit"), QStringLiteral("1"));
    lumen_test::TypeInto(open.Control<QLineEdit>("greenEdit"), QStringLiteral("2"));
    lumen_test::TypeInto(open.Control<QLineEdit>("blueEdit"), QStringLiteral("3"));
    lumen_test::TypeInto(open.Control<QLineEdit>("nameEdit"), QStringLiteral("fresh"));
    caught.Clear();
    open.Control<QPushButton>("addButton")->click();
    QCOMPARE(QAccessible::queryAccessibleInterface(list)->childCount(), 20);
    QCOMPARE(caught.Count(QAccessible::NameChanged, QStringLiteral("fresh, #010203")), 1);
    QCOMPARE(caught.Count(QAccessible::ObjectCreated, last), 1);
  }
};

}  // namespace
}  // namespace velmora

LUMEN_QTEST_MAIN(velmora::ListKeyboardTest)
#include "list_keyboard_test.moc"
