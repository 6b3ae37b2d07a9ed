// The window's pure rules: scrolling, the sampler square, related colours, the palette, the
// channel texts and the outline pixels.
#include <QPainter>
#include <QTest>

#include "editor/color_list_rules.h"
#include "editor/color_panel_rules.h"
#include "editor/palette_image.h"
#include "editor/qt/qt_color.h"
#include "editor/qt/rectangle_outline.h"
#include "editor/sampler_geometry.h"
#include "support/qt_test_main.h"
#include "support/velmora/window_under_test.h"

namespace velmora {
namespace {

using lumen_test::ColorText;
using lumen_test::PixelText;

class EditorRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void nextScrollPosition_data() {
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("track");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("expected");
    using R = ScrollRequest;
    QTest::newRow("line up") << int(R::LineUp) << 5 << 0 << 132 << 4;
    QTest::newRow("line up at the top stays") << int(R::LineUp) << 0 << 0 << 132 << 0;
    QTest::newRow("line down") << int(R::LineDown) << 5 << 0 << 132 << 6;
    QTest::newRow("line down at the end stays") << int(R::LineDown) << 132 << 0 << 132 << 132;
    QTest::newRow("page up is three rows") << int(R::PageUp) << 10 << 0 << 132 << 7;
    QTest::newRow("page up stops at 0") << int(R::PageUp) << 2 << 0 << 132 << 0;
    QTest::newRow("page down is three rows") << int(R::PageDown) << 10 << 0 << 132 << 13;
    QTest::newRow("page down with a maximum of 2") << int(R::PageDown) << 0 << 0 << 2 << 2;
    QTest::newRow("thumb position") << int(R::ThumbPosition) << 10 << 77 << 132 << 77;
    QTest::newRow("thumb track") << int(R::ThumbTrack) << 10 << 3 << 132 << 3;
    QTest::newRow("top") << int(R::Top) << 50 << 9 << 132 << 0;
    QTest::newRow("bottom") << int(R::Bottom) << 50 << 9 << 132 << 132;
    QTest::newRow("end scroll keeps the position") << int(R::EndScroll) << 50 << 9 << 132 << 50;
    QTest::newRow("empty range") << int(R::LineDown) << 0 << 0 << 0 << 0;
  }
  void nextScrollPosition() {
    QFETCH(int, request);
    QFETCH(int, position);
    QFETCH(int, track);
    QFETCH(int, maximum);
    QFETCH(int, expected);
    QCOMPARE(NextScrollPosition(static_cast<ScrollRequest>(request), position, track, maximum),
             expected);
  }

  void samplerOrigin_data() {
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("centred on the cursor")
        << QPoint(100, 100) << QSize(1024, 768) << QPoint(90, 90);
    QTest::newRow("top-left corner") << QPoint(0, 0) << QSize(1024, 768) << QPoint(0, 0);
    QTest::newRow("near the left edge") << QPoint(7, 300) << QSize(1024, 768) << QPoint(0, 290);
    QTest::newRow("bottom-right pixel: last column and row never shown")
        << QPoint(1023, 767) << QSize(1024, 768) << QPoint(1003, 747);
    QTest::newRow("just inside the right bound")
        << QPoint(1012, 757) << QSize(1024, 768) << QPoint(1002, 747);
    QTest::newRow("beyond the screen") << QPoint(5000, -40) << QSize(1024, 768) << QPoint(1003, 0);
  }
  void samplerOrigin() {
    QFETCH(QPoint, cursor);
    QFETCH(QSize, screen);
    QFETCH(QPoint, expected);
    const PixelPoint origin =
        SamplerOrigin(cursor.x(), cursor.y(), screen.width(), screen.height());
    QCOMPARE(QPoint(origin.x, origin.y), expected);
  }

  void relatedColors_data() {
    QTest::addColumn<ColorValue>("color");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("start-up colour")
        << MakeColorValue(0, 128, 255)
        << QStringList{"255,127,0",  "128,0,255",  "255,128,0", "128,255,0", "100,228,255",
                       "50,178,255", "25,153,255", "0,103,230", "0,78,205",  "0,28,155"};
    QTest::newRow("white") << MakeColorValue(255, 255, 255)
                           << QStringList{"0,0,0",       "255,255,255", "255,255,255",
                                          "255,255,255", "255,255,255", "255,255,255",
                                          "255,255,255", "230,230,230", "205,205,205",
                                          "155,155,155"};
    QTest::newRow("three different channels")
        << MakeColorValue(10, 200, 60)
        << QStringList{"245,55,195", "200,10,60", "60,200,10", "200,60,10", "110,255,160",
                       "60,250,110", "35,225,85", "0,175,35",  "0,150,10",  "0,100,0"};
  }
  void relatedColors() {
    QFETCH(ColorValue, color);
    QFETCH(QStringList, expected);
    QStringList actual;
    for (ColorValue related : RelatedColors(color)) {
      actual << ColorText(related);
    }
    QCOMPARE(actual, expected);
  }

  void palettePixel_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("expected");
    QTest::newRow("frame top") << QPoint(100, 0) << "0,0,0";
    QTest::newRow("frame bottom") << QPoint(100, 131) << "0,0,0";
    QTest::newRow("frame left") << QPoint(0, 60) << "0,0,0";
    QTest::newRow("frame right") << QPoint(321, 60) << "0,0,0";
    QTest::newRow("grey band 0") << QPoint(1, 1) << "255,255,255";
    QTest::newRow("grey band 1") << QPoint(20, 11) << "233,233,233";
    QTest::newRow("grey band 6") << QPoint(10, 70) << "127,127,127";
    QTest::newRow("grey band 12") << QPoint(10, 130) << "0,0,0";
    QTest::newRow("pure red") << QPoint(21, 50) << "255,0,0";
    QTest::newRow("pure, half way to yellow") << QPoint(46, 61) << "255,127,0";
    QTest::newRow("tint, top row") << QPoint(46, 1) << "255,252,249";
    QTest::newRow("shade, last row") << QPoint(46, 110) << "5,2,0";
    QTest::newRow("shade, first row") << QPoint(21, 62) << "249,0,0";
    QTest::newRow("falling green, blue segment") << QPoint(181, 55) << "0,204,255";
    QTest::newRow("last hue column") << QPoint(320, 55) << "255,0,5";
    QTest::newRow("first swatch") << QPoint(21, 111) << "255,0,0";
    QTest::newRow("second swatch") << QPoint(46, 130) << "255,128,0";
    QTest::newRow("last swatch") << QPoint(320, 120) << "255,0,128";
  }
  void palettePixel() {
    QFETCH(QPoint, at);
    QFETCH(QString, expected);
    QCOMPARE(ColorText(PalettePixel(at.x(), at.y())), expected);
    const QImage image = PaletteImage();
    QCOMPARE(image.size(), QSize(322, 132));
    QCOMPARE(PixelText(image, at.x(), at.y()), expected);
  }

  void decimalFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("digits") << "128" << 128;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("no digits") << "abc" << 0;
    QTest::newRow("leading blanks") << " \t 42" << 42;
    QTest::newRow("digits up to another character") << "12ab3" << 12;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("minus sign") << "-5" << -5;
    QTest::newRow("sign without digits") << "-" << 0;
    QTest::newRow("blank after the sign") << "- 5" << 0;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("too large saturates") << "99999999999999999999" << 2147483647;
    QTest::newRow("too small saturates") << "-99999999999999999999" << -2147483647 - 1;
  }
  void decimalFromText() {
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(DecimalFromText(text.toStdString()), expected);
  }

  void colorFromChannelTextsKeepsTheLowBytes() {
    QCOMPARE(ColorText(ColorFromChannelTexts("300", "", "-1")), QStringLiteral("44,0,255"));
    QCOMPARE(ColorText(ColorFromChannelTexts("0", "128", "255")), QStringLiteral("0,128,255"));
  }

  void rectangleOutline_data() {
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QString>("expectedRows");
    // The outline of (2,2)-(8,7) on a 10 x 9 picture; '#' is painted.
    QTest::newRow("1 pixel") << 1
                             << QStringLiteral(
                                    "..........|..........|..######..|..#....#..|..#....#..|"
                                    "..#....#..|..######..|..........|..........");
    QTest::newRow("2 pixels") << 2
                              << QStringLiteral(
                                     "..........|.#######..|.#######..|.##...##..|.##...##..|"
                                     ".#######..|.#######..|..........|..........");
  }
  void rectangleOutline() {
    QFETCH(int, penWidth);
    QFETCH(QString, expectedRows);
    QImage image(10, 9, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter painter(&image);
      DrawRectangleOutline(painter, 2, 2, 8, 7, penWidth, Qt::black);
    }
    QStringList rows;
    for (int y = 0; y < image.height(); ++y) {
      QString row;
      for (int x = 0; x < image.width(); ++x) {
        row += image.pixel(x, y) == qRgb(0, 0, 0) ? QLatin1Char('#') : QLatin1Char('.');
      }
      rows << row;
    }
    QCOMPARE(rows.join(QLatin1Char('|')), expectedRows);
  }
};

}  // namespace
}  // namespace velmora

LUMEN_QTEST_MAIN(velmora::EditorRulesTest)
#include "editor_rules_test.moc"
