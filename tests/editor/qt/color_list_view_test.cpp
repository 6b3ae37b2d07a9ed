// The painted colour list: its pixels, clicks, scrolling and the six edit buttons.
#include <QAbstractSlider>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "editor/qt/qt_color.h"
#include "support/qt_test_main.h"
#include "support/velmora/edit_button_rows.h"
#include "support/velmora/window_under_test.h"

namespace velmora {
namespace {

using lumen_test::ColorText;
using lumen_test::OpenDialog;
using lumen_test::PixelText;
using lumen_test::TableColor;
using lumen_test::TextReference;
using lumen_test::Texts;
using lumen_test::TypeInto;

// One expected pixel: a label for the failure message, the client point, and the colour as
// "red,green,blue", the form PixelText gives.
struct PixelCase {
  const char* what;
  QPoint at;
  QString expected;
};

// Stops at the first pixel that differs and names it. QVERIFY2 returns from this helper alone, so
// the calling test records the failure but carries on with its next statement.
void CheckPixels(const QImage& image, const std::vector<PixelCase>& cases) {
  for (const PixelCase& pixel : cases) {
    const QString actual = PixelText(image, pixel.at.x(), pixel.at.y());
    QVERIFY2(actual == pixel.expected, qPrintable(QStringLiteral("%1 at (%2,%3): %4, expected %5")
                                                      .arg(QLatin1String(pixel.what))
                                                      .arg(pixel.at.x())
                                                      .arg(pixel.at.y())
                                                      .arg(actual, pixel.expected)));
  }
}

// A point 10 pixels below the top of a shown row, clear of the row's edges; row 2 gives (120,
// 120). The row counts from the top of the view, so the entry it hits depends on the scroll
// position.
QPoint RowPoint(int row) {
  return QPoint(120, 60 + 25 * row + 10);
}

// Maps the shared button enum to the object names by which the tests look up controls. The switch
// has no default, so a compiler can warn about an enumerator without a case.
QString ButtonName(lumen_test::EditButton button) {
  switch (button) {
    case lumen_test::EditButton::Add:
      return QStringLiteral("addButton");
    case lumen_test::EditButton::Remove:
      return QStringLiteral("removeButton");
    case lumen_test::EditButton::Up:
      return QStringLiteral("upButton");
    case lumen_test::EditButton::Down:
      return QStringLiteral("downButton");
    case lumen_test::EditButton::Top:
      return QStringLiteral("topButton");
    case lumen_test::EditButton::Bottom:
      return QStringLiteral("bottomButton");
  }
  return QString();
}

// Opens a fresh dialog in each test, drives it with clicks and edits, then compares the model, the
// scroll bar and the grabbed pixels. The coordinates throughout rest on one layout: rows 25 pixels
// high from y 60, 17 of them shown, and a header band above.
class ColorListViewTest : public QObject {
  Q_OBJECT

 private slots:
  // Checks the fixed layout pixel by pixel with more entries than fit, 20 against 17 rows. Points
  // on both sides of an edge fix where it lies, not merely that something is drawn there.
  void paintsRowsHighlightAndSchemes() {
    OpenDialog open(20);
    QVERIFY(open.Show());
    // Row 2 starts at y 60 + 2 * 25 = 110. Its highlight begins 2 pixels higher and is 24 high,
    // from 108 to 131, which is why 107 and 132 must be white.
    open.Click(RowPoint(2));
    QCOMPARE(open.dialog->TableModel().selectedIndex, 2);
    const QImage image = open.Grab();

    const QString white = "255,255,255";
    const QString black = "0,0,0";
    const QString highlight = "0,128,255";
    std::vector<PixelCase> cases = {
        {"list outline, left", {19, 300}, black},
        {"list outline, right", {212, 300}, black},
        {"list outline, top", {100, 28}, black},
        {"list outline, bottom", {100, 489}, black},
        {"list background", {20, 300}, white},
        {"highlight, top-left", {25, 108}, highlight},
        {"highlight, bottom-right", {209, 131}, highlight},
        {"right of the highlight", {210, 120}, white},
        {"above the highlight", {26, 107}, white},
        {"below the highlight", {26, 132}, white},
        {"scheme 1 swatch", {115, 45}, "128,128,128"},
        {"scheme 2 swatch", {135, 45}, black},
        {"scheme 3 swatch", {155, 45}, "255,0,0"},
        {"scheme 4 swatch", {175, 45}, "0,255,0"},
        {"scheme 5 swatch", {195, 45}, "0,0,255"},
        {"chosen scheme 0 inside its frame", {95, 45}, white},
        {"frame, left outer", {84, 45}, black},
        {"frame, left inner", {85, 45}, black},
        {"frame, right inner", {104, 45}, black},
        {"frame, right outer", {105, 45}, black},
        {"frame, top", {95, 34}, black},
        {"frame, bottom", {95, 55}, black},
        {"beside the frame", {106, 45}, "128,128,128"},
    };
    // A swatch is 20 by 20 pixels, from x 30 to 49. Row 2 is included, so the highlight must not
    // paint over the swatch of the selected row.
    for (int row = 0; row < 17; ++row) {
      cases.push_back({"row swatch", {40, 60 + 25 * row + 10}, ColorText(TableColor(row))});
      cases.push_back({"row swatch, top-left", {30, 60 + 25 * row}, ColorText(TableColor(row))});
      cases.push_back(
          {"row swatch, bottom-right", {49, 60 + 25 * row + 19}, ColorText(TableColor(row))});
    }
    // Entry 17 exists, but its row would start at y 485 and run past the outline at 489. At y 487
    // the background must show, as a row that does not fit is left out rather than cut.
    cases.push_back({"no 18th row", {40, 60 + 25 * 17 + 2}, white});
    CheckPixels(image, cases);
  }

  // A name too wide for the row must end at its clip edge and leave the strip before the right
  // outline white.
  void rowTextIsClippedInsideTheList() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    open.Control<QLineEdit>("nameEdit")->setText(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW"));
    TypeInto(open.Control<QLineEdit>("redEdit"), "250");
    // With nothing selected, Add puts the new entry at the top, so the long name lands in row 0.
    open.Control<QPushButton>("addButton")->click();
    open.Click(RowPoint(1));  // the long name in row 0 is no longer highlighted
    const QImage image = open.Grab();
    // Guards against an empty pass: if the text never came near the edge, white pixels beyond it
    // would prove nothing.
    bool textNearTheClip = false;
    for (int y = 60; y < 81; ++y) {  // the next row's highlight starts at 83
      // From the first column past the clipped text up to the one before the outline at x 212.
      for (int x = 203; x < 212; ++x) {
        QCOMPARE(PixelText(image, x, y), QStringLiteral("255,255,255"));
      }
      textNearTheClip |= PixelText(image, 200, y) != QStringLiteral("255,255,255");
    }
    QVERIFY(textNearTheClip);
  }

  // Clicks on and just beside each edge of the header and the rows. A click that hits nothing
  // leaves the starting state: names shown, scheme 0 and no selection.
  void headerAndRowClicks_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<bool>("twice");  // a double-click
    QTest::addColumn<bool>("codes");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<int>("selected");
    // A hit on the letter changes the names to codes and leaves the scheme and the selection
    // alone.
    QTest::newRow("the letter") << QPoint(75, 45) << false << true << 0 << -1;
    QTest::newRow("the letter's left edge") << QPoint(70, 35) << false << true << 0 << -1;
    QTest::newRow("left of the letter") << QPoint(69, 45) << false << false << 0 << -1;
    // Swatches are 20 wide from x 85, so (125 - 85) / 20 = 2: this is the first column of scheme
    // 2.
    QTest::newRow("scheme 2") << QPoint(125, 45) << false << false << 2 << -1;
    // (204 - 85) / 20 is 5.95, so this is the last column of scheme 5; y 55 is the last line of
    // the header band, which starts at 35.
    QTest::newRow("right edge of the swatches") << QPoint(204, 55) << false << false << 5 << -1;
    QTest::newRow("above the header band") << QPoint(75, 34) << false << false << 0 << -1;
    QTest::newRow("below the header band") << QPoint(125, 56) << false << false << 0 << -1;
    // The line at y 60 belongs to no row although the swatch is painted from there; hits start at
    // 61.
    QTest::newRow("the first row's top line") << QPoint(100, 60) << false << false << 0 << -1;
    QTest::newRow("first row") << QPoint(100, 61) << false << false << 0 << 0;
    // (484 - 60) / 25 is 16.96, so this is still row 16, the last one shown.
    QTest::newRow("last row") << QPoint(100, 484) << false << false << 0 << 16;
    // Here the division gives row 17. The table of 40 has such an entry, but the row is not shown
    // and must not be selectable.
    QTest::newRow("below the last row") << QPoint(100, 487) << false << false << 0 << -1;
    QTest::newRow("right of the list") << QPoint(213, 40) << false << false << 0 << -1;
    // The second click of a double-click is a press like the first.
    QTest::newRow("double-click on the letter: names again")
        << QPoint(75, 45) << true << false << 0 << -1;
    QTest::newRow("double-click on scheme 3") << QPoint(155, 45) << true << false << 3 << -1;
    QTest::newRow("double-click on a row") << RowPoint(2) << true << false << 0 << 2;
  }
  void headerAndRowClicks() {
    QFETCH(QPoint, at);
    QFETCH(bool, twice);
    QFETCH(bool, codes);
    QFETCH(int, scheme);
    QFETCH(int, selected);
    OpenDialog open(40);
    QVERIFY(open.Show());
    // In the letter's row the two presses cancel out: names to codes and back to names. If the
    // second press were ignored, the codes would still be shown.
    if (twice) {
      // Press, release, press, release at once, as the platform sends them: Qt turns the second
      // press into a double-click event.
      QTest::mouseDClick(open.dialog->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    } else {
      open.Click(at);
    }
    QCOMPARE(open.dialog->ShowsCodes(), codes);
    QCOMPARE(open.dialog->BackgroundScheme(), scheme);
    QCOMPARE(open.dialog->TableModel().selectedIndex, selected);
    // Neither the list nor its header touches the new colour.
    QCOMPARE(ColorText(open.dialog->NewColor()), QStringLiteral("0,128,255"));
    QCOMPARE(open.Control<QLineEdit>("redEdit")->text(), QStringLiteral("0"));
  }

  void rowClickSelectsTheShownEntry() {
    OpenDialog open(40);
    QVERIFY(open.Show());
    open.Control<QScrollBar>("listScrollBar")->setValue(10);
    // The selection is an index into the table and not a row of the view: position 10 plus row 3
    // gives entry 13.
    open.Click(RowPoint(3));
    QCOMPARE(open.dialog->TableModel().selectedIndex, 13);
    open.Click(QPoint(120, 20));  // outside the rows: the selection stays
    QCOMPARE(open.dialog->TableModel().selectedIndex, 13);
    // Row 3 starts at y 135. Column 26 lies between the highlight's left edge at 25 and the swatch
    // at 30, so it shows the highlight itself.
    CheckPixels(open.Grab(), {{"selected row", {26, 60 + 3 * 25}, "0,128,255"}});
  }

  // Compares the grabbed text with reference images drawn at the same points, once for names, once
  // for codes and once after switching back.
  void letterSwitchesBetweenNamesAndCodes() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    const QRect letter(QPoint(70, 36), QPoint(83, 57));  // the scheme frame starts at 84
    // Ends at x 202, the last column before the clip edge, and leaves out the swatch on the left.
    const QRect firstRowText(QPoint(55, 60), QPoint(202, 84));
    const auto names = TextReference(firstRowText, Qt::white, Qt::black, {{{60, 60}, "c0"}});
    // Entry 0 has red 0, green 100 and blue 200; the codes stand in three columns 40 pixels apart.
    const auto codes = TextReference(firstRowText, Qt::white, Qt::black,
                                     {{{60, 60}, "0"}, {{100, 60}, "100"}, {{140, 60}, "200"}});
    QCOMPARE(open.Grab().copy(letter),
             TextReference(letter, Qt::white, Qt::black, {{{70, 36}, "N"}}));
    QCOMPARE(open.Grab().copy(firstRowText), names);

    open.Click(QPoint(75, 45));
    QCOMPARE(open.Grab().copy(letter),
             TextReference(letter, Qt::white, Qt::black, {{{70, 36}, "C"}}));
    QCOMPARE(open.Grab().copy(firstRowText), codes);

    open.Click(QPoint(75, 45));
    QCOMPARE(open.Grab().copy(firstRowText), names);
  }

  void schemeRepaintsTheList() {
    OpenDialog open(3);
    QVERIFY(open.Show());
    // Selects scheme 2, which has a black background and white text.
    open.Click(QPoint(125, 45));
    const QRect firstRowText(QPoint(55, 60), QPoint(202, 84));
    const QImage image = open.Grab();
    // The frame moves with the choice: scheme 0 had its left side at x 84, so scheme 2 has it at
    // 84 + 2 * 20 = 124. The outline keeps its colour and so merges with the black background.
    CheckPixels(image, {{"background", {150, 300}, "0,0,0"},
                        {"outline stays black", {19, 300}, "0,0,0"},
                        {"frame in the text colour", {124, 45}, "255,255,255"},
                        {"former frame gone", {84, 45}, "0,0,0"},
                        {"swatch of scheme 0", {95, 45}, "255,255,255"}});
    QCOMPARE(image.copy(firstRowText),
             TextReference(firstRowText, Qt::black, Qt::white, {{{60, 60}, "c0"}}));
    // Choosing the chosen scheme again changes nothing.
    open.Click(QPoint(130, 50));
    // Compares the whole dialog with the image taken before the click, so a stray repaint anywhere
    // in it would show.
    QCOMPARE(open.Grab(), image);
  }

  // One row for each way of moving the bar. A page is 3 entries, not the 17 that are shown, and
  // steps past an end stop there: 131 + 3 = 134 becomes 132.
  void scrollRequests_data() {
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("expected");
    QTest::newRow("line down") << int(QAbstractSlider::SliderSingleStepAdd) << 0 << 1;
    QTest::newRow("line up") << int(QAbstractSlider::SliderSingleStepSub) << 7 << 6;
    QTest::newRow("line up at the top") << int(QAbstractSlider::SliderSingleStepSub) << 0 << 0;
    QTest::newRow("page down") << int(QAbstractSlider::SliderPageStepAdd) << 0 << 3;
    QTest::newRow("page up") << int(QAbstractSlider::SliderPageStepSub) << 10 << 7;
    QTest::newRow("page down at the end") << int(QAbstractSlider::SliderPageStepAdd) << 131 << 132;
    QTest::newRow("top") << int(QAbstractSlider::SliderToMinimum) << 50 << 0;
    QTest::newRow("bottom") << int(QAbstractSlider::SliderToMaximum) << 0 << 132;
    QTest::newRow("thumb drag") << int(QAbstractSlider::SliderMove) << 0 << 77;
  }
  void scrollRequests() {
    QFETCH(int, action);
    QFETCH(int, start);
    QFETCH(int, expected);
    OpenDialog open(149);
    QVERIFY(open.Show());
    auto* bar = open.Control<QScrollBar>("listScrollBar");
    // The last position puts the last entry in the last row: 149 entries less 17 shown rows gives
    // 132.
    QCOMPARE(bar->maximum(), 132);
    bar->setValue(start);
    // A drag is played as press, move and release. Releasing the thumb makes its position the
    // value even for a bar that does not track while it is held.
    if (action == QAbstractSlider::SliderMove) {
      bar->setSliderDown(true);
      bar->setSliderPosition(expected);
      bar->setSliderDown(false);
    } else {
      bar->triggerAction(static_cast<QAbstractSlider::SliderAction>(action));
    }
    QCOMPARE(bar->value(), expected);
    // Checks both ends of the view. At position 132 the last row shows entry 132 + 16 = 148, the
    // last of the 149.
    CheckPixels(open.Grab(),
                {{"first row", {40, 70}, ColorText(TableColor(expected))},
                 {"last row", {40, 70 + 16 * 25}, ColorText(TableColor(expected + 16))}});
  }

  // The rows that the state's test also runs (support/velmora/edit_button_rows.h).
  void editButtons_data() {
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("selectRow");  // -1: no selection
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("newPosition");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("namesAround");  // names at selected-1, selected, selected+1
    // The shared table is the one source of these cases, so a change to a row there alters what is
    // expected of the dialog and of the state together.
    for (const lumen_test::EditButtonRow& row : lumen_test::kEditButtonRows) {
      QTest::newRow(row.name) << row.entries << row.position << row.selectRow
                              << ButtonName(row.button) << row.selected << row.newPosition
                              << row.maximum << QString::fromLatin1(row.namesAround);
    }
  }
  void editButtons() {
    QFETCH(int, entries);
    QFETCH(int, position);
    QFETCH(int, selectRow);
    QFETCH(QString, button);
    QFETCH(int, selected);
    QFETCH(int, newPosition);
    QFETCH(int, maximum);
    QFETCH(QString, namesAround);
    OpenDialog open(entries);
    QVERIFY(open.Show());
    // Gives Add a new colour of 1,2,3. If the table already listed it, Add would report that, and
    // the check for no messages at the end would fail.
    TypeInto(open.Control<QLineEdit>("redEdit"), "1");
    TypeInto(open.Control<QLineEdit>("greenEdit"), "2");
    TypeInto(open.Control<QLineEdit>("blueEdit"), "3");
    auto* bar = open.Control<QScrollBar>("listScrollBar");
    bar->setValue(position);
    // setValue clamps to the range, so this catches a row whose starting position the bar cannot
    // reach.
    QCOMPARE(bar->value(), position);
    if (selectRow >= 0) {
      open.Click(RowPoint(selectRow));
      // The table index is the scroll position plus the row clicked.
      QCOMPARE(open.dialog->TableModel().selectedIndex, position + selectRow);
    }
    open.Control<QPushButton>(button.toLatin1().constData())->click();

    const ColorTableModel& model = open.dialog->TableModel();
    QCOMPARE(model.selectedIndex, selected);
    QCOMPARE(bar->value(), newPosition);
    QCOMPARE(bar->maximum(), maximum);
    // Without a selection there is no entry whose neighbours could be named.
    if (selected >= 0) {
      QStringList names;
      // A neighbour outside the table counts as an empty name but keeps its comma, so a selection
      // at index 0 gives a text that starts with a comma.
      for (int i = selected - 1; i <= selected + 1; ++i) {
        names << (i >= 0 && i < static_cast<int>(model.currentColors.size())
                      ? QString::fromStdString(model.currentColors[i].name)
                      : QString());
      }
      QCOMPARE(names.join(QLatin1Char(',')), namesAround);
    }
    QVERIFY(open.user.messages.empty());
    // What the list shows follows the scroll bar.
    if (newPosition < static_cast<int>(model.currentColors.size())) {
      CheckPixels(open.Grab(),
                  {{"first row", {40, 70}, ColorText(model.currentColors[newPosition].color)}});
    }
  }

  // Add with a listed colour selects that entry and scrolls it to the first row where the range
  // allows. With 40 entries the range ends at 40 - 17 = 23, so entry 35 stops at position 23 and
  // appears in row 12.
  void addOfAListedColourSelectsAndShowsIt_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("position");
    QTest::newRow("entry 5 comes to the first row") << 5 << 5;
    QTest::newRow("entry 35 is beyond the range's end") << 35 << 23;
  }
  void addOfAListedColourSelectsAndShowsIt() {
    QFETCH(int, entry);
    QFETCH(int, position);
    OpenDialog open(40);
    QVERIFY(open.Show());
    const ColorValue listed = TableColor(entry);
    TypeInto(open.Control<QLineEdit>("redEdit"), QString::number(RedOf(listed)));
    TypeInto(open.Control<QLineEdit>("greenEdit"), QString::number(GreenOf(listed)));
    TypeInto(open.Control<QLineEdit>("blueEdit"), QString::number(BlueOf(listed)));
    // The name differs from the listed one, so the refusal must rest on the colour alone.
    open.Control<QLineEdit>("nameEdit")->setText(QStringLiteral("another name"));
    open.Control<QPushButton>("addButton")->click();
    QCOMPARE(Texts(open.user.messages), QStringList{"The color already in the list."});
    QCOMPARE(open.dialog->TableModel().currentColors.size(), std::size_t{40});
    QCOMPARE(open.dialog->TableModel().selectedIndex, entry);
    QCOMPARE(open.Control<QScrollBar>("listScrollBar")->value(), position);
    // For entry 35 at position 23 this is y 60 + 25 * 12 = 360.
    CheckPixels(open.Grab(),
                {{"highlighted entry", {26, 60 + 25 * (entry - position)}, "0,128,255"}});
  }

  // A double quote is accepted when a backslash stands before it, and a name may not end with a
  // backslash. An empty name breaks neither rule.
  void addRefusesNamesTheFileCannotHold_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("added");
    QTest::newRow("bare double quote") << "say \"hi\"" << false;
    QTest::newRow("trailing backslash") << "path\\" << false;
    // After C++ escaping, the name holds a backslash before each quote, as the rule asks.
    QTest::newRow("escaped double quote") << "say \\\"hi\\\"" << true;
    QTest::newRow("empty name") << "" << true;
  }
  void addRefusesNamesTheFileCannotHold() {
    QFETCH(QString, name);
    QFETCH(bool, added);
    OpenDialog open(3);
    QVERIFY(open.Show());
    open.Control<QLineEdit>("nameEdit")->setText(name);
    open.Control<QPushButton>("addButton")->click();
    const ColorTableModel& model = open.dialog->TableModel();
    if (added) {
      QVERIFY(open.user.messages.empty());
      QCOMPARE(model.currentColors.size(), std::size_t{4});
      // The new entry comes first, and its name is kept as typed, with the backslashes still in
      // it.
      QCOMPARE(QString::fromStdString(model.currentColors[0].name), name);
    } else {
      QCOMPARE(Texts(open.user.messages),
               QStringList{"The name cannot be stored: a double quote needs a backslash before "
                           "it, and a name cannot end with a backslash."});
      QCOMPARE(model.currentColors.size(), std::size_t{3});
      // A refusal leaves the table unmodified as well as the same size, so the dialog has no
      // change to save.
      QVERIFY(!model.IsModified());
    }
  }
};

}  // namespace
}  // namespace velmora

LUMEN_QTEST_MAIN(velmora::ColorListViewTest)
#include "color_list_view_test.moc"
