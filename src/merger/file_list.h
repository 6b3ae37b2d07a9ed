// A list box of file paths that takes files dropped from a file manager and reports the Delete
// key; the main dialog decides what is added and removed.
#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QKeyEvent;
class QMimeData;

namespace quorlin {

class CFileList : public QListWidget {
  Q_OBJECT

 public:
  // Only existing regular files whose name ends in "." and `suffix` (any letter case) are taken.
  CFileList(const QString& suffix, QWidget* parent);

  // The paths of the files in `data` that this list takes, in the order dropped.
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
  QString suffix_;
};

}  // namespace quorlin
