// A modeless dialog made from a template, one object per dialog, and the message loop that
// drives it. The object receives its window's messages from WM_INITDIALOG until the window is
// gone, follows moves between monitors of different DPI, and sees the thread's messages before
// the dialog manager does.
#pragma once

#include <windows.h>

namespace lumen {

class DialogWindow {
 public:
  virtual ~DialogWindow();
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  // The dialog's window: null before Create and once the window is destroyed.
  HWND Window() const { return window_; }
  // The dots per inch of the window's monitor, 96 until the window exists.
  int Dpi() const { return dpi_; }

  // Gives `message` to PreTranslateMessage, then to this dialog's manager (Tab, Enter, Escape,
  // the underlined letters); true when one of them took it.
  bool TranslateDialogMessage(MSG& message);

 protected:
  DialogWindow() = default;

  // Makes the dialog from template `templateId` of `instance`, owned by `owner` (or none);
  // OnInitDialog runs before this returns. False when the window could not be made.
  bool Create(HINSTANCE instance, int templateId, HWND owner = nullptr);
  // Destroys the window if it is still there. A class whose handlers must see the window's end
  // (WM_DESTROY) calls it in its own destructor: by the time the base's runs, they are gone.
  void Destroy();

  // WM_INITDIALOG, with Window() and Dpi() set. The result is the message's: TRUE lets the
  // dialog manager give the focus to the first control that takes it.
  virtual INT_PTR OnInitDialog() { return TRUE; }
  // Every message after WM_INITDIALOG up to WM_NCDESTROY, in the dialog procedure's terms: TRUE
  // when handled, FALSE to leave it to the dialog manager.
  virtual INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) = 0;
  // What the program must see of a message of the thread before the dialog manager does; true
  // when it handled the message.
  virtual bool PreTranslateMessage(MSG&) { return false; }
  // WM_DPICHANGED, once the window has taken the rectangle that the system suggests and Dpi() is
  // the new monitor's: the place to lay out again. The dialog manager then scales what its DPI
  // behaviour (SetDialogDpiChangeBehavior) leaves it.
  virtual void OnDpiChanged() {}

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  int dpi_ = USER_DEFAULT_SCREEN_DPI;
};

// Handles the thread's messages, each through `dialog.TranslateDialogMessage` first, until the
// dialog's window is gone or WM_QUIT arrives.
void RunMessageLoop(DialogWindow& dialog);
// The same for the messages that wait in the queue now, without waiting for more.
void HandleWaitingMessages(DialogWindow& dialog);

}  // namespace lumen
