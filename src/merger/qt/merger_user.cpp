#include "merger/qt/merger_user.h"

#include <QFileDialog>
#include <QStringList>

#include "merger/main_dialog_rules.h"
#include "merger/qt/utf8_text.h"

namespace quorlin {

QMessageBox::StandardButton DesktopMergerUser::ShowMessage(QWidget* parent, const QString& text,
                                                           QMessageBox::StandardButtons buttons) {
  QMessageBox box(QMessageBox::Question, FromUtf8(kMessageTitle), text, buttons, parent);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString DesktopMergerUser::PickOpenFile(QWidget* parent, const QString& filter) {
  // No title of its own: the chooser shows the platform's default one.
  QFileDialog chooser(parent);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setNameFilter(filter);
  if (chooser.exec() != QDialog::Accepted) {
    return QString();
  }
  return chooser.selectedFiles().value(0);
}

QString DesktopMergerUser::PickOutputFile(QWidget* parent) {
  QFileDialog chooser(parent, FromUtf8(kOutputChooserTitle));
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setFileMode(QFileDialog::AnyFile);
  chooser.setNameFilter(FromUtf8(OpenFileFilter(FileListKind::Css).description));
  chooser.setDefaultSuffix(FromUtf8(kOutputDefaultExtension));
  if (chooser.exec() != QDialog::Accepted) {
    return QString();
  }
  return chooser.selectedFiles().value(0);
}

}  // namespace quorlin
