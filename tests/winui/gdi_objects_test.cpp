// The owners of GDI objects free what they own, once: each handle is invalid once its owner has
// gone, the process's count of GDI objects is back where it was, and a selected object is
// selected out again.
#include "winui/gdi_objects.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace lumen {
namespace {

// The process's GDI objects as the system counts them. Wine counts none (its GetGuiResources
// answers 0 while the process holds objects), so that there the handles' own checks remain.
std::optional<DWORD> GdiObjectCount() {
  const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  return count != 0 ? std::optional<DWORD>(count) : std::nullopt;
}

// The count is `expected` objects more than `before`, where the system counts them.
void ExpectGdiObjectsAdded(std::optional<DWORD> before, DWORD expected) {
  if (before) {
    EXPECT_EQ(GdiObjectCount(), *before + expected);
  }
}

FontHandle MakeFont() {
  return FontHandle(CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH, L"Tahoma"));
}

TEST(GdiObjectsTest, OwnersFreeWhatTheyOwnWhenTheyGo) {
  const std::optional<DWORD> before = GdiObjectCount();
  HGDIOBJ made[5] = {};
  {
    FontHandle font = MakeFont();
    BitmapHandle bitmap(CreateBitmap(8, 8, 1, 32, nullptr));
    BrushHandle brush(CreateSolidBrush(RGB(1, 2, 3)));
    PenHandle pen(CreatePen(PS_SOLID, 1, RGB(4, 5, 6)));
    const MemoryDc memory(nullptr);
    ASSERT_TRUE(font && bitmap && brush && pen && memory);
    made[0] = font.Get();
    made[1] = bitmap.Get();
    made[2] = brush.Get();
    made[3] = pen.Get();
    made[4] = memory.Get();
    ExpectGdiObjectsAdded(before, 5);
  }
  ExpectGdiObjectsAdded(before, 0);
  for (HGDIOBJ object : made) {
    EXPECT_EQ(GetObjectType(object), 0u) << object;
  }
}

TEST(GdiObjectsTest, AReplacedOrMovedObjectIsFreedOnce) {
  const std::optional<DWORD> before = GdiObjectCount();
  {
    FontHandle font = MakeFont();
    HFONT first = font.Get();
    font.Reset(MakeFont().Detach());
    EXPECT_EQ(GetObjectType(first), 0u);
    ExpectGdiObjectsAdded(before, 1);
    // Resetting to the handle owned already keeps it.
    font.Reset(font.Get());
    EXPECT_EQ(GetObjectType(font.Get()), static_cast<DWORD>(OBJ_FONT));

    FontHandle moved = std::move(font);
    EXPECT_FALSE(font);
    FontHandle target = MakeFont();
    HFONT replaced = target.Get();
    target = std::move(moved);
    EXPECT_EQ(GetObjectType(replaced), 0u);
    EXPECT_EQ(GetObjectType(target.Get()), static_cast<DWORD>(OBJ_FONT));
    ExpectGdiObjectsAdded(before, 1);
  }
  ExpectGdiObjectsAdded(before, 0);
}

TEST(GdiObjectsTest, ASelectedObjectIsSelectedOutWhenItGoes) {
  const MemoryDc memory(nullptr);
  ASSERT_TRUE(memory);
  const HGDIOBJ original = GetCurrentObject(memory.Get(), OBJ_FONT);
  const FontHandle font = MakeFont();
  {
    const SelectedObject selected(memory.Get(), font.Get());
    EXPECT_EQ(GetCurrentObject(memory.Get(), OBJ_FONT), font.Get());
  }
  EXPECT_EQ(GetCurrentObject(memory.Get(), OBJ_FONT), original);
  // Selected out, the font can be freed.
  EXPECT_NE(GetObjectType(font.Get()), 0u);
}

TEST(GdiObjectsTest, AWindowsDeviceContextIsGivenBack) {
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  const std::optional<DWORD> before = GdiObjectCount();
  for (int i = 0; i < 3; ++i) {
    const WindowDc client(window);
    const WindowDc whole(window, WindowDc::Area::WholeWindow);
    EXPECT_TRUE(client && whole);
    EXPECT_EQ(WindowFromDC(client.Get()), window);
  }
  ExpectGdiObjectsAdded(before, 0);
  DestroyWindow(window);
}

TEST(GdiObjectsTest, WindowIconsAreTheWindowsUntilReplaced) {
  HWND window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  // The test program has no icon of its own: the system's application icon stands in for it.
  WindowIcons icons = SetWindowIcons(window, nullptr, 32512, 96);  // IDI_APPLICATION
  ASSERT_TRUE(icons.bigIcon && icons.smallIcon);
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_BIG, 0),
            reinterpret_cast<LRESULT>(icons.bigIcon.Get()));
  EXPECT_EQ(SendMessageW(window, WM_GETICON, ICON_SMALL, 0),
            reinterpret_cast<LRESULT>(icons.smallIcon.Get()));
  HICON old = icons.bigIcon.Get();
  icons = SetWindowIcons(window, nullptr, 32512, 192);
  ICONINFO info{};
  EXPECT_FALSE(GetIconInfo(old, &info));
  ICONINFO shown{};
  ASSERT_TRUE(GetIconInfo(icons.bigIcon.Get(), &shown));
  BITMAP mask{};
  GetObjectW(shown.hbmMask, sizeof mask, &mask);
  EXPECT_EQ(mask.bmWidth, GetSystemMetricsForDpi(SM_CXICON, 192));
  DeleteObject(shown.hbmMask);
  if (shown.hbmColor != nullptr)
    DeleteObject(shown.hbmColor);
  DestroyWindow(window);
}

}  // namespace
}  // namespace lumen
