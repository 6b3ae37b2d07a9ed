// The modeless "Progress" window of a merge run, made from dialog template 103: a progress bar
// and the run's log.
#pragma once

#include <windows.h>

#include <string>

#include "cssmerge/progress_log.h"
#include "winui/dialog_window.h"

namespace quorlin {

class CDialogProgress : public lumen::DialogWindow, public ProgressLog {
 public:
  // Creates the window from template 103 of `instance`, owned by `owner`, so that it stays above
  // it, with a taskbar button of its own and no close box; the template shows it at once. The
  // bar's range is 0..100.
  CDialogProgress(HINSTANCE instance, HWND owner);
  // Destroys the window.
  ~CDialogProgress() override;

  // Appends the line as the last entry (never sorted) and scrolls the list so that it shows
  // once the log is refreshed. The list's horizontal scroll bar reaches the end of the longest
  // line.
  void AppendLogLine(std::string line) override;
  // Sets the bar, 0..100.
  void SetProgressPosition(int position) override;
  // Repaints the log list at once, background included, and whatever else of this window and
  // its owner waits to be painted: a run holds the thread, so these calls are when it shows.
  void RefreshLog() override;
  // Sleeps the thread: the run's pauses are real, and no input is handled during them.
  void Pause(int milliseconds) override;

  // Shows the window, restored when minimised, and activates it.
  void Show();
  void EnableOk(bool enabled);
  void ClearLog();
  // Measures every line again in the list's font and sets the horizontal extent to the widest;
  // a DPI change does this once the dialog manager has scaled the list.
  void MeasureLogAgain();

  HWND ProgressBar() const;
  HWND LogList() const;
  HWND OkButton() const;

 private:
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The list's font changes after this, when the dialog manager has scaled the controls.
  void OnDpiChanged() override;

  // The width in pixels of the longest line in the log.
  int widestLine_ = 0;
  // Lines were appended since the log was last refreshed; the list does not draw meanwhile.
  bool refreshPending_ = false;
};

}  // namespace quorlin
