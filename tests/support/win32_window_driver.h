// Drives Win32 windows in-process with the messages that a user's input makes, and reads back
// what they show. Texts are UTF-8.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/utf8_path.h"

namespace lumen_test {

// UTF-8 and the windows' UTF-16, converted by the standard library's paths.
inline std::wstring Wide(std::string_view text) {
  return FileSystemPath(text).wstring();
}
inline std::string Utf8(const std::wstring& text) {
  return Utf8Path(std::filesystem::path(text));
}

// Handles every message that waits in the thread's queue as a program's loop does: each goes to
// `dialogMessage` first (the dialog managers' keys), and to its window when that declines it.
inline void Pump(const std::function<bool(MSG&)>& dialogMessage) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (!dialogMessage(message)) {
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
    names += Wide(path);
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
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return Utf8(text);
}

inline std::string ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return Utf8(name);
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

}  // namespace lumen_test
