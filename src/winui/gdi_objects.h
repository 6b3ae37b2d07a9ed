// Owners of GDI objects and device contexts, each freed the way that it was made, so that no
// path of a window's code leaks one or frees one twice.
#pragma once

#include <windows.h>

#include "winui/unique_handle.h"

namespace lumen {

namespace gdi_detail {
inline void DeleteGdiObject(HGDIOBJ object) {
  DeleteObject(object);
}
inline void DestroyIconHandle(HICON icon) {
  DestroyIcon(icon);
}
inline void DeleteMemoryDc(HDC dc) {
  DeleteDC(dc);
}
}  // namespace gdi_detail

// Objects made by CreateFont, CreateBitmap, CreateSolidBrush, CreatePen, LoadImage and the like.
using FontHandle = UniqueHandle<HFONT, gdi_detail::DeleteGdiObject>;
using BitmapHandle = UniqueHandle<HBITMAP, gdi_detail::DeleteGdiObject>;
using BrushHandle = UniqueHandle<HBRUSH, gdi_detail::DeleteGdiObject>;
using PenHandle = UniqueHandle<HPEN, gdi_detail::DeleteGdiObject>;
// An icon loaded with LoadImage at a size of its own (not a shared one, which nobody frees).
using IconHandle = UniqueHandle<HICON, gdi_detail::DestroyIconHandle>;

// A memory device context made by CreateCompatibleDC; null when it could not be made.
class MemoryDc : public UniqueHandle<HDC, gdi_detail::DeleteMemoryDc> {
 public:
  explicit MemoryDc(HDC compatibleWith)
      : UniqueHandle<HDC, gdi_detail::DeleteMemoryDc>(CreateCompatibleDC(compatibleWith)) {}
};

// A window's device context from GetDC (its client area) or GetWindowDC (the whole window: for
// the desktop window, every monitor at its virtual-screen place), given back with ReleaseDC.
class WindowDc {
 public:
  enum class Area { Client, WholeWindow };
  explicit WindowDc(HWND window, Area area = Area::Client)
      : window_(window), dc_(area == Area::Client ? GetDC(window) : GetWindowDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr) {
      ReleaseDC(window_, dc_);
    }
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;

  // Null when the system gave none.
  HDC Get() const { return dc_; }
  explicit operator bool() const { return dc_ != nullptr; }

 private:
  HWND window_;
  HDC dc_;
};

// Selects `object` into `dc` and, when it goes, selects back the object that it replaced, so
// that the object can be freed and the device context is left as it was found.
class SelectedObject {
 public:
  SelectedObject(HDC dc, HGDIOBJ object)
      : dc_(dc),
        previous_(dc != nullptr && object != nullptr ? SelectObject(dc, object) : nullptr) {}
  ~SelectedObject() {
    if (previous_ != nullptr) {
      SelectObject(dc_, previous_);
    }
  }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// The program's icon `iconId` of `instance` in the big and the small size of `dpi`, set on
// `window`, which shows them while this lives.
struct WindowIcons {
  IconHandle bigIcon;
  IconHandle smallIcon;
};
WindowIcons SetWindowIcons(HWND window, HINSTANCE instance, int iconId, UINT dpi);

}  // namespace lumen
