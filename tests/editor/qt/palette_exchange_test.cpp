// Palette files through the window: the Export chooser's filters and what they give, and an
// imported GIMP palette in the list.
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "editor/qt/qt_color_table_user.h"
#include "files/file_system.h"
#include "support/qt_test_main.h"
#include "support/velmora/window_under_test.h"

namespace velmora {
namespace {

using lumen_test::OpenDialog;
using lumen_test::PixelText;
using lumen_test::Texts;
using lumen_test::WhenModal;

// Carries palette files through the window both ways. The export test works a real file chooser
// while it is modal, then compares the path and format that come back from it. The import tests
// write a palette with PaletteFile, queue its path in the dialog's scripted user before they click
// Import, then read the messages that user collected and the table the dialog holds. Two of them
// give files that must be refused and check that the old table stays.
class PaletteExchangeTest : public QObject {
  Q_OBJECT

 private slots:
  void exportChooserGivesTheFileAndTheSelectedFilter_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("format");
    QTest::newRow("colour table, extension added")
        << 0 << "colours"
        << "colours.xml" << int(PaletteFormat::ColorTable);
    QTest::newRow("GIMP palette, extension added")
        << 1 << "colours"
        << "colours.gpl" << int(PaletteFormat::GimpPalette);
    QTest::newRow("CSS, extension added") << 2 << "colours"
                                          << "colours.css" << int(PaletteFormat::CssProperties);
    // The format follows the selected filter, not the name: a typed .txt keeps its extension and
    // is still exported as CSS.
    QTest::newRow("CSS with an extension of its own")
        << 2 << "colours.txt"
        << "colours.txt" << int(PaletteFormat::CssProperties);
  }
  void exportChooserGivesTheFileAndTheSelectedFilter() {
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    QFETCH(int, format);
    QTemporaryDir folder;
    QtColorTableUser user;
    // Set up before ChooseExportFile, which does not return until the chooser is closed; the
    // lambda runs while it is open.
    WhenModal<QFileDialog>([&](QFileDialog* chooser) {
      auto* types = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      QVERIFY(types);
      // The user steps through the filters as with the arrow keys.
      types->setFocus();
      // The filter's index is also the number of Down presses: 2 goes from the first filter past
      // the GIMP one to CSS.
      for (int step = 0; step < filter; ++step) {
        QTest::keyClick(types, Qt::Key_Down);
      }
      QCOMPARE(chooser->selectedNameFilter(), chooser->nameFilters().at(filter));
      chooser->selectFile(folder.filePath(typed));
      // Called by name because QFileDialog's accept is protected.
      QMetaObject::invokeMethod(chooser, "accept");
    });
    const std::optional<ExportChoice> choice = user.ChooseExportFile();
    QVERIFY(choice.has_value());
    QCOMPARE(QString::fromStdString(choice->path), folder.filePath(chosen));
    QCOMPARE(int(choice->selectedFilter), format);
  }

  void importedPaletteFillsTheList() {
    // Enough entries to scroll. Moving the bar to 40 first makes the later checks for 0 mean that
    // the import brought it back.
    OpenDialog open(149);
    QVERIFY(open.Show());
    auto* bar = open.Control<QScrollBar>("listScrollBar");
    bar->setValue(40);
    // Mixes what such files may hold: CRLF line ends, numbers padded with spaces, a tab or a space
    // before the name, and a name of two words.
    open.user.importChoices.push_back(PaletteFile(
        "GIMP Palette\r\nName: Two\r\n#\r\n255 0 0\tred\r\n  0 128   0 green leaf\r\n"));
    open.Control<QPushButton>("importButton")->click();
    QCOMPARE(Texts(open.user.messages), QStringList{"Imported successfully."});
    const ColorTable& table = open.dialog->TableModel().currentColors;
    QCOMPARE(table.size(), std::size_t{2});
    QCOMPARE(QString::fromStdString(table[1].name), QStringLiteral("green leaf"));
    QCOMPARE(bar->maximum(), 0);
    QCOMPARE(bar->value(), 0);
    // This point lies in the second row, so the green shows that the list was repainted and not
    // just the table replaced.
    QCOMPARE(PixelText(open.Grab(), 40, 95), QStringLiteral("0,128,0"));
  }

  void brokenPaletteLeavesTheListAndSaysWhy() {
    OpenDialog open(5);
    QVERIFY(open.Show());
    open.user.importChoices.push_back(PaletteFile("GIMP Palette\n1 2 3 one\nfour five six\n"));
    open.Control<QPushButton>("importButton")->click();
    QCOMPARE(Texts(open.user.messages),
             QStringList{"Fail to load the GIMP palette: line 3 is not \"red green blue name\"."});
    QCOMPARE(open.dialog->TableModel().currentColors.size(), std::size_t{5});
  }

  // A file too large for the memory left (a sparse file of terabytes, a damaged disk image)
  // is refused like any file that cannot be read, and the edits stay.
  void importBeyondTheRoomLeftKeepsTheTableAndSaysSo() {
    OpenDialog open(5);
    QVERIFY(open.Show());
    // Selects the first entry, so that the end of the test can tell a kept selection from none.
    open.Click(QPoint(100, 65));
    open.user.importChoices.push_back(
        PaletteFile("GIMP Palette\n" + QByteArray(8192, '#') + "\n1 2 3 one\n"));
    // The comment line of 8192 characters alone exceeds this limit of 4096 bytes. The limit goes
    // back to 0 before the checks, because a failing QCOMPARE leaves the function at once and
    // would pass the limit on to later tests.
    lumen::SetReadRoomLimit(4096);
    open.Control<QPushButton>("importButton")->click();
    lumen::SetReadRoomLimit(0);
    QCOMPARE(Texts(open.user.messages), QStringList{"Fail to load the GIMP palette."});
    QCOMPARE(open.dialog->TableModel().currentColors.size(), std::size_t{5});
    QCOMPARE(open.dialog->TableModel().selectedIndex, 0);
  }

 private:
  // A palette.gpl of `bytes` in a temporary folder.
  std::string PaletteFile(const QByteArray& bytes) {
    // The counter gives each call a file of its own, so one test's palette does not overwrite
    // another's.
    const QString path = files.filePath(QStringLiteral("palette%1.gpl").arg(++fileCount));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
      qWarning("cannot write %s", qPrintable(path));
    }
    // The path in the encoding of file names, for code that takes a std::string. The file is
    // closed as the function returns, so its bytes are written out before the caller uses the
    // path.
    return QFile::encodeName(path).toStdString();
  }

  // Lives as long as the test object, so the paths handed out stay valid through the tests; the
  // folder is removed with it.
  QTemporaryDir files;
  int fileCount = 0;
};

}  // namespace
}  // namespace velmora

LUMEN_QTEST_MAIN(velmora::PaletteExchangeTest)
#include "palette_exchange_test.moc"
