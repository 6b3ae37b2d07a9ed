/*
 * Checks the dialogs that DesktopMergerUser puts up: the message box and the choosers for input
 * and output files. Each of these calls blocks in a modal loop until its window is answered, so a
 * test arms WhenShown first and only then makes the call. The handler runs inside that loop,
 * copies what it sees into locals of the test and closes the window. The assertions on those
 * locals follow once the call has returned.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "merger/main_dialog_rules.h"
#include "merger/qt/merger_user.h"
#include "merger/qt/utf8_text.h"
#include "support/qt_test_main.h"

namespace quorlin {
namespace {

// Waits, inside the modal loop that the call under test runs, for its window to appear, then
// lets `act` inspect and answer it.
template <class Window>
void WhenShown(std::function<void(Window*)> act) {
  // Owned by qApp, because this function returns before the first tick; the timer removes itself
  // once it has found its window.
  auto* poll = new QTimer(qApp);
  // The handler is copied, as the parameter is gone by the first tick. Whatever it captures by
  // reference must live until the window is answered.
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act]() {
    // With no modal window yet, or one of another type, the cast gives null and the next tick
    // tries again.
    auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
    if (window == nullptr) {
      return;
    }
    // Stopped before the handler runs, so that events processed while it answers the window cannot
    // call it twice. deleteLater() keeps the timer alive until its own signal has been handled.
    poll->stop();
    poll->deleteLater();
    act(window);
  });
  poll->start(10);
}

class MergerUserTest : public QObject {
  Q_OBJECT

 private slots:
  // Test mode points QStandardPaths at separate locations, away from the user's own files.
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  void messagesAreQuestionsTitledQuorlin_data() {
    // The enums travel as int, which the table knows without registration, and are cast back in
    // the test.
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("OK only") << int(MessageButtons::Ok) << int(QMessageBox::Ok) << int(Answer::Ok);
    QTest::newRow("Yes/No, Yes") << int(MessageButtons::YesNo) << int(QMessageBox::Yes)
                                 << int(Answer::Yes);
    QTest::newRow("Yes/No, No") << int(MessageButtons::YesNo) << int(QMessageBox::No)
                                << int(Answer::No);
  }

  void messagesAreQuestionsTitledQuorlin() {
    QFETCH(int, buttons);
    QFETCH(int, press);
    QFETCH(int, answer);
    QWidget owner;
    // Seen inside the box's own loop and checked after it, so that a failure cannot leave the
    // box open.
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int shownButtons = 0;
    QWidget* parent = nullptr;
    WhenShown<QMessageBox>([&](QMessageBox* box) {
      parent = box->parentWidget();
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      shownButtons = int(box->standardButtons());
      // Inside the handler this name hides the fetched answer, which the last check of the test
      // uses. The pointer is null if the box lacks the button.
      QAbstractButton* answer = box->button(QMessageBox::StandardButton(press));
      if (answer != nullptr) {
        answer->click();
      } else {
        // Ends the modal loop even without the wanted button; the checks after the call then
        // report the difference.
        box->reject();
      }
    });
    DesktopMergerUser user;
    user.SetOwner(&owner);
    const Answer given = user.ShowMessage("Exit the program?", MessageButtons(buttons));
    QCOMPARE(parent, &owner);
    QCOMPARE(title, QStringLiteral("Quorlin"));
    QCOMPARE(text, QStringLiteral("Exit the program?"));
    QCOMPARE(icon, QMessageBox::Question);
    const int expectedButtons = MessageButtons(buttons) == MessageButtons::Ok
                                    ? int(QMessageBox::Ok)
                                    : int(QMessageBox::Yes | QMessageBox::No);
    // Comparing the whole set makes an extra button fail as well as a missing one.
    QCOMPARE(shownButtons, expectedButtons);
    QCOMPARE(int(given), answer);
  }

  void openChooserTakesOneExistingFile() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("page.html");
    // The chooser is expected in ExistingFile mode, so the file has to be there before it can be
    // accepted.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QWidget owner;
    // Both modes start at values other than the expected ones, so a handler that never ran cannot
    // pass.
    QFileDialog::AcceptMode mode = QFileDialog::AcceptSave;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    QStringList filters;
    WhenShown<QFileDialog>([&](QFileDialog* chooser) {
      mode = chooser->acceptMode();
      fileMode = chooser->fileMode();
      filters = chooser->nameFilters();
      chooser->selectFile(path);
      // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
      // file dialog's own version still runs.
      static_cast<QDialog*>(chooser)->accept();
    });
    DesktopMergerUser user;
    user.SetOwner(&owner);
    QCOMPARE(QFile::decodeName(user.PickOpenFile(OpenFileFilter(FileListKind::Html)).c_str()),
             path);
    QCOMPARE(mode, QFileDialog::AcceptOpen);
    QCOMPARE(fileMode, QFileDialog::ExistingFile);
    QCOMPARE(filters, QStringList({"HTML File (*.html)"}));

    // The first timer has removed itself, so the second call needs a new one. Cancelling must give
    // an empty path.
    WhenShown<QFileDialog>([](QFileDialog* chooser) { chooser->reject(); });
    QVERIFY(user.PickOpenFile(OpenFileFilter(FileListKind::Css)).empty());
  }

  void outputChooserAsksBeforeReplacing() {
    QWidget owner;
    QString title;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QString suffix;
    QStringList filters;
    bool confirmsOverwrite = false;
    WhenShown<QFileDialog>([&](QFileDialog* chooser) {
      title = chooser->windowTitle();
      mode = chooser->acceptMode();
      suffix = chooser->defaultSuffix();
      filters = chooser->nameFilters();
      // The option is a negation: when it is not set, the chooser asks before replacing a file.
      confirmsOverwrite = !chooser->testOption(QFileDialog::DontConfirmOverwrite);
      chooser->reject();
    });
    DesktopMergerUser user;
    user.SetOwner(&owner);
    QVERIFY(user.PickOutputFile().empty());
    QCOMPARE(title, QStringLiteral("Set output CSS File"));
    QCOMPARE(mode, QFileDialog::AcceptSave);
    QCOMPARE(suffix, QStringLiteral("css"));
    QCOMPARE(filters, QStringList({"CSS File (*.css)"}));
    QVERIFY(confirmsOverwrite);
  }
};

}  // namespace
}  // namespace quorlin

LUMEN_QTEST_MAIN(quorlin::MergerUserTest)
#include "merger_user_test.moc"
