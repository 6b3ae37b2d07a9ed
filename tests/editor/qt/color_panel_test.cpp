// The new-colour panel: its boxes, the palette picture, the R/G/B edits and picking.
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include "editor/palette_image.h"
#include "editor/qt/qt_color.h"
#include "support/qt_test_main.h"
#include "support/velmora/window_under_test.h"

namespace velmora {
namespace {

using lumen_test::ColorText;
using lumen_test::OpenDialog;
using lumen_test::PixelText;
using lumen_test::ScreenColor;
using lumen_test::TypeInto;

// Centres of the current box and of the ten related boxes, in table order.
std::vector<QPoint> BoxCentres() {
  // The top-left corner plus 35 is the middle of a 70-pixel box, so the current box is sampled at
  // (307, 219).
  std::vector<QPoint> centres{{272 + 35, 184 + 35}};
  // A box every 35 pixels with a width of 30 leaves a 5-pixel gap. For k = 2 the left edge is 368
  // + 70 = 438 and the sampled x is 453.
  for (int k = 0; k < 4; ++k) {
    centres.emplace_back(368 + 35 * k + 15, 185 + 15);
  }
  // The lower row follows the upper one in the list, because callers compare by position: one
  // current box, four above, six below, eleven entries together.
  for (int k = 0; k < 6; ++k) {
    centres.emplace_back(368 + 35 * k + 15, 222 + 15);
  }
  return centres;
}

// One pixel per box is read, which proves a box's colour but not its size; edges need their own
// checks.
QStringList BoxColours(const QImage& image) {
  QStringList colours;
  for (QPoint centre : BoxCentres()) {
    colours << PixelText(image, centre.x(), centre.y());
  }
  return colours;
}

// Each test function opens its own dialog with a given number of table entries, so nothing carries
// over from one case to the next. The new colour starts at 0,128,255, and expected values are
// worked out from that. A slot ending in _data supplies the rows for the slot of the same name
// without the suffix.
class ColorPanelTest : public QObject {
  Q_OBJECT

 private slots:
  void boxesShowTheNewColourAndItsRelatives() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    QImage image = open.Grab();
    // From 0,128,255 the expected list holds the inverse (255 minus each channel), three
    // reorderings of the channels, then the colour shifted by +100, +50, +25, -25, -50 and -100.
    // Shifts are held within 0 to 255: +100 gives 100,228,255 and -100 gives 0,28,155.
    QCOMPARE(BoxColours(image), (QStringList{"0,128,255", "255,127,0", "128,0,255", "255,128,0",
                                             "128,255,0", "100,228,255", "50,178,255", "25,153,255",
                                             "0,103,230", "0,78,205", "0,28,155"}));
    // Box edges: the current box is 70 pixels wide, a related box 30.
    QCOMPARE(PixelText(image, 272, 184), QStringLiteral("0,128,255"));
    // 272 + 69 = 341 and 184 + 69 = 253 give the last pixel inside the box. The next check, one
    // pixel to the right, must already differ.
    QCOMPARE(PixelText(image, 341, 253), QStringLiteral("0,128,255"));
    QVERIFY(PixelText(image, 342, 253) != QStringLiteral("0,128,255"));
    // The same first, last and one-past test for a 30-pixel box: 368 to 397 is inside and 398 is
    // not.
    QCOMPARE(PixelText(image, 368, 185), QStringLiteral("255,127,0"));
    QCOMPARE(PixelText(image, 397, 214), QStringLiteral("255,127,0"));
    QVERIFY(PixelText(image, 398, 214) != QStringLiteral("255,127,0"));

    // Blue is still 255, so these two edits make white. That exercises the upper limit: the
    // lighter boxes stay white, while the darker ones drop to 230, 205 and 155.
    TypeInto(open.Control<QLineEdit>("redEdit"), "255");
    TypeInto(open.Control<QLineEdit>("greenEdit"), "255");
    open.Control<QPushButton>("exitButton")->setFocus();
    QCOMPARE(BoxColours(open.Grab()),
             (QStringList{"255,255,255", "0,0,0", "255,255,255", "255,255,255", "255,255,255",
                          "255,255,255", "255,255,255", "255,255,255", "230,230,230", "205,205,205",
                          "155,155,155"}));
  }

  void paletteShowsAtItsPlaceUntouched() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    // Comparing the whole 322 x 132 area pixel by pixel fails on a shift, on scaling and on
    // anything painted over the picture.
    QCOMPARE(open.Grab().copy(QRect(263, 29, 322, 132)), PaletteImage());
  }

  // Each row changes one channel of 0,128,255. The text shown and the resulting colour are
  // separate columns because they can differ, as with an empty text that counts as 0.
  void channelEdits_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("color");
    QTest::newRow("300 becomes 255") << "redEdit"
                                     << "300"
                                     << "255"
                                     << "255,128,255";
    // Blue is 255 beforehand, so the colour alone would not reveal the correction; the shown text
    // does, by reading 255 and not 256.
    QTest::newRow("256 becomes 255") << "blueEdit"
                                     << "256"
                                     << "255"
                                     << "0,128,255";
    QTest::newRow("a cleared edit stays empty and reads 0") << "greenEdit"
                                                            << ""
                                                            << ""
                                                            << "0,0,255";
    QTest::newRow("leading zeros stay") << "redEdit"
                                        << "007"
                                        << "007"
                                        << "7,128,255";
    QTest::newRow("letters are not taken") << "greenEdit"
                                           << "1x2-"
                                           << "12"
                                           << "0,12,255";
    // The number is larger than a 32-bit integer can hold, so the row would catch a conversion
    // that wraps around before the limit is applied.
    QTest::newRow("a long number becomes 255") << "blueEdit"
                                               << "99999999999"
                                               << "255"
                                               << "0,128,255";
  }
  void channelEdits() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, color);
    // An empty table makes the colour added at the end entry 0.
    OpenDialog open(0);
    QVERIFY(open.Show());
    auto* target = open.Control<QLineEdit>(edit.toLatin1().constData());
    TypeInto(target, typed);
    QCOMPARE(target->text(), shown);
    QCOMPARE(ColorText(open.dialog->NewColor()), color);
    // Point (300, 210) lies inside the current box, so the painted colour is checked as well as
    // the stored one.
    QCOMPARE(PixelText(open.Grab(), 300, 210), color);
    // Add takes the colour from the edit texts.
    open.Control<QPushButton>("addButton")->click();
    QCOMPARE(open.dialog->TableModel().currentColors.size(), std::size_t{1});
    QCOMPARE(ColorText(open.dialog->TableModel().currentColors[0].color), color);
  }

  // Typed keys are digits only, but pasted text goes in whole and is converted as a typed number:
  // leading blanks and a sign are read, digits up to the first other character count.
  void pastedTextIsConvertedAndCorrected_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("red");
    // Only an out-of-range value rewrites the text: -5 becomes 0 and " 300" becomes 255, while "
    // 12", "+40", "77abc" and "abc" stay as pasted although only their leading number counts.
    QTest::newRow("a negative number shows 0") << "-5"
                                               << "0" << 0;
    QTest::newRow("leading blanks are read over") << " 12"
                                                  << " 12" << 12;
    QTest::newRow("a plus sign") << "+40"
                                 << "+40" << 40;
    QTest::newRow("digits up to a letter") << "77abc"
                                           << "77abc" << 77;
    QTest::newRow("no digits reads 0") << "abc"
                                       << "abc" << 0;
    QTest::newRow("beyond the range shows 255") << " 300"
                                                << "255" << 255;
  }
  void pastedTextIsConvertedAndCorrected() {
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(int, red);
    OpenDialog open(0);
    QVERIFY(open.Show());
    auto* edit = open.Control<QLineEdit>("redEdit");
    edit->setFocus();
    // Selecting the old text makes the paste replace it; otherwise the pasted characters would be
    // joined to the starting 0.
    edit->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    // This paste goes through the keyboard shortcut, so it also shows that the digits-only rule
    // for keys lets Ctrl+V pass. The later one calls paste() directly.
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(ColorText(open.dialog->NewColor()), ColorText(red, 128, 255));
    // A paste into the middle goes through the same rule.
    TypeInto(edit, "1");
    // With the cursor in front of the 1, pasting a minus sign makes the whole text "-1". The rule
    // applies to that result, not to the pasted piece, and shows 0.
    edit->setCursorPosition(0);
    QGuiApplication::clipboard()->setText(QStringLiteral("-"));
    edit->paste();
    QCOMPARE(edit->text(), QStringLiteral("0"));
    QCOMPARE(ColorText(open.dialog->NewColor()), ColorText(0, 128, 255));
  }

  void typedKeysAreDigitsOnly() {
    OpenDialog open(0);
    QVERIFY(open.Show());
    auto* edit = open.Control<QLineEdit>("greenEdit");
    TypeInto(edit, "1");
    for (const char key : std::string("a -+.")) {
      QTest::keyClick(edit, key);
    }
    QTest::keyClick(edit, Qt::Key_Q, Qt::AltModifier);
    // Input methods deliver text as a commit string and not as key presses, so a filter on key
    // events alone would let this letter in.
    QInputMethodEvent composedLetter;
    composedLetter.setCommitString(QStringLiteral("x"));
    QApplication::sendEvent(edit, &composedLetter);
    QCOMPARE(edit->text(), QStringLiteral("1"));
    // A digit from an input method must still be accepted: 1, the composed 2 and the typed 3 make
    // 123.
    QInputMethodEvent composedDigit;
    composedDigit.setCommitString(QStringLiteral("2"));
    QApplication::sendEvent(edit, &composedDigit);
    QTest::keyClick(edit, '3');
    QCOMPARE(edit->text(), QStringLiteral("123"));
    QCOMPARE(ColorText(open.dialog->NewColor()), ColorText(0, 123, 255));
    // Editing keys still edit.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Backspace has turned 123 into 12; Home and Delete then remove the 1, leaving 2.
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    QCOMPARE(edit->text(), QStringLiteral("2"));
    QCOMPARE(ColorText(open.dialog->NewColor()), ColorText(0, 2, 255));
  }

  // The rows press on both sides of three edges: x 251 picks and 250 does not, y 21 picks and 20
  // does not, y 249 picks and 250 does not. The press at (352, 200) falls between the current box
  // and the related ones, showing that the whole region picks, not just the boxes.
  void pickTakesTheScreenPixelUnderTheCursor_data() {
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<bool>("picks");
    QTest::newRow("on the palette picture") << QPoint(300, 80) << true;
    QTest::newRow("on a related box") << QPoint(380, 200) << true;
    QTest::newRow("on the current box") << QPoint(300, 220) << true;
    QTest::newRow("between the group boxes") << QPoint(352, 200) << true;
    QTest::newRow("region's top-left") << QPoint(251, 21) << true;
    QTest::newRow("region's bottom-right") << QPoint(599, 249) << true;
    QTest::newRow("left of the region") << QPoint(250, 100) << false;
    QTest::newRow("above the region") << QPoint(300, 20) << false;
    QTest::newRow("below the region") << QPoint(300, 250) << false;
    QTest::newRow("on the list") << QPoint(100, 100) << false;
    QTest::newRow("on the sampler view") << QPoint(300, 400) << false;
  }
  void pickTakesTheScreenPixelUnderTheCursor() {
    QFETCH(QPoint, press);
    QFETCH(bool, picks);
    OpenDialog open(3);
    QVERIFY(open.Show());
    // The fake cursor is set apart from the press position. The press only decides whether to
    // pick; the colour comes from the screen at (201, 17), whose red is 201.
    open.screen.cursor = QPoint(201, 17);
    open.Click(press);
    const QString expected = picks ? ColorText(ScreenColor(201, 17)) : QStringLiteral("0,128,255");
    QCOMPARE(ColorText(open.dialog->NewColor()), expected);
    QCOMPARE(open.Control<QLineEdit>("redEdit")->text(), picks ? "201" : "0");
    QCOMPARE(PixelText(open.Grab(), 300, 210), expected);
  }

  void dragWithTheButtonHeldPicksColourAfterColour() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    QWindow* window = open.dialog->windowHandle();
    open.screen.cursor = QPoint(10, 10);
    // The press lands left of the region, which begins at x 251, so the drag starts without a pick
    // and must still pick once it moves inside.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(245, 100));
    QCOMPARE(ColorText(open.dialog->NewColor()), QStringLiteral("0,128,255"));  // outside
    // The fake cursor has to move before the event is sent, because the colour is read while the
    // event is handled.
    open.screen.cursor = QPoint(20, 30);
    QTest::mouseMove(window, QPoint(300, 100));
    QCOMPARE(ColorText(open.dialog->NewColor()), ColorText(ScreenColor(20, 30)));
    open.screen.cursor = QPoint(40, 50);
    QTest::mouseMove(window, QPoint(310, 110));
    QCOMPARE(ColorText(open.dialog->NewColor()), ColorText(ScreenColor(40, 50)));
    open.screen.cursor = QPoint(60, 70);
    QTest::mouseMove(window, QPoint(200, 110));  // over the list: no pick
    QCOMPARE(ColorText(open.dialog->NewColor()), ColorText(ScreenColor(40, 50)));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 110));

    // A fresh cursor position is needed here: with the old one, a wrong pick could return the same
    // colour and go unnoticed.
    open.screen.cursor = QPoint(80, 90);
    QTest::mouseMove(window, QPoint(320, 120));  // no button held
    QCOMPARE(ColorText(open.dialog->NewColor()), ColorText(ScreenColor(40, 50)));
  }

  void pressesElsewhereKeepTheNewColour() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    // A mistaken pick would turn the new colour into the one at (5, 6), which differs from the
    // starting 0,128,255.
    open.screen.cursor = QPoint(5, 6);
    QTest::mouseClick(open.Control<QLineEdit>("nameEdit"), Qt::LeftButton);
    QTest::mouseClick(open.Control<QLineEdit>("greenEdit"), Qt::LeftButton);
    QTest::mouseClick(open.Control<QPushButton>("upButton"), Qt::LeftButton);
    QCOMPARE(ColorText(open.dialog->NewColor()), QStringLiteral("0,128,255"));
  }
};

}  // namespace
}  // namespace velmora

// The class is declared in a .cpp file, so its moc output has to be included after it for the
// slots to be found and linked.
LUMEN_QTEST_MAIN(velmora::ColorPanelTest)
#include "color_panel_test.moc"
