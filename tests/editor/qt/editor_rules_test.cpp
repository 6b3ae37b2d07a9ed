// What the Qt window adds to the shared rules (whose tables are GoogleTest's, window_rules_test):
// the palette's picture and the outline pixels as QPainter draws them.
#include <QPainter>
#include <QTest>

#include "editor/palette_image.h"
#include "editor/qt/qt_color.h"
#include "editor/qt/rectangle_outline.h"
#include "support/qt_test_main.h"
#include "support/velmora/palette_rows.h"
#include "support/velmora/window_under_test.h"

namespace velmora {
namespace {

using lumen_test::ColorText;
using lumen_test::PixelText;

class EditorRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // The formula's own rows (window_rules_test) as the window's picture shows them.
  void palettePixel_data() {
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("expected");
    for (const lumen_test::PaletteRow& row : lumen_test::kPaletteRows) {
      QTest::newRow(row.name) << QPoint(row.x, row.y) << ColorText(row.expected);
    }
  }
  void palettePixel() {
    QFETCH(QPoint, at);
    QFETCH(QString, expected);
    const QImage image = PaletteImage();
    QCOMPARE(image.size(), QSize(322, 132));
    QCOMPARE(PixelText(image, at.x(), at.y()), expected);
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
