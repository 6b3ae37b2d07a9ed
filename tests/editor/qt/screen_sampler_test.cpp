// The screen sampler: the magnified view and its frames, the fields, the timer and Enter.
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <vector>

#include "editor/qt/qt_color.h"
#include "editor/qt/x11_screen_source.h"
#include "support/qt_test_main.h"
#include "support/velmora/window_under_test.h"

namespace velmora {
namespace {

using lumen_test::ColorText;
using lumen_test::FieldsOf;
using lumen_test::kScreenHeight;
using lumen_test::kScreenWidth;
using lumen_test::OpenDialog;
using lumen_test::PixelText;
using lumen_test::SampledFields;
using lumen_test::ScreenColor;

// Counts the paints of a widget that reach the sampler's view.
class ViewPaints : public QObject {
 public:
  explicit ViewPaints(QWidget* widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint &&
        static_cast<QPaintEvent*>(event)->region().intersects(QRect(280, 352, 80, 80))) {
      ++count;
    }
    return false;
  }
  int count = 0;
};

class ScreenSamplerTest : public QObject {
  Q_OBJECT

 private slots:
  void magnifiedViewAroundTheCursor_data() {
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("squareOrigin");
    QTest::newRow("middle: the cursor's pixel sits in the marker")
        << QPoint(100, 100) << QPoint(90, 90);
    QTest::newRow("top-left corner") << QPoint(0, 0) << QPoint(0, 0);
    QTest::newRow("bottom-right pixel") << QPoint(kScreenWidth - 1, kScreenHeight - 1)
                                        << QPoint(kScreenWidth - 21, kScreenHeight - 21);
  }
  void magnifiedViewAroundTheCursor() {
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, squareOrigin);
    OpenDialog open(3);
    open.screen.cursor = cursor;
    QVERIFY(open.Show());
    const QImage image = open.Grab();
    // Every screen pixel of the square is a 4 x 4 block of the view at (280,352); the marker
    // covers some block edges, so each block is read at its centre.
    for (int row = 0; row < 20; ++row) {
      for (int column = 0; column < 20; ++column) {
        const int x = 280 + 4 * column + 2;
        const int y = 352 + 4 * row + 2;
        if (x >= 319 && x <= 325 && y >= 391 && y <= 397) {
          continue;  // under the marker's lines
        }
        QCOMPARE(PixelText(image, x, y),
                 ColorText(ScreenColor(squareOrigin.x() + column, squareOrigin.y() + row)));
      }
    }
    QCOMPARE(PixelText(image, 322, 394),
             ColorText(ScreenColor(squareOrigin.x() + 10, squareOrigin.y() + 10)));
    QCOMPARE(PixelText(image, 410, 392), ColorText(ScreenColor(cursor.x(), cursor.y())));
    QCOMPARE(PixelText(image, 370, 352), ColorText(ScreenColor(cursor.x(), cursor.y())));
    QCOMPARE(PixelText(image, 449, 431), ColorText(ScreenColor(cursor.x(), cursor.y())));
    QCOMPARE(SampledFields(*open.dialog), FieldsOf(ScreenColor(cursor.x(), cursor.y())));
    QCOMPARE(ColorText(open.dialog->SampledColor()),
             ColorText(ScreenColor(cursor.x(), cursor.y())));
  }

  // The sampler runs twenty times a second: a pass reads the screen once, and a second time
  // only where the cursor's pixel lies outside the square.
  void aPassReadsTheScreenOnceWhereItCan_data() {
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<int>("reads");
    QTest::newRow("middle: the cursor's pixel is in the square") << QPoint(100, 100) << 1;
    QTest::newRow("top-left corner") << QPoint(0, 0) << 1;
    QTest::newRow("bottom-right pixel: outside the square")
        << QPoint(kScreenWidth - 1, kScreenHeight - 1) << 2;
  }
  void aPassReadsTheScreenOnceWhereItCan() {
    QFETCH(QPoint, cursor);
    QFETCH(int, reads);
    OpenDialog open(3);
    open.screen.cursor = cursor;
    QVERIFY(open.Show());
    open.Control<QCheckBox>("samplerCheck")->setChecked(false);
    QTest::qWait(100);
    const int before = open.screen.reads;
    open.dialog->repaint(QRect(280, 352, 80, 80));
    QCOMPARE(open.screen.reads - before, reads);
    QCOMPARE(SampledFields(*open.dialog), FieldsOf(ScreenColor(cursor.x(), cursor.y())));
  }

  void markerAndFramesAreTwoPixelsBlack() {
    OpenDialog open(3);
    open.screen.cursor = QPoint(100, 100);
    QVERIFY(open.Show());
    const QImage image = open.Grab();
    const QString black = QStringLiteral("0,0,0");
    const std::vector<QPoint> blackPixels{
        {319, 394}, {320, 394}, {324, 394}, {325, 394},   // marker, left and right sides
        {322, 391}, {322, 392}, {322, 396}, {322, 397},   // marker, top and bottom
        {278, 400}, {279, 400}, {360, 400}, {361, 400},   // view frame, sides
        {300, 350}, {300, 351}, {300, 432}, {300, 433},   // view frame, top and bottom
        {368, 400}, {369, 400}, {450, 400}, {451, 400},   // swatch frame, sides
        {400, 350}, {400, 351}, {400, 432}, {400, 433}};  // swatch frame, top and bottom
    for (QPoint at : blackPixels) {
      QVERIFY2(PixelText(image, at.x(), at.y()) == black,
               qPrintable(QStringLiteral("(%1,%2)").arg(at.x()).arg(at.y())));
    }
    // Inside the marker and just outside the frames, the picture shows through.
    QCOMPARE(PixelText(image, 321, 393), ColorText(ScreenColor(100, 100)));
    QCOMPARE(PixelText(image, 280, 352), ColorText(ScreenColor(90, 90)));
    QCOMPARE(PixelText(image, 359, 431), ColorText(ScreenColor(109, 109)));
    QVERIFY(PixelText(image, 277, 400) != black);
    QVERIFY(PixelText(image, 362, 400) != black);
    QVERIFY(PixelText(image, 452, 400) != black);
  }

  void timerSamplesWhileTheBoxIsChecked() {
    OpenDialog open(3);
    open.screen.cursor = QPoint(50, 50);
    QVERIFY(open.Show());
    QTRY_COMPARE(SampledFields(*open.dialog), FieldsOf(ScreenColor(50, 50)));
    open.screen.cursor = QPoint(60, 70);
    QTRY_COMPARE(SampledFields(*open.dialog), FieldsOf(ScreenColor(60, 70)));

    open.Control<QCheckBox>("samplerCheck")->setChecked(false);
    QTest::qWait(100);
    const int reads = open.screen.reads;
    open.screen.cursor = QPoint(80, 90);
    QTest::qWait(300);
    QCOMPARE(SampledFields(*open.dialog), FieldsOf(ScreenColor(60, 70)));
    QCOMPARE(open.screen.reads, reads);

    // Any repaint is a sampler pass, also with the box unchecked.
    open.dialog->update(QRect(261, 180, 339, 82));
    QTRY_COMPARE(SampledFields(*open.dialog), FieldsOf(ScreenColor(80, 90)));
  }

  void aStillScreenIsReadAtEachTickButNotPaintedAgain() {
    OpenDialog open(3);
    open.screen.cursor = QPoint(50, 50);
    QVERIFY(open.Show());
    QTRY_COMPARE(SampledFields(*open.dialog), FieldsOf(ScreenColor(50, 50)));
    ViewPaints paints(open.dialog.get());
    const int reads = open.screen.reads;
    QTRY_VERIFY(open.screen.reads >= reads + 3);
    QCOMPARE(paints.count, 0);
    // A picture that changes, or a pointer that moves, is painted at the next tick.
    open.screen.changing = true;
    QTRY_VERIFY(paints.count >= 2);
    open.screen.changing = false;
    open.screen.cursor = QPoint(60, 70);
    QTRY_COMPARE(SampledFields(*open.dialog), FieldsOf(ScreenColor(60, 70)));
  }

  void enterWithSamplingOffTakesTheLastPass() {
    OpenDialog open(3);
    open.screen.cursor = QPoint(33, 44);
    QVERIFY(open.Show());
    QTRY_COMPARE(SampledFields(*open.dialog), FieldsOf(ScreenColor(33, 44)));
    open.Control<QCheckBox>("samplerCheck")->setChecked(false);
    QTest::qWait(100);
    open.screen.cursor = QPoint(55, 66);
    QTest::keyClick(open.Control<QPushButton>("exitButton"), Qt::Key_Return);
    QCOMPARE(ColorText(open.dialog->NewColor()), ColorText(ScreenColor(33, 44)));
    // Each repeat of a held key takes the colour again.
    open.dialog->update();
    QTRY_COMPARE(SampledFields(*open.dialog), FieldsOf(ScreenColor(55, 66)));
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(open.Control<QPushButton>("exitButton"), &repeat);
    QCOMPARE(ColorText(open.dialog->NewColor()), ColorText(ScreenColor(55, 66)));
    QVERIFY(open.dialog->isVisible());
  }

  void unreadableScreenShowsNoColour() {
    OpenDialog open(3);
    open.screen.readable = false;
    QVERIFY(open.Show());
    const QImage image = open.Grab();
    QCOMPARE(PixelText(image, 281, 353), QStringLiteral("128,128,128"));
    QCOMPARE(PixelText(image, 371, 353), QStringLiteral("128,128,128"));
    QCOMPARE(SampledFields(*open.dialog), (QStringList{"", "", ""}));
    QTest::keyClick(open.Control<QPushButton>("exitButton"), Qt::Key_Return);
    open.Click(QPoint(300, 80));
    QCOMPARE(ColorText(open.dialog->NewColor()), QStringLiteral("0,128,255"));
    QCOMPARE(open.Control<QLineEdit>("redEdit")->text(), QStringLiteral("0"));

    open.screen.readable = true;
    open.screen.cursor = QPoint(7, 8);
    QTRY_COMPARE(SampledFields(*open.dialog), FieldsOf(ScreenColor(7, 8)));
  }

  void samplingSettlesWhenNothingAsksForIt() {
    OpenDialog open(3);
    open.screen.changing = true;
    QVERIFY(open.Show());
    open.Control<QCheckBox>("samplerCheck")->setChecked(false);
    QTest::qWait(200);
    const int reads = open.screen.reads;
    QTest::qWait(300);
    // Writing the fields must not start another pass, or a changing screen never rests.
    QCOMPARE(open.screen.reads, reads);
  }

  void realScreenGivesPixelsOrNothing() {
    // On the offscreen platform, with or without an X display behind it.
    X11ScreenSource screen;
    const std::optional<DesktopLayout> layout = screen.ReadLayout();
    QVERIFY(!layout || !layout->screens.empty());
    std::vector<ColorValue> pixels(20 * 20);
    QCOMPARE(screen.ReadPixels(PixelRect{3, 4, 23, 24}, pixels), layout.has_value());
  }
};

}  // namespace
}  // namespace velmora

LUMEN_QTEST_MAIN(velmora::ScreenSamplerTest)
#include "screen_sampler_test.moc"
