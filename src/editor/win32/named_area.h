// An invisible window over a painted area that names it for screen readers: the mouse passes
// through it to the dialog, and nothing of it is painted.
#pragma once

#include <windows.h>

#include <string>

#include "editor/win32/window_accessible.h"

namespace velmora {

class NamedArea : private AccessibleSource {
 public:
  // Makes the window as the last child of `dialog`; LayOut places it.
  NamedArea(HWND dialog, HINSTANCE instance, long role);
  ~NamedArea();
  NamedArea(const NamedArea&) = delete;
  NamedArea& operator=(const NamedArea&) = delete;

  HWND Window() const { return window_; }
  // Sets the name (the window's text); true when it changed.
  bool SetName(const std::wstring& name);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  long Role() const override { return role_; }
  std::wstring Name() const override;

  long role_;
  HWND window_ = nullptr;
  WindowAccessible* accessible_ = nullptr;
};

}  // namespace velmora
