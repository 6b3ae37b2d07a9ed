#include "editor/qt/qt_color_table_user.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

#include "editor/window_texts.h"

namespace velmora {

namespace {

const QString kTitle =
    QString::fromLatin1(kProgramTitle.data(), static_cast<qsizetype>(kProgramTitle.size()));

QString Latin1Text(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<std::string> RunChooser(QFileDialog& chooser) {
  chooser.setNameFilter(ColorTableFileFilter());
  if (chooser.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  const QStringList chosen = chooser.selectedFiles();
  if (chosen.isEmpty()) {
    return std::nullopt;
  }
  return QFile::encodeName(chosen.first()).toStdString();
}

}  // namespace

QString ColorTableFileFilter() {
  return QStringLiteral("%1 (%2)").arg(Latin1Text(kColorTableFilterName),
                                       Latin1Text(kColorTableFilterPattern));
}

void QtColorTableUser::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::Warning, kTitle, QString::fromLocal8Bit(text), QMessageBox::Ok,
                  owner);
  box.exec();
}

ColorTableUser::Answer QtColorTableUser::Ask(const std::string& question, bool withCancel) {
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  if (withCancel) {
    buttons |= QMessageBox::Cancel;
  }
  QMessageBox box(QMessageBox::Question, kTitle, QString::fromLocal8Bit(question), buttons, owner);
  box.setDefaultButton(QMessageBox::Yes);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      // Closing the box counts as its escape answer.
      return withCancel ? Answer::Cancel : Answer::No;
  }
}

std::optional<std::string> QtColorTableUser::ChooseImportFile() {
  QFileDialog chooser(owner, QStringLiteral("Open"));
  chooser.setAcceptMode(QFileDialog::AcceptOpen);
  chooser.setFileMode(QFileDialog::ExistingFile);
  chooser.selectFile(Latin1Text(kImportInitialFileName));
  return RunChooser(chooser);
}

std::optional<std::string> QtColorTableUser::ChooseExportFile() {
  QFileDialog chooser(owner, QStringLiteral("Export as"));
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setFileMode(QFileDialog::AnyFile);
  chooser.setDefaultSuffix(QStringLiteral("xml"));
  // Replacing an existing file is confirmed first.
  chooser.setOption(QFileDialog::DontConfirmOverwrite, false);
  return RunChooser(chooser);
}

}  // namespace velmora
