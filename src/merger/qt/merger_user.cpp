/*
 * Asks the user through modal Qt message boxes and file choosers and returns plain values: an
 * Answer, or a path in the file system's encoding. Both pickers set up a chooser and finish in
 * ChosenPath, where a cancelled chooser becomes an empty path. The windows take owner_ as their
 * parent, which is null until SetOwner is called.
 */
#include "merger/qt/merger_user.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "merger/main_dialog_rules.h"
#include "merger/qt/utf8_text.h"

namespace quorlin {
namespace {

std::string ChosenPath(QFileDialog& chooser) {
  if (chooser.exec() != QDialog::Accepted)
    return {};
  // value(0) yields an empty string for an empty selection, where indexing would be out of range.
  return QFile::encodeName(chooser.selectedFiles().value(0)).toStdString();
}

}  // namespace

Answer DesktopMergerUser::ShowMessage(std::string_view text, MessageButtons buttons) {
  const QMessageBox::StandardButtons shown =
      buttons == MessageButtons::Ok ? QMessageBox::Ok : QMessageBox::Yes | QMessageBox::No;
  QMessageBox box(QMessageBox::Question, FromUtf8(kMessageTitle), FromUtf8(text), shown, owner_);
  switch (box.exec()) {
    case QMessageBox::Ok:
      return Answer::Ok;
    case QMessageBox::Yes:
      return Answer::Yes;
    // A box with OK alone has one possible answer; otherwise whatever is not Yes counts as No.
    default:
      return buttons == MessageButtons::Ok ? Answer::Ok : Answer::No;
  }
}

std::string DesktopMergerUser::PickOpenFile(const FileFilter& filter) {
  // No title of its own: the chooser shows the platform's default one.
  QFileDialog chooser(owner_);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setNameFilter(FromUtf8(filter.description));
  return ChosenPath(chooser);
}

std::string DesktopMergerUser::PickOutputFile() {
  QFileDialog chooser(owner_, FromUtf8(kOutputChooserTitle));
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setFileMode(QFileDialog::AnyFile);
  chooser.setNameFilter(FromUtf8(OpenFileFilter(FileListKind::Css).description));
  // Added by the chooser to a typed name that has no suffix.
  chooser.setDefaultSuffix(FromUtf8(kOutputDefaultExtension));
  return ChosenPath(chooser);
}

}  // namespace quorlin
