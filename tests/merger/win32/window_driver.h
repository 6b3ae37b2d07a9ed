// Drives Win32 windows in-process with the messages that a user's input makes, and reads back
// what they show.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "merger/win32/dialog_main.h"
#include "merger/win32/window_text.h"

namespace quorlin::testing {

// Handles every message that waits in the thread's queue as the program's loop does, the dialog
// manager's keys included.
inline void Pump(CDialogMain& dialog) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!dialog.TranslateDialogMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

inline void Click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
}

// A key pressed and released on `control`, as the system queues it; Pump delivers it.
inline void PostKey(HWND control, UINT key) {
  PostMessageW(control, WM_KEYDOWN, key, 1);
  PostMessageW(control, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
}

// Alt with a letter, as the system queues it: the dialog manager looks for the control whose
// text underlines that letter.
inline void PostAltLetter(HWND control, wchar_t letter) {
  PostMessageW(control, WM_SYSCHAR, letter, 1 | (1u << 29));
}

// Holds the keys down for the thread while it lives, as GetKeyState then reports them.
class HeldKeys {
 public:
  explicit HeldKeys(std::vector<int> keys) {
    GetKeyboardState(saved_);
    BYTE held[256];
    GetKeyboardState(held);
    for (int key : keys)
      held[key] |= 0x80;
    SetKeyboardState(held);
  }
  ~HeldKeys() { SetKeyboardState(saved_); }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

 private:
  BYTE saved_[256];
};

// The files of a drag from the file manager, as the shell hands them to WM_DROPFILES; the
// window that takes the drop frees them.
inline HDROP MakeDrop(const std::vector<std::string>& paths) {
  std::wstring names;
  for (const std::string& path : paths) {
    names += WideFromUtf8(path);
    names.push_back(L'\0');
  }
  names.push_back(L'\0');
  const SIZE_T bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  drop->pFiles = sizeof(DROPFILES);
  drop->pt = {10, 10};
  drop->fWide = TRUE;
  memcpy(reinterpret_cast<BYTE*>(drop) + sizeof(DROPFILES), names.data(),
         names.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

// Selects exactly `rows` of an extended-selection list box.
inline void SelectRows(HWND list, const std::vector<int>& rows) {
  SendMessageW(list, LB_SETSEL, FALSE, -1);
  for (int row : rows)
    SendMessageW(list, LB_SETSEL, TRUE, row);
}

// The window's text in UTF-8.
inline std::string Text(HWND window) {
  return WindowTextUtf8(window);
}

inline std::string ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return Utf8FromWide(name);
}

// The child windows in their order, which is the template's and the Tab key's.
inline std::vector<HWND> Children(HWND window) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    children.push_back(child);
  return children;
}

// Where a child lies in its parent's client area.
inline RECT RectInParent(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

}  // namespace quorlin::testing
