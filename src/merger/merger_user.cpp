/*
 * Asks the user through Qt's own dialogs: a message box and two file choosers, each built for one
 * question and run modally until it is answered.
 */
#include "merger/merger_user.h"

#include <QFileDialog>
#include <QStringList>

namespace quorlin {

QMessageBox::StandardButton DesktopMergerUser::ShowMessage(QWidget* parent, const QString& text,
                                                           QMessageBox::StandardButtons buttons) {
  QMessageBox box(QMessageBox::Question, QStringLiteral("Quorlin"), text, buttons, parent);
  return static_cast<QMessageBox::StandardButton>(box.exec());
}

// A cancelled chooser gives a null QString, which callers see as an empty path.
QString DesktopMergerUser::PickOpenFile(QWidget* parent, const QString& filter) {
  // No title of its own: the chooser shows the platform's default one.
  QFileDialog chooser(parent);
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.setNameFilter(filter);
  if (chooser.exec() != QDialog::Accepted) {
    return QString();
  }
  // value(0) gives an empty string instead of failing if the list has no entry.
  return chooser.selectedFiles().value(0);
}

QString DesktopMergerUser::PickOutputFile(QWidget* parent) {
  QFileDialog chooser(parent, QStringLiteral("Set output CSS File"));
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setFileMode(QFileDialog::AnyFile);
  chooser.setNameFilter(QString::fromLatin1(kCssFileFilter));
  // Added when the typed name has no suffix: "site" is returned as "site.css".
  chooser.setDefaultSuffix(QStringLiteral("css"));
  if (chooser.exec() != QDialog::Accepted) {
    return QString();
  }
  return chooser.selectedFiles().value(0);
}

}  // namespace quorlin
