// The storage commands' message boxes and file choosers.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "editor/qt/qt_color_table_user.h"
#include "support/qt_test_main.h"
#include "support/velmora/window_under_test.h"

namespace velmora {
namespace {

using lumen_test::WhenModal;

// Checks QtColorTableUser by answering the modal boxes and file choosers it opens and comparing
// what its methods return. A test first hands WhenModal a lambda that inspects and closes the
// modal, and only then makes the call, which has no result to give until the modal is closed. The
// Chosen overloads turn optional results into strings, so a picked path and a cancelled chooser
// compare in the same way. initTestCase has to run before the choosers open, as it points Qt's
// settings at a temporary folder.
QString Chosen(const std::optional<std::string>& path) {
  return path ? QFile::decodeName(QByteArray::fromStdString(*path)) : QStringLiteral("<none>");
}

QString Chosen(const std::optional<ExportChoice>& choice) {
  return Chosen(choice ? std::optional(choice->path) : std::nullopt);
}

class QtColorTableUserTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // The file dialog remembers its folders; keep that out of the real home folder.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(settings.isValid());
    // setPath affects only QSettings objects created after it, so both formats are redirected
    // before any chooser exists.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
  }

  void messageIsAWarningWithOk() {
    QtColorTableUser user;
    // A failed QCOMPARE in the lambda leaves only the lambda, and a box that never opens runs none
    // of it. In both cases this flag stays false and the check after the call fails.
    bool seen = false;
    WhenModal<QMessageBox>([&seen](QMessageBox* box) {
      QCOMPARE(box->windowTitle(), QStringLiteral("Velmora"));
      QCOMPARE(box->text(), QStringLiteral("Successfully saved."));
      QCOMPARE(box->icon(), QMessageBox::Warning);
      QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
      seen = true;
      box->button(QMessageBox::Ok)->click();
    });
    user.ShowMessage("Successfully saved.");
    QVERIFY(seen);
  }

  void questions_data() {
    // Both enums travel through the table as int; the test casts the click back to a button and
    // compares the answer as int.
    QTest::addColumn<bool>("withCancel");
    QTest::addColumn<int>("click");
    QTest::addColumn<int>("answer");
    using A = ColorTableUser::Answer;
    QTest::newRow("Yes of Yes/No") << false << int(QMessageBox::Yes) << int(A::Yes);
    QTest::newRow("No of Yes/No") << false << int(QMessageBox::No) << int(A::No);
    QTest::newRow("Yes of Yes/No/Cancel") << true << int(QMessageBox::Yes) << int(A::Yes);
    QTest::newRow("No of Yes/No/Cancel") << true << int(QMessageBox::No) << int(A::No);
    // Cancel appears only with withCancel set: without that button, box->button() would return
    // null.
    QTest::newRow("Cancel") << true << int(QMessageBox::Cancel) << int(A::Cancel);
  }
  void questions() {
    QFETCH(bool, withCancel);
    QFETCH(int, click);
    QFETCH(int, answer);
    QtColorTableUser user;
    bool seen = false;
    WhenModal<QMessageBox>([&seen, withCancel, click](QMessageBox* box) {
      QCOMPARE(box->windowTitle(), QStringLiteral("Velmora"));
      QCOMPARE(box->icon(), QMessageBox::Question);
      QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
      if (withCancel) {
        buttons |= QMessageBox::Cancel;
      }
      QCOMPARE(box->standardButtons(), buttons);
      seen = true;
      box->button(static_cast<QMessageBox::StandardButton>(click))->click();
    });
    QCOMPARE(int(user.Ask("Do you want to reset?", withCancel)), answer);
    QVERIFY(seen);
  }

  void importChooserTakesExistingXmlFiles() {
    QTemporaryDir folder;
    const QString existing = folder.filePath(QStringLiteral("table.xml"));
    // The empty file has to exist, because a chooser in ExistingFile mode does not accept a name
    // that is missing on disk.
    QFile file(existing);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QtColorTableUser user;
    WhenModal<QFileDialog>([existing](QFileDialog* chooser) {
      QCOMPARE(chooser->acceptMode(), QFileDialog::AcceptOpen);
      QCOMPARE(chooser->fileMode(), QFileDialog::ExistingFile);
      QCOMPARE(chooser->nameFilters(),
               (QStringList{"Lumenframe Color Table XML File(*.xml) (*.xml)",
                            "GIMP Palette File(*.gpl) (*.gpl)", "All Files(*) (*)"}));
      QCOMPARE(chooser->selectedNameFilter(), chooser->nameFilters().first());
      // The file name box starts with the pattern.
      auto* fileName = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      // This object name belongs to Qt's own widget dialog; a native chooser would have no such
      // child.
      QVERIFY(fileName);
      QCOMPARE(fileName->text(), QStringLiteral("*.xml"));
      chooser->selectFile(existing);
      // accept() is protected in QFileDialog, so it is called by name through the meta-object.
      QMetaObject::invokeMethod(chooser, "accept");
    });
    QCOMPARE(Chosen(user.ChooseImportFile()), existing);

    WhenModal<QFileDialog>([](QFileDialog* chooser) { chooser->reject(); });
    QCOMPARE(Chosen(user.ChooseImportFile()), QStringLiteral("<none>"));
  }

  void exportChooserAddsXmlAndAsksBeforeReplacing() {
    QTemporaryDir folder;
    QtColorTableUser user;
    const QString typed = folder.filePath(QStringLiteral("colours"));
    WhenModal<QFileDialog>([typed](QFileDialog* chooser) {
      QCOMPARE(chooser->windowTitle(), QStringLiteral("Export as"));
      QCOMPARE(chooser->acceptMode(), QFileDialog::AcceptSave);
      QCOMPARE(chooser->defaultSuffix(), QStringLiteral("xml"));
      // With this option off, Qt asks before replacing a file. The folder is new and empty, so no
      // such question interrupts the accept below.
      QVERIFY(!chooser->testOption(QFileDialog::DontConfirmOverwrite));
      QCOMPARE(chooser->nameFilters(),
               (QStringList{"Lumenframe Color Table XML File(*.xml) (*.xml)",
                            "GIMP Palette File(*.gpl) (*.gpl)",
                            "CSS Custom Properties File(*.css) (*.css)"}));
      QCOMPARE(chooser->selectedNameFilter(), chooser->nameFilters().first());
      chooser->selectFile(typed);
      QMetaObject::invokeMethod(chooser, "accept");
    });
    // The typed name has no suffix, so the default one is added: "colours" comes back as
    // "colours.xml".
    QCOMPARE(Chosen(user.ChooseExportFile()), typed + ".xml");

    WhenModal<QFileDialog>([](QFileDialog* chooser) { chooser->reject(); });
    QCOMPARE(Chosen(user.ChooseExportFile()), QStringLiteral("<none>"));
  }

 private:
  // A member rather than a local, so that the folder outlives every slot; it is deleted with the
  // test object.
  QTemporaryDir settings;
};

}  // namespace
}  // namespace velmora

LUMEN_QTEST_MAIN(velmora::QtColorTableUserTest)
#include "qt_color_table_user_test.moc"
