// The editor survives a colour table in a bad state: it opens with its message and an empty
// list, and leaves what it found where color.xml should be as it was.
#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTest>

#include "files/file_system.h"
#include "support/qt_test_main.h"
#include "support/velmora/window_under_test.h"

namespace velmora {
namespace {

using lumen_test::Documents;
using lumen_test::FakeScreen;
using lumen_test::ScriptedUser;
using lumen_test::TableText;
using lumen_test::TextReference;
using lumen_test::Texts;

// The ways the table path is prepared. The values pass through an int test column and are cast
// back in the slot, so a new state needs a data row as well as its case in the first switch.
enum class StoredState { Folder, Garbage, DeeplyNested, Pipe, ReadError };

class BadStoredStateTest : public QObject {
  Q_OBJECT

 private slots:
  void opensEmptyWithItsMessageAndTouchesNothing_data() {
    QTest::addColumn<int>("state");
    QTest::newRow("color.xml is a folder") << static_cast<int>(StoredState::Folder);
    QTest::newRow("color.xml is garbage") << static_cast<int>(StoredState::Garbage);
    QTest::newRow("color.xml nests a million elements")
        << static_cast<int>(StoredState::DeeplyNested);
    QTest::newRow("color.xml is a named pipe") << static_cast<int>(StoredState::Pipe);
    QTest::newRow("color.xml cannot be read") << static_cast<int>(StoredState::ReadError);
  }
  void opensEmptyWithItsMessageAndTouchesNothing() {
    QFETCH(int, state);
    Documents documents;
    const QString path = documents.TablePath();
    QByteArray bytes;
    switch (static_cast<StoredState>(state)) {
      case StoredState::Folder:
        QVERIFY(QDir().mkpath(path));
        break;
      case StoredState::Garbage:
        // The text holds NUL bytes, so its length of 22 is given: without it QByteArray would stop
        // at the first NUL, after 8 bytes.
        bytes = QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF<?xml", 22);
        break;
      case StoredState::DeeplyNested:
        // The tags balance, so the text is well-formed and its depth alone is the trouble: a
        // parser that recurses per level would need a million frames.
        bytes = "<?xml version=\"1.0\"?>\r\n" + QByteArray("<e>").repeated(1'000'000) +
                QByteArray("</e>").repeated(1'000'000);
        break;
      case StoredState::Pipe:
        // mkfifo makes no parent folders, and WriteFile is not called for this state, so the
        // folder comes first.
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
      case StoredState::ReadError:
        bytes = TableText(3);
        break;
    }
    // The folder and the pipe leave bytes empty, so nothing is written over them.
    if (!bytes.isEmpty()) {
      documents.WriteFile(bytes);
    }
    if (static_cast<StoredState>(state) == StoredState::ReadError) {
      // Set after the file is written and cleared right after the constructor, so the fault meets
      // the load and not the checks that follow.
      lumen::SetFileFaultHook([](lumen::FileStep step) { return step == lumen::FileStep::Read; });
    }
    ScriptedUser user;
    FakeScreen screen;
    // The constructor loads the table. A plain blocking open of the pipe would wait here for a
    // writer, so getting past this line is part of that row's test.
    CDialogMain dialog(documents.Folder(), user, screen);
    lumen::SetFileFaultHook({});

    QCOMPARE(Texts(user.messages),
             QStringList{"Fail to load color table, please close this program and execute again."});
    QVERIFY(dialog.TableModel().currentColors.empty());
    QVERIFY(dialog.TableModel().startupColors.empty());
    QVERIFY(!dialog.TableModel().IsModified());
    QCOMPARE(dialog.findChild<QScrollBar*>("listScrollBar")->maximum(), 0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage image = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect header(QPoint(30, 36), QPoint(68, 57));
    QCOMPARE(image.copy(header), TextReference(header, Qt::white, Qt::black, {{{30, 36}, "0"}}));

    const QFileInfo found(path);
    switch (static_cast<StoredState>(state)) {
      case StoredState::Folder:
        QVERIFY(found.isDir());
        QVERIFY(QDir(path).isEmpty());
        break;
      case StoredState::Pipe: {
        struct stat st {};
        // lstat looks at the entry without opening it; reading the pipe back would wait for a
        // writer.
        QCOMPARE(lstat(QFile::encodeName(path).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
        break;
      }
      default:
        QCOMPARE(documents.ReadTable(), bytes);
        break;
    }
    // System makes the listing include pipes and Hidden includes dot files, so a leftover
    // temporary file would show up beside color.xml.
    QCOMPARE(QDir(found.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"color.xml"});
  }
};

}  // namespace
}  // namespace velmora

LUMEN_QTEST_MAIN(velmora::BadStoredStateTest)
#include "bad_stored_state_test.moc"
