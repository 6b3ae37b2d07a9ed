// A list box of file paths that takes files dropped from a file manager and reports the Delete
// key; the main dialog decides what is added and removed.
#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

#include "merger/main_dialog_rules.h"

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMimeData;

namespace quorlin {

class CFileList : public QListWidget {
  Q_OBJECT

 public:
  // A list of `kind`, which decides what is dropped onto it (IsDroppableFile).
  CFileList(FileListKind kind, QWidget* parent);

  FileListKind Kind() const { return kind_; }

  // The paths of the local files in `data` that are offered to this list, in the order dropped.
  QStringList AcceptedFiles(const QMimeData* data) const;

 signals:
  void FilesDropped(const QStringList& paths);
  void DeletePressed();

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Whether a drag of `data` is taken: the rule that Quorlin.exe's lists apply as well
  // (MainDialogController::DragOffersFiles).
  bool OffersFiles(const QMimeData* data) const;

  FileListKind kind_;
};

}  // namespace quorlin
