// Quorlin starts over a settings store in a bad state: the lists load whatever the store yields,
// Merge answers as it always does, and a run over files that are gone logs the load error.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "merger/qt/dialog_main.h"
#include "merger/qt/dialog_progress.h"
#include "support/qt_test_main.h"
#include "support/quorlin/list_entries.h"
#include "support/quorlin/scripted_merger_user.h"

namespace quorlin {
namespace {

using lumen_test::Entries;
using lumen_test::ScriptedMergerUser;

// The store's file as a damaged one may look, "@" standing for the test's folder.
enum class Store { Bytes, Folder };

// Each data row writes one damaged store, opens the main dialog over it, presses Merge and Exit,
// and then looks at the store again. What Merge should answer is worked out from what was loaded,
// so rows with an unpredictable load are tested too.
class BadSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once before the rows. Test mode points the standard writable locations away
  // from the user's own folders.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // Qt Test pairs this with the slot of the same name without "_data" and calls that slot once per
  // row. The values must be streamed in the order and types of the columns, which is why Store is
  // cast to int.
  void startsAndMergesAsAlways_data() {
    QTest::addColumn<int>("store");
    QTest::addColumn<QByteArray>("bytes");
    // Whether the lists load exactly as given, or as whatever the store yields.
    QTest::addColumn<bool>("exact");
    QTest::addColumn<QStringList>("css");
    QTest::addColumn<QStringList>("html");
    QTest::addColumn<QString>("output");

    // The bytes contain zeros, so the length of 34 is given by hand; without it the array would
    // end at the first zero, after 8 bytes. Change the text and the length has to follow.
    QTest::newRow("binary garbage")
        << int(Store::Bytes)
        << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\xFE[\0=\x01]\n==\n\xC3(=\xED\xA0\x80\n",
                      34)
        << false << QStringList() << QStringList() << QString();
    QTest::newRow("noise around the values")
        << int(Store::Bytes)
        << QByteArray(
               "\xFF\xFE\x01[[[\n=\n\x02=\x03\n[General]\nCSS Count=2\nCSS1=@/gone/b.css\n"
               "CSS2=@/gone/a.css\nOutput=@/gone/out.css\n\x7F\x7F\n")
        << false << QStringList() << QStringList() << QString();
    // Neither "many" nor -3 counts as a number of entries, so the lists stay empty although CSS1
    // and HTML1 are there. The output is read on its own and still loads.
    QTest::newRow("counts that are no numbers")
        << int(Store::Bytes)
        << QByteArray(
               "[General]\nCSS Count=many\nCSS1=@/a.css\nHTML Count=-3\nHTML1=@/p.html\n"
               "Output=@/out.css\n")
        << true << QStringList{} << QStringList{} << QStringLiteral("@/out.css");
    // In an INI file QSettings writes a space in a key as %20, so this is the key "CSS Count". The
    // store lists b.css before a.css, while the loaded list is expected with a.css first.
    QTest::newRow("names files that are gone")
        << int(Store::Bytes)
        << QByteArray(
               "[General]\nCSS%20Count=2\nCSS1=@/gone/b.css\nCSS2=@/gone/a.css\n"
               "HTML%20Count=1\nHTML1=@/gone/p.html\nOutput=@/gone/out.css\n")
        << true << QStringList{"@/gone/a.css", "@/gone/b.css"} << QStringList{"@/gone/p.html"}
        << QStringLiteral("@/gone/out.css");
    QTest::newRow("a folder in place of the store") << int(Store::Folder) << QByteArray() << true
                                                    << QStringList{} << QStringList{} << QString();
  }

  void startsAndMergesAsAlways() {
    QFETCH(int, store);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exact);
    QFETCH(QStringList, css);
    QFETCH(QStringList, html);
    QFETCH(QString, output);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString at = folder.path();
    // The folder's path goes into the store as bytes in the file system's encoding. The expected
    // values below get the same replacement as strings, so both sides name the same files.
    bytes.replace('@', QFile::encodeName(at));
    output.replace('@', at);
    for (QStringList* list : {&css, &html}) {
      list->replaceInStrings(QStringLiteral("@"), at);
    }
    const QString storePath = folder.filePath(QStringLiteral("Quorlin.conf"));
    if (static_cast<Store>(store) == Store::Folder) {
      QVERIFY(QDir().mkpath(storePath));
    } else {
      // The file closes at the end of this block, before QSettings opens the same path.
      QFile file(storePath);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QCOMPARE(file.write(bytes), bytes.size());
    }

    ScriptedMergerUser user;
    // Declared outside the block because it is compared with the store after the dialog is gone.
    QStringList loadedCss;
    {
      // The block ends the life of the dialog and then of the settings, so pending values are on
      // disk before the store is opened again below.
      QSettings settings(storePath, QSettings::IniFormat);
      CDialogMain dialog(settings, user);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      loadedCss = Entries(dialog.findChild<QListWidget*>(QStringLiteral("cssList")));
      const QStringList loadedHtml =
          Entries(dialog.findChild<QListWidget*>(QStringLiteral("htmlList")));
      const QString loadedOutput =
          dialog.findChild<QLineEdit*>(QStringLiteral("outputBox"))->text();
      if (exact) {
        QCOMPARE(loadedCss, css);
        QCOMPARE(loadedHtml, html);
        QCOMPARE(loadedOutput, output);
      }

      dialog.findChild<QPushButton*>(QStringLiteral("mergeButton"))->click();
      CDialogProgress* progress = dialog.ProgressWindow();
      // The branches follow the order of the checks in a merge: too few CSS files is reported
      // before a missing output. A refused merge shows one message and opens no progress window.
      if (loadedCss.size() < 2) {
        QCOMPARE(user.MessageTexts(), std::vector<std::string>{"Please add CSS files to merge."});
        QVERIFY(progress == nullptr);
      } else if (loadedOutput.trimmed().isEmpty()) {
        QCOMPARE(user.MessageTexts(), std::vector<std::string>{"Please set output CSS file."});
        QVERIFY(progress == nullptr);
      } else {
        // The first listed file is gone: the run stops at it.
        QVERIFY(user.messages.empty());
        QVERIFY(progress != nullptr);
        QCOMPARE(Entries(progress->LogList()),
                 QStringList({"** Reading CSS files to Merge.",
                              QString::fromStdString(quorlin::LogSeparator),
                              "  Reading " + loadedCss.first(), "  -> Error on loading."}));
        // The button must be usable after a failed run too, or the window could not be confirmed.
        QVERIFY(progress->OkButton()->isEnabled());
      }
      QVERIFY(dialog.isVisible());
      // The answer is set before the click because Exit asks its question while the click is being
      // handled.
      user.answers = {Answer::Yes};
      dialog.findChild<QPushButton*>(QStringLiteral("exitButton"))->click();
      QVERIFY(!dialog.isVisible());
    }

    // The run created nothing, and the lists went back to the store as they were.
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("gone"))));
    // Saving the settings must neither replace the folder nor leave a file inside it.
    if (static_cast<Store>(store) == Store::Folder) {
      QVERIFY(QFileInfo(storePath).isDir());
      QVERIFY(QDir(storePath).isEmpty());
    } else {
      QSettings reopened(storePath, QSettings::IniFormat);
      // Keys count from 1 while the list counts from 0, so CSS1 is loadedCss[0]. With an empty
      // list a missing count passes as well, since it reads as 0.
      QCOMPARE(reopened.value(QStringLiteral("CSS Count")).toInt(), loadedCss.size());
      for (int i = 0; i < loadedCss.size(); ++i) {
        QCOMPARE(reopened.value(QStringLiteral("CSS%1").arg(i + 1)).toString(), loadedCss[i]);
      }
    }
  }
};

}  // namespace
}  // namespace quorlin

// The class with Q_OBJECT is declared in this source file and not in a header, so the code moc
// generates for it has to be included after the class.
LUMEN_QTEST_MAIN(quorlin::BadSettingsTest)
#include "bad_settings_test.moc"
