/*
 * Reads the desktop through GDI for the sampler: where the cursor and monitors are, and the
 * colours in a rectangle. ReadPixels copies the area into a bitmap whose memory it can read
 * directly, then converts it pixel by pixel. Nothing is kept between calls, and a call that fails
 * says so by its result.
 */
#include "editor/win32/desktop_screen_source.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include "editor/color_value.h"
#include "winui/gdi_objects.h"

namespace velmora {

namespace {

// The LPARAM is the vector that ReadLayout passes; TRUE asks for the next monitor.
BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM screens) {
  reinterpret_cast<std::vector<PixelRect>*>(screens)->push_back(
      {rect->left, rect->top, rect->right, rect->bottom});
  return TRUE;
}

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
  // An empty area or too short a span is refused before any GDI object is made.
  if (width <= 0 || height <= 0 ||
      pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return false;
  }
  const lumen::WindowDc screen(GetDesktopWindow(), lumen::WindowDc::Area::WholeWindow);
  if (!screen) {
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
  const lumen::BitmapHandle bitmap(
      CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) {
    return false;
  }
  bool copied = false;
  if (const lumen::MemoryDc memory(screen.Get()); memory) {
    const lumen::SelectedObject selected(memory.Get(), bitmap.Get());
    copied =
        BitBlt(memory.Get(), 0, 0, width, height, screen.Get(), area.left, area.top, SRCCOPY) != 0;
    // GDI may hold drawing back in a batch, which must be finished before the bitmap's memory is
    // read.
    GdiFlush();
  }
  if (copied) {
    const auto* rows = static_cast<const std::uint32_t*>(bits);
    for (std::size_t k = 0; k < static_cast<std::size_t>(width) * height; ++k) {
      // A pixel reads as 0x00RRGGBB: 0x00FF8000 gives red 255, green 128 and blue 0. Rows of
      // 32-bit pixels have no padding, so one index runs through the whole bitmap.
      const std::uint32_t bgra = rows[k];
      pixels[k] = MakeColorValue((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
    }
  }
  return copied;
}

bool DesktopScreenSource::MovePointerBy(int dx, int dy) {
  POINT cursor{};
  return GetCursorPos(&cursor) && SetCursorPos(cursor.x + dx, cursor.y + dy);
}

}  // namespace velmora
