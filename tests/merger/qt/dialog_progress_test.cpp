/*
 * Checks the merger's progress window as a user would meet it: control positions, window flags,
 * log list, progress bar and OK button. Each test builds its own CDialogProgress, drives it
 * through its calls or simulated input and reads the result back, so no state passes from one test
 * to the next. Tests that depend on scrolling, painting or input first show the window and wait
 * until it is exposed or active. A slot with a _data twin runs once per row of that twin's table.
 */
#include <QElapsedTimer>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>
#include <QtTest>
#include <string>

#include "merger/qt/dialog_progress.h"
#include "support/qt_test_main.h"
#include "support/quorlin/list_entries.h"

namespace quorlin {
namespace {

QStringList Lines(const CDialogProgress& progress) {
  return lumen_test::Entries(progress.LogList());
}

class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  // Returning false lets the event go on to the widget, which still paints itself; true would
  // swallow it.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
    }
    return false;
  }
};

class DialogProgressTest : public QObject {
  Q_OBJECT

 private slots:
  void layoutFollowsTheTemplate_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // Template 103 at 1.5 px per horizontal and 1.625 px per vertical unit, each value rounded.
    QTest::newRow("progress bar") << "progressBar" << QRect(24, 26, 438, 23);
    // For example, 38 vertical units give 61.75, so y is 62, and 65 units give 105.625, so the
    // height is 106.
    QTest::newRow("log list") << "logList" << QRect(24, 62, 438, 106);
    // Here 137 horizontal units give 205.5, which must round up to 206.
    QTest::newRow("OK") << "okButton" << QRect(206, 182, 75, 23);
  }

  void layoutFollowsTheTemplate() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    CDialogProgress progress;
    // Controls are found by object name, so renaming one in the dialog makes this null and stops
    // the test at the next check.
    auto* control = progress.findChild<QWidget*>(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), geometry);
  }

  void windowIsATopLevelWindowOfItsOwnWithoutACloseBox() {
    CDialogProgress progress;
    // Neither a child nor transient for another window, either of which would cost it its own
    // taskbar entry.
    QVERIFY(progress.parentWidget() == nullptr);
    QCOMPARE(progress.windowType(), Qt::Window);
    QVERIFY(!progress.isModal());
    QVERIFY(!progress.isVisible());
    QCOMPARE(progress.windowTitle(), QStringLiteral("Progress"));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(progress.minimumSize(), QSize(485, 216));
    QCOMPARE(progress.maximumSize(), QSize(485, 216));
    const Qt::WindowFlags flags = progress.windowFlags();
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowSystemMenuHint));
    QVERIFY(!(flags & Qt::WindowStaysOnTopHint));
    QCOMPARE(progress.OkButton()->text(), QStringLiteral("OK"));
    QVERIFY(progress.OkButton()->isDefault());
    QCOMPARE(progress.ProgressBar()->minimum(), 0);
    QCOMPARE(progress.ProgressBar()->maximum(), 100);
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    // windowHandle() is null until the native window exists, so this check has to follow show().
    QVERIFY(progress.windowHandle()->transientParent() == nullptr);
  }

  void linesKeepTheirOrderAndEmptyLinesAreBlank() {
    CDialogProgress progress;
    // The lines are unsorted and mix upper and lower case, so a list that sorts would fail; the
    // padded one shows that blanks survive at both ends.
    for (const char* line : {"zeta", "", "alpha", "  -> Complete. ", "Beta"}) {
      progress.AppendLogLine(line);
    }
    QCOMPARE(Lines(progress), QStringList({"zeta", "", "alpha", "  -> Complete. ", "Beta"}));
    progress.ClearLog();
    QVERIFY(Lines(progress).isEmpty());
  }

  void eachAppendScrollsTheLastLineIntoView() {
    CDialogProgress progress;
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    QListWidget* list = progress.LogList();
    for (int i = 1; i <= 200; ++i) {
      progress.AppendLogLine("line " + std::to_string(i));
      if (i == 3 || i == 50 || i == 200) {
        QScrollBar* bar = list->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
        // Rows count from 0, so the line appended as number 200 is row 199.
        const QRect last = list->visualItemRect(list->item(i - 1));
        QVERIFY(list->viewport()->rect().contains(last));
      }
    }
    // Proves that the rows did overflow, so that value and maximum were not equal just because
    // both stayed 0.
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
  }

  void longLinesCanBeScrolledToTheirEnd() {
    CDialogProgress progress;
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    QListWidget* list = progress.LogList();
    QScrollBar* bar = list->horizontalScrollBar();
    progress.AppendLogLine("short");
    QCOMPARE(bar->maximum(), 0);
    const std::string path = "  Reading /" + std::string(150, 'x') + "/end.css";
    progress.AppendLogLine(path);
    // A short line after the long one must not shrink the range, which has to follow the widest
    // row and not the latest.
    progress.AppendLogLine("short again");
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum());
    const int textWidth = list->fontMetrics().horizontalAdvance(QString::fromStdString(path));
    const QRect longLine = list->visualItemRect(list->item(1));
    // Scrolled fully right, the row's left edge is negative; adding the text's width gives the
    // place where its last character ends.
    QVERIFY(longLine.left() + textWidth <= list->viewport()->width());
    // A new run starts narrow again.
    progress.ClearLog();
    progress.AppendLogLine("short");
    QCOMPARE(bar->maximum(), 0);
  }

  void refreshLogPaintsAtOnce() {
    CDialogProgress progress;
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    PaintCounter counter;
    // The list draws its rows on the viewport, a child widget, so the filter goes there.
    progress.LogList()->viewport()->installEventFilter(&counter);
    progress.AppendLogLine("** Reading CSS files to Merge.");
    progress.RefreshLog();
    // The test itself runs no event loop after the append, so RefreshLog must get the painting
    // done before it returns.
    QVERIFY(counter.paints > 0);
  }

  void okAndEscapeHideTheWindowAndKeepItsContents_data() {
    QTest::addColumn<bool>("escape");
    QTest::newRow("OK") << false;
    QTest::newRow("Escape") << true;
  }

  void okAndEscapeHideTheWindowAndKeepItsContents() {
    QFETCH(bool, escape);
    CDialogProgress progress;
    progress.show();
    QVERIFY(QTest::qWaitForWindowActive(&progress));
    progress.AppendLogLine("first");
    progress.AppendLogLine("second");
    progress.SetProgressPosition(70);
    if (escape) {
      QTest::keyClick(&progress, Qt::Key_Escape);
    } else {
      QTest::mouseClick(progress.OkButton(), Qt::LeftButton);
    }
    QVERIFY(!progress.isVisible());
    progress.show();
    // Reading after a second show() also catches a window that resets itself when shown.
    QCOMPARE(Lines(progress), QStringList({"first", "second"}));
    QCOMPARE(progress.ProgressBar()->value(), 70);
  }

  void disabledOkDoesNotHide() {
    CDialogProgress progress;
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    progress.EnableOk(false);
    QTest::mouseClick(progress.OkButton(), Qt::LeftButton);
    QVERIFY(progress.isVisible());
    progress.EnableOk(true);
    // The same click with only the enabled state changed shows that the first one failed to hide
    // the window because of that state.
    QTest::mouseClick(progress.OkButton(), Qt::LeftButton);
    QVERIFY(!progress.isVisible());
  }

  void pauseSleepsTheThread() {
    CDialogProgress progress;
    QElapsedTimer clock;
    clock.start();
    progress.Pause(100);
    // Only the lower bound is checked, as a sleep may last longer on a busy machine.
    QVERIFY(clock.elapsed() >= 100);
  }
};

}  // namespace
}  // namespace quorlin

LUMEN_QTEST_MAIN(quorlin::DialogProgressTest)
#include "dialog_progress_test.moc"
