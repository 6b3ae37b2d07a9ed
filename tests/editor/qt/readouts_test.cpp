// The readouts in the template's free room (contrast, nearest name), the name edit's menu entry
// that takes the nearest name, and the names that screen readers read for the painted colours,
// which change at most once per period.
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "colortable/color_contrast.h"
#include "colortable/nearest_color_name.h"
#include "editor/color_clipboard.h"
#include "editor/dialog_template.h"
#include "editor/qt/qt_color.h"
#include "editor/spoken_texts.h"
#include "support/qt_test_main.h"
#include "support/velmora/accessible_events.h"
#include "support/velmora/window_under_test.h"

namespace velmora {
namespace {

using lumen_test::OpenDialog;
using lumen_test::TableColor;
using lumen_test::TypeInto;

// Drives the dialog through its edits, a table click, a context menu and a paste, then compares
// the readout labels, their tips and their accessible names with fixed texts or with what the
// colour functions return. Each test opens its own dialog, so no state passes between them.
// TypeColor sets the new colour for most tests, while Utf8 and JoinedLines bring the library's
// std::string results into the form the widgets hold. The last test depends on order: it waits for
// the announce timer to rest before it starts counting name changes.
QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The channels are typed one after another, so the dialog can pass through mixed colours before it
// reaches the wanted one.
void TypeColor(const OpenDialog& open, int red, int green, int blue) {
  TypeInto(open.Control<QLineEdit>("redEdit"), QString::number(red));
  TypeInto(open.Control<QLineEdit>("greenEdit"), QString::number(green));
  TypeInto(open.Control<QLineEdit>("blueEdit"), QString::number(blue));
}

// The separator goes only between lines, so n lines hold n - 1 line breaks and an empty list gives
// an empty string.
QString JoinedLines(const std::vector<std::string>& lines) {
  QStringList joined;
  for (const std::string& line : lines) {
    joined << Utf8(line);
  }
  return joined.join(QLatin1Char('\n'));
}

class ReadoutsTest : public QObject {
  Q_OBJECT

 private slots:
  void readoutsFollowTheNewColourAndTheSelection() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    auto* contrast = open.Control<QLabel>("contrastReadout");
    auto* nearest = open.Control<QLabel>("nearestNameReadout");
    QVERIFY(contrast && nearest);
    QCOMPARE(contrast->geometry(), ToQRect(kContrastRow));
    QCOMPARE(nearest->geometry(), ToQRect(kNearestNameArea));

    // This grey has a relative luminance of about 0.181, which gives 1.05 / 0.231 = 4.54 against
    // white and 0.231 / 0.05 = 4.62 against black. Both lie just above the 4.5 that AA asks for.
    TypeColor(open, 118, 118, 118);
    QCOMPARE(contrast->text(), QStringLiteral("White 4.54:1 AA \u00B7 Black 4.62:1 AA \u00B7 "
                                              "Lc 71.6 / -30.1"));
    QCOMPARE(contrast->toolTip(),
             JoinedLines(ContrastLines(MakeColorValue(118, 118, 118), std::nullopt)));
    // With nothing selected there are two backgrounds, white and black, so the tip has two lines
    // and one line break.
    QCOMPARE(contrast->toolTip().count(QLatin1Char('\n')), 1);
    QCOMPARE(nearest->text(), Utf8(NearestColorNameText(MakeColorValue(118, 118, 118))));

    // A selected entry is the background measured against.
    open.Click(QPoint(120, 60 + 25 + 10));
    // The rest of the test needs entry 1 as the background, so a click that lands elsewhere fails
    // here first.
    QCOMPARE(open.dialog->TableModel().selectedIndex, 1);
    QVERIFY2(contrast->text().startsWith(QStringLiteral("On #0164c8: ")),
             qPrintable(contrast->text()));
    // One background leaves a single line in the tip.
    QVERIFY(!contrast->toolTip().contains(QLatin1Char('\n')));

    TypeColor(open, 65, 105, 225);
    QCOMPARE(nearest->text(), QStringLiteral("royalblue (exact)"));
    // The tip stays empty while the label can show the whole text; the next test covers a name
    // that is too long.
    QCOMPARE(nearest->toolTip(), QString());
    QCOMPARE(contrast->text(), Utf8(ContrastRowText(MakeColorValue(65, 105, 225), TableColor(1))));
  }

  void aLongNameIsElidedWithTheWholeNameInItsTip() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    TypeColor(open, 250, 250, 210);
    auto* nearest = open.Control<QLabel>("nearestNameReadout");
    const QString whole = QStringLiteral("lightgoldenrodyellow (exact)");
    // Guards the test itself: if the font made the whole name fit, nothing would be elided and the
    // checks below would mean nothing.
    QVERIFY(nearest->fontMetrics().horizontalAdvance(whole) > nearest->width());
    QVERIFY2(nearest->text().endsWith(QChar(0x2026)), qPrintable(nearest->text()));
    QVERIFY(nearest->fontMetrics().horizontalAdvance(nearest->text()) <= nearest->width());
    QCOMPARE(nearest->toolTip(), whole);
  }

  void nameMenuOffersTheNearestName() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    // Blue is 224, one less than royalblue's 225, so the name offered is the nearest one and not
    // an exact match.
    TypeColor(open, 65, 105, 224);
    auto* name = open.Control<QLineEdit>("nameEdit");
    QStringList captions;
    // Queued before the event is sent, because the menu holds up sendEvent until it closes; the
    // timer fires inside the menu's own event loop. If no popup is open by then, captions stays
    // empty and the check after sendEvent fails.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) {
        return;
      }
      for (const QAction* action : menu->actions()) {
        captions << action->text();
      }
      if (auto* take = menu->findChild<QAction*>(QStringLiteral("useNearestName"))) {
        take->trigger();
      }
      // Triggering an action from code does not close the menu, so it is closed here to let
      // sendEvent return.
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            name->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(name, &event);
    QVERIFY(!captions.isEmpty());
    QCOMPARE(captions.first(), QStringLiteral("Use the name royalblue"));
    // The edit's own entries follow.
    QVERIFY2(captions.size() > 3, qPrintable(captions.join(QLatin1Char('|'))));
    QCOMPARE(name->text(), QStringLiteral("royalblue"));
    // Undo works only if the name was put in as an edit: QLineEdit::setText would have cleared the
    // undo history.
    name->undo();
    QCOMPARE(name->text(), QStringLiteral("Royal Blue"));
  }

  void paintedColoursHaveNamesThatChangeAtMostOncePerPeriod() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    auto* current = open.Control<QLabel>("currentColorBox");
    auto* complement = open.Control<QLabel>("relatedColorBox1");
    auto* sampler = open.Control<QLabel>("samplerValue");
    QVERIFY(current && complement && sampler);
    // Invisible: nothing painted changes, and the mouse goes through.
    QVERIFY(current->isVisible() && current->text().isEmpty());
    QVERIFY(current->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(current->geometry(), ToQRect(CurrentColorBox()));

    auto* timer = open.dialog->findChild<QTimer*>(QStringLiteral("announceTimer"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), kAnnouncePeriodMs);
    // Let the start's announcements pass, so that the next change is told at once.
    QTRY_VERIFY(!timer->isActive());
    QVERIFY(lumen_test::CaughtAccessibleEvents::Possible());
    // Created after the timer has come to rest, so the counts below begin with the paste and leave
    // out the announcements made at the start.
    const lumen_test::CaughtAccessibleEvents caught;
    // One change: a paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("#4169e1"));
    // The key goes to a button, not to a text edit, which would take the clipboard as its own
    // text.
    QTest::keyClick(open.Control<QWidget>("exitButton"), Qt::Key_V, Qt::ControlModifier);
    // The first change is told at once; the others wait for the period to end.
    QCOMPARE(current->accessibleName(),
             QStringLiteral("Current color, #4169e1, royalblue (exact)"));
    QCOMPARE(caught.Count(QAccessible::NameChanged, current), 1);
    QVERIFY(timer->isActive());
    // All five edits have to fall within the running period; none of them may reach the accessible
    // name yet.
    for (int red = 1; red <= 5; ++red) {
      TypeInto(open.Control<QLineEdit>("redEdit"), QString::number(red));
    }
    QCOMPARE(current->accessibleName(),
             QStringLiteral("Current color, #4169e1, royalblue (exact)"));
    QCOMPARE(caught.Count(QAccessible::NameChanged, current), 1);
    // At the period's end, the last value only.
    QTRY_COMPARE(current->accessibleName(),
                 QStringLiteral("Current color, #0569e1, ") +
                     Utf8(NearestColorNameText(MakeColorValue(5, 105, 225))));
    // Two in all, one for the paste and one for the period's end: the five edits are told as one,
    // with red at its last value, 5.
    QCOMPARE(caught.Count(QAccessible::NameChanged, current), 2);
    // Each channel is taken from 255: (5, 105, 225) gives (250, 150, 30), which is #fa961e.
    QCOMPARE(complement->accessibleName(),
             QStringLiteral("Related color 1, #fa961e, ") +
                 Utf8(NearestColorNameText(MakeColorValue(250, 150, 30))));
    auto* contrast = open.Control<QLabel>("contrastReadout");
    QCOMPARE(contrast->accessibleName(), contrast->text());
    QCOMPARE(contrast->accessibleDescription(), contrast->toolTip());
    // Compared with the full text and not with the label's own, which may be elided.
    QCOMPARE(open.Control<QLabel>("nearestNameReadout")->accessibleName(),
             Utf8(NearestColorNameText(MakeColorValue(5, 105, 225))));
    // The sampler reads the fake screen under its cursor.
    const QString sampled = sampler->accessibleName();
    QVERIFY2(sampled.startsWith(QStringLiteral("Screen color, #")), qPrintable(sampled));
    // "Screen color, #" is 15 characters long, so the six hex digits start at index 15; mid(1)
    // drops the # from the copied text to match.
    QCOMPARE(sampled.mid(15, 6),
             QString::fromStdString(CopyText(CopyFormat::Hex, open.dialog->SampledColor())).mid(1));
  }
};

}  // namespace
}  // namespace velmora

// The Q_OBJECT class is defined in this source file, so its moc output is included below; without
// it the class would not link.
LUMEN_QTEST_MAIN(velmora::ReadoutsTest)
#include "readouts_test.moc"
