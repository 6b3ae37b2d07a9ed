/*
 * Takes file drags onto a list box and turns the Delete key into a signal, changing no rows
 * itself. While a drag hovers, the enter and move handlers ask OffersFiles whether to accept it.
 * At the drop, AcceptedFiles filters the paths one by one, and FilesDropped hands on those that
 * remain.
 */
#include "merger/qt/file_list.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

#include <string>
#include <vector>

#include "merger/main_dialog_controller.h"

namespace quorlin {

CFileList::CFileList(FileListKind kind, QWidget* parent) : QListWidget(parent), kind_(kind) {
  setAcceptDrops(true);
}

QStringList CFileList::AcceptedFiles(const QMimeData* data) const {
  QStringList paths;
  if (data == nullptr || !data->hasUrls()) {
    return paths;
  }
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) {
      continue;
    }
    const QString path = url.toLocalFile();
    // The rule gets the path in the file system's encoding; the signal carries the QString.
    if (IsDroppableFile(kind_, QFile::encodeName(path).toStdString())) {
      paths.append(path);
    }
  }
  return paths;
}

bool CFileList::OffersFiles(const QMimeData* data) const {
  std::vector<std::string> paths;
  if (data != nullptr && data->hasUrls()) {
    for (const QUrl& url : data->urls()) {
      if (url.isLocalFile()) {
        paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
      }
    }
  }
  // Null data or data without URLs still reaches the rule, as an empty list of paths.
  return MainDialogController::DragOffersFiles(kind_, paths);
}

// A drag that carries nothing this list takes is refused, so the cursor says so before the drop.
void CFileList::dragEnterEvent(QDragEnterEvent* event) {
  if (!OffersFiles(event->mimeData())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

// Without this override the base view would judge each move by its own item formats and could
// refuse files that the enter handler took.
void CFileList::dragMoveEvent(QDragMoveEvent* event) {
  if (!OffersFiles(event->mimeData())) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void CFileList::dropEvent(QDropEvent* event) {
  const QStringList paths = AcceptedFiles(event->mimeData());
  // A mixed drop goes through with the files that pass; it is refused only when none is left.
  if (paths.isEmpty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit FilesDropped(paths);
}

void CFileList::keyPressEvent(QKeyEvent* event) {
  // The plain key only: some desktops also bind Ctrl+D to "delete", too easy to hit here.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  if (event->key() == Qt::Key_Delete && plain) {
    emit DeletePressed();
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

}  // namespace quorlin
