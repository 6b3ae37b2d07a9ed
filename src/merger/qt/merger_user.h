// What the main dialog asks of the user: message boxes and file choosers. The program shows real
// ones; tests script the answers.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace quorlin {

class MergerUser {
 public:
  virtual ~MergerUser() = default;

  // A message box titled "Quorlin" with the question icon and `buttons`; gives the button
  // chosen (closing the box counts as its escape button).
  virtual QMessageBox::StandardButton ShowMessage(QWidget* parent, const QString& text,
                                                  QMessageBox::StandardButtons buttons) = 0;

  // Lets the user choose one existing file matching `filter`, the description of an
  // OpenFileFilter; its full path, or empty when the user cancels.
  virtual QString PickOpenFile(QWidget* parent, const QString& filter) = 0;

  // The save-file chooser of the output file, titled "Set output CSS File", with the CSS filter,
  // the default suffix "css" and a question before an existing file is chosen; the full path,
  // or empty when the user cancels. Nothing is written to the file.
  virtual QString PickOutputFile(QWidget* parent) = 0;
};

// The real boxes and choosers of the desktop.
class DesktopMergerUser : public MergerUser {
 public:
  QMessageBox::StandardButton ShowMessage(QWidget* parent, const QString& text,
                                          QMessageBox::StandardButtons buttons) override;
  QString PickOpenFile(QWidget* parent, const QString& filter) override;
  QString PickOutputFile(QWidget* parent) override;
};

}  // namespace quorlin
