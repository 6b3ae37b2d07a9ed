/*
 * Ties a C++ object to a modeless dialog. Create passes the object to WM_INITDIALOG, where
 * DialogProc stores it in DWLP_USER; later messages find it there and go on to HandleMessage,
 * until WM_NCDESTROY cuts the tie and clears window_. The loops offer each message to
 * TranslateDialogMessage first and dispatch only what it leaves.
 */
#include "winui/dialog_window.h"

namespace lumen {

DialogWindow::~DialogWindow() {
  if (window_ != nullptr) {
    // The derived parts are gone: what the window says while it goes reaches nobody.
    SetWindowLongPtrW(window_, DWLP_USER, 0);
    DestroyWindow(window_);
  }
}

bool DialogWindow::Create(HINSTANCE instance, int templateId, HWND owner) {
  // WM_INITDIALOG arrives inside this call, so window_ and dpi_ are set and OnInitDialog has run
  // by the time it returns.
  return CreateDialogParamW(instance, MAKEINTRESOURCEW(templateId), owner, DialogProc,
                            reinterpret_cast<LPARAM>(this)) != nullptr;
}

void DialogWindow::Destroy() {
  if (window_ != nullptr) {
    // WM_NCDESTROY clears window_ during this call, so a second Destroy or the base destructor
    // finds nothing left to do. Called from a derived destructor, it still lets that class's
    // overrides see the closing messages.
    DestroyWindow(window_);
  }
}

bool DialogWindow::TranslateDialogMessage(MSG& message) {
  if (PreTranslateMessage(message)) {
    return true;
  }
  // The hook may have ended the dialog.
  return window_ != nullptr && IsDialogMessageW(window_, &message) != 0;
}

INT_PTR CALLBACK DialogWindow::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<DialogWindow*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->window_ = window;
    self->dpi_ = static_cast<int>(GetDpiForWindow(window));
    return self->OnInitDialog();
  }
  // Messages before WM_INITDIALOG (WM_SETFONT, WM_NCCREATE, ...) go to the dialog manager alone.
  auto* self = reinterpret_cast<DialogWindow*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr) {
    return FALSE;
  }
  switch (message) {
    case WM_DPICHANGED: {
      self->dpi_ = HIWORD(wParam);
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      // The hook runs after the move but before the dialog manager's own handling, which the FALSE
      // below lets go ahead; work that needs the rescaled controls has to be posted.
      self->OnDpiChanged();
      return FALSE;
    }
    case WM_NCDESTROY:
      // Also when an owner's end takes this window with it.
      SetWindowLongPtrW(window, DWLP_USER, 0);
      self->window_ = nullptr;
      return FALSE;
    default:
      return self->HandleMessage(message, wParam, lParam);
  }
}

void RunMessageLoop(DialogWindow& dialog) {
  MSG message;
  // The window is checked before each wait, since GetMessageW could block for good once the dialog
  // is gone. It gives 0 for WM_QUIT and -1 for an error, and both end the loop.
  while (dialog.Window() != nullptr && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!dialog.TranslateDialogMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

void HandleWaitingMessages(DialogWindow& dialog) {
  MSG message;
  // Returns once the queue is empty instead of waiting for more.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!dialog.TranslateDialogMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

}  // namespace lumen
