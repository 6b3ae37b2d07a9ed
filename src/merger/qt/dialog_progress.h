// The modeless "Progress" window of a merge run: a progress bar and the run's log.
#pragma once

#include <QDialog>
#include <string>

#include "cssmerge/progress_log.h"

class QListWidget;
class QProgressBar;
class QPushButton;

namespace quorlin {

class LogLineDelegate;

class CDialogProgress : public QDialog, public ProgressLog {
  Q_OBJECT

 public:
  // A top-level window with no parent, so that it gets a taskbar entry of its own, with a title
  // bar but no close box. Created hidden; whoever creates it owns it and keeps it above their
  // own window.
  CDialogProgress();

  // Appends the line as the last entry (never sorted) and scrolls the list so that it shows.
  void AppendLogLine(std::string line) override;
  // Sets the bar, 0..100.
  void SetProgressPosition(int position) override;
  // Paints the log now: a run holds the thread, so these calls are when it becomes visible.
  void RefreshLog() override;
  // Sleeps the thread: the run's pauses are real, and no input is handled during them.
  void Pause(int milliseconds) override;

  void EnableOk(bool enabled);
  void ClearLog();

  QProgressBar* ProgressBar() const { return progressBar_; }
  QListWidget* LogList() const { return logList_; }
  QPushButton* OkButton() const { return okButton_; }

 public slots:
  // OK and Escape hide the window; its lines and bar stay for the next look.
  void reject() override;

 private:
  QProgressBar* progressBar_;
  QListWidget* logList_;
  LogLineDelegate* logLines_;
  QPushButton* okButton_;
};

}  // namespace quorlin
