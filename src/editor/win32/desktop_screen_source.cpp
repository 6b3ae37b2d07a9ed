#include "editor/win32/desktop_screen_source.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "editor/color_value.h"

namespace velmora {

namespace {

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM screens) {
  reinterpret_cast<std::vector<PixelRect>*>(screens)->push_back(
      {rect->left, rect->top, rect->right, rect->bottom});
  return TRUE;
}

// A device context of the whole screen, released when it goes.
class ScreenDc {
 public:
  ScreenDc() : dc_(GetWindowDC(GetDesktopWindow())) {}
  ~ScreenDc() {
    if (dc_ != nullptr) {
      ReleaseDC(GetDesktopWindow(), dc_);
    }
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace

std::optional<DesktopLayout> DesktopScreenSource::ReadLayout() {
  DesktopLayout layout;
  POINT cursor{};
  if (!GetCursorPos(&cursor)) {
    return std::nullopt;
  }
  layout.cursor = {cursor.x, cursor.y};
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&layout.screens));
  if (layout.screens.empty()) {
    return std::nullopt;
  }
  return layout;
}

bool DesktopScreenSource::ReadPixels(const PixelRect& area, std::span<ColorValue> pixels) {
  const int width = area.Width();
  const int height = area.Height();
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return false;
  }
  ScreenDc screen;
  if (screen.get() == nullptr) {
    return false;
  }
  // The desktop's device context has the primary monitor's top-left at (0,0), so that virtual
  // screen coordinates address it as they come.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) {
    return false;
  }
  HDC memory = CreateCompatibleDC(screen.get());
  bool copied = false;
  if (memory != nullptr) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    copied = BitBlt(memory, 0, 0, width, height, screen.get(), area.left, area.top, SRCCOPY) != 0;
    GdiFlush();
    SelectObject(memory, previous);
    DeleteDC(memory);
  }
  if (copied) {
    const auto* rows = static_cast<const std::uint32_t*>(bits);
    for (std::size_t k = 0; k < static_cast<std::size_t>(width) * height; ++k) {
      const std::uint32_t bgra = rows[k];
      pixels[k] = MakeColorValue((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
    }
  }
  DeleteObject(bitmap);
  return copied;
}

}  // namespace velmora
