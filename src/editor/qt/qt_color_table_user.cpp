/*
 * Puts the storage commands' questions to the user in modal Qt dialogs, each blocking until it is
 * closed, and turns the button or file chosen into the caller's types. Both file choosers end in
 * RunChooser, which gives a path or nothing. The filter lists keep the order of the tables they
 * are made from, so a filter's position leads back to its table entry.
 */
#include "editor/qt/qt_color_table_user.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <algorithm>
#include <array>

#include "editor/window_texts.h"

namespace velmora {

namespace {

const QString kTitle =
    QString::fromLatin1(kProgramTitle.data(), static_cast<qsizetype>(kProgramTitle.size()));

// The length is passed along because a string_view need not end in a null character.
QString Latin1Text(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

template <std::size_t count>
QStringList QtFileFilters(const std::array<FileFilter, count>& filters) {
  QStringList list;
  for (const FileFilter& filter : filters) {
    list << QtFileFilter(filter);
  }
  return list;
}

// The chosen file, with the first filter selected at the start.
std::optional<std::string> RunChooser(QFileDialog& chooser, const QStringList& filters) {
  chooser.setNameFilters(filters);
  // Needs at least one filter, as first() may not be called on an empty list.
  chooser.selectNameFilter(filters.first());
  if (chooser.exec() != QDialog::Accepted) {
    return std::nullopt;
  }
  const QStringList chosen = chooser.selectedFiles();
  if (chosen.isEmpty()) {
    return std::nullopt;
  }
  // The path leaves as bytes in the encoding used for file names, not as Qt's UTF-16.
  return QFile::encodeName(chosen.first()).toStdString();
}

// "xml" of "*.xml".
QString ExtensionOf(const FileFilter& filter) {
  // Everything after the first dot counts, so "*.tar.gz" would give "tar.gz".
  return Latin1Text(filter.pattern).section(QLatin1Char('.'), 1);
}

}  // namespace

QString QtFileFilter(const FileFilter& filter) {
  return QStringLiteral("%1 (%2)").arg(Latin1Text(filter.description), Latin1Text(filter.pattern));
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
  return RunChooser(chooser, QtFileFilters(kImportFilters));
}

std::optional<ExportChoice> QtColorTableUser::ChooseExportFile() {
  QFileDialog chooser(owner, QStringLiteral("Export as"));
  chooser.setAcceptMode(QFileDialog::AcceptSave);
  chooser.setFileMode(QFileDialog::AnyFile);
  // A name typed without an extension gets the selected filter's.
  chooser.setDefaultSuffix(ExtensionOf(kExportFilters.front()));
  const QStringList filters = QtFileFilters(kExportFilters);
  // Keeps the suffix in step while the dialog is open. The references stay good because both
  // locals outlive the exec call in RunChooser.
  QObject::connect(
      &chooser, &QFileDialog::filterSelected, &chooser,
      [&chooser, &filters](const QString& filter) {
        // indexOf gives -1 for an unknown filter, which becomes 0, the first entry.
        const qsizetype index = std::max<qsizetype>(filters.indexOf(filter), 0);
        chooser.setDefaultSuffix(ExtensionOf(kExportFilters[static_cast<std::size_t>(index)]));
      });
  // Replacing an existing file is confirmed first.
  chooser.setOption(QFileDialog::DontConfirmOverwrite, false);
  std::optional<std::string> path = RunChooser(chooser, filters);
  if (!path) {
    return std::nullopt;
  }
  // The position is cast straight to PaletteFormat, so kExportFilters must keep the order of that
  // enum. The filter decides the format, not the typed extension: a name ending in ".xml" under
  // another filter gets that filter's format.
  const qsizetype selected = std::max<qsizetype>(filters.indexOf(chooser.selectedNameFilter()), 0);
  return ExportChoice{std::move(*path), static_cast<PaletteFormat>(selected)};
}

}  // namespace velmora
