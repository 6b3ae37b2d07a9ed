/*
 * Fakes the desktop for the dialog, drives it with window messages, and reads its painting back as
 * pixels. The constructor writes the table file and, unless told to wait, calls Start, which
 * builds the dialog; most methods dereference that dialog and so need Start first. Input methods
 * send or post their messages and then pump, so their effects are visible once they return. A menu
 * runs its own message loop, so VisitMenu works from a timer callback that shares a file-level
 * pointer with it.
 */
#include "window_under_test.h"

#include <windowsx.h>

#include <cstdint>
#include <functional>

#include "editor/color_value.h"
#include "editor/win32/window_text.h"

namespace lumen_test {

using velmora::ColorValue;
using velmora::MakeColorValue;

std::optional<velmora::DesktopLayout> FakeScreen::ReadLayout() {
  return velmora::DesktopLayout{cursor, screens};
}

// Fills `pixels` row by row from the top, right and bottom excluded, so the span needs width times
// height elements. An unreadable screen leaves it untouched.
bool FakeScreen::ReadPixels(const velmora::PixelRect& area, std::span<ColorValue> pixels) {
  if (!readable) {
    return false;
  }
  std::size_t k = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      pixels[k++] = ColorAt(x, y);
    }
  }
  return true;
}

bool FakeScreen::MovePointerBy(int dx, int dy) {
  cursor.x += dx;
  cursor.y += dy;
  return true;
}

// Point (12, 34) gives red 12, green 34, blue 90. The pattern repeats every 256 pixels: x = 300
// gives red 44.
ColorValue FakeScreen::ColorAt(int x, int y) {
  return MakeColorValue(x & 0xFF, y & 0xFF, 90);
}

ColorValue TableColor(int index) {
  return MakeColorValue(index, 100, 200);
}

ColorValue Picture::At(int x, int y) const {
  return AtDevice(velmora::ScaleToDpi(x, dpi_), velmora::ScaleToDpi(y, dpi_));
}

ColorValue Picture::AtDevice(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return -1;
  }
  // A 32-bit DIB pixel reads as 0x00RRGGBB: 0x00102030 gives red 0x10, green 0x20 and blue 0x30.
  const std::uint32_t bgra = pixels_[static_cast<std::size_t>(y) * width_ + x];
  return MakeColorValue((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
}

namespace {

// A timer callback gets no context argument, so the visit is handed over here. It is set only
// while VisitMenu runs, which allows one visit at a time.
MenuVisit* currentVisit = nullptr;

void CALLBACK VisitOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND menuWindow = FindWindowW(L"#32768", nullptr);
  if (menuWindow == nullptr || !IsWindowVisible(menuWindow)) {
    return;  // not open yet: the next tick looks again
  }
  // Stopped before any key is posted, or a later tick could visit the same menu again.
  KillTimer(nullptr, timer);
  auto menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0));
  for (int item = 0; item < GetMenuItemCount(menu); ++item) {
    wchar_t caption[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(item), caption, 64, MF_BYPOSITION);
    currentVisit->captions.emplace_back(caption);
  }
  if (currentVisit->take == -1) {
    EndMenu();
    return;
  }
  if (currentVisit->take == MenuVisit::kLastEntry) {
    // With nothing selected, Up selects the last entry.
    PostMessageW(menuWindow, WM_KEYDOWN, VK_UP, 0);
  }
  // The first Down selects the first entry.
  for (int down = 0; down <= currentVisit->take; ++down) {
    // Take 2 posts three Downs; -2 posts none. Arrow keys pass over separators, so `take` doesn't
    // count them, while `captions` holds them as empty strings.
    PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 0);
  }
  PostMessageW(menuWindow, WM_KEYDOWN, VK_RETURN, 0);
}

}  // namespace

// `open` has to return only after the menu has closed, since the timer and the pointer end with
// it. If no menu appears, `captions` stays empty.
MenuVisit VisitMenu(const std::function<void()>& open, int take) {
  MenuVisit visit;
  visit.take = take;
  currentVisit = &visit;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, VisitOpenMenu);
  open();
  KillTimer(nullptr, timer);
  currentVisit = nullptr;
  return visit;
}

DialogUnderTest::DialogUnderTest(int tableEntries, Started started) {
  // Zero entries still write a file, with an empty table; a negative count writes none.
  if (tableEntries >= 0) {
    velmora::ColorTable table;
    for (int i = 0; i < tableEntries; ++i) {
      table.push_back({"c" + std::to_string(i), TableColor(i)});
    }
    velmora::EnsureFolder(velmora::ColorTableFolder(documents_.path()));
    velmora::WriteColorTableFile(TablePath(), table);
  }
  if (started == Started::Now)
    Start();
}

void DialogUnderTest::Start() {
  dialog_ = std::make_unique<velmora::CDialogMain>(GetModuleHandleW(nullptr), documents_.path(),
                                                   user, screen);
  Pump();
}

DialogUnderTest::~DialogUnderTest() {
  if (!dialog_)
    return;
  // Reset first, so that Pump takes its branch without a dialog and leftover messages don't reach
  // the next test's dialog.
  dialog_.reset();
  Pump();
}

void DialogUnderTest::Pump() {
  if (dialog_) {
    lumen::HandleWaitingMessages(*dialog_);
    return;
  }
  // Once the dialog is gone, what its end left in the queue goes straight to its windows.
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

namespace {

std::vector<std::uint32_t> ReadBack(HWND window, int width, int height,
                                    const std::function<void(HDC)>& draw) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height stores the top row first, which the y * width + x lookup in AtDevice relies
  // on.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(window);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  RECT all{0, 0, width, height};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  draw(memory);
  // GDI may batch drawing calls; without the flush the bits could be read before they are drawn.
  GdiFlush();
  const auto* pixels = static_cast<const std::uint32_t*>(bits);
  // Copied now because deleting the bitmap frees these bits.
  std::vector<std::uint32_t> copy(pixels, pixels + static_cast<std::size_t>(width) * height);
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(bitmap);
  ReleaseDC(window, screen);
  return copy;
}

}  // namespace

Picture DialogUnderTest::Painted() {
  RECT client{};
  GetClientRect(Window(), &client);
  HWND window = Window();
  return Picture(ReadBack(window, client.right, client.bottom,
                          [window](HDC dc) {
                            SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc),
                                         PRF_CLIENT);
                          }),
                 client.right, client.bottom, dialog_->Dpi());
}

Picture DialogUnderTest::Shown() {
  // Repaints at once, so the copy below doesn't pick up stale content.
  RedrawWindow(Window(), nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Pump();
  RECT client{};
  GetClientRect(Window(), &client);
  HWND window = Window();
  return Picture(ReadBack(window, client.right, client.bottom,
                          [window, &client](HDC dc) {
                            HDC shown = GetDC(window);
                            BitBlt(dc, 0, 0, client.right, client.bottom, shown, 0, 0, SRCCOPY);
                            ReleaseDC(window, shown);
                          }),
                 client.right, client.bottom, dialog_->Dpi());
}

LPARAM DialogUnderTest::DevicePoint(int x, int y) const {
  const int dpi = dialog_->Dpi();
  return MAKELPARAM(velmora::ScaleToDpi(x, dpi), velmora::ScaleToDpi(y, dpi));
}

void DialogUnderTest::Press(int x, int y) {
  // Sent straight to the dialog's window, even where a child window covers the point.
  SendMessageW(Window(), WM_LBUTTONDOWN, MK_LBUTTON, DevicePoint(x, y));
  SendMessageW(Window(), WM_LBUTTONUP, 0, DevicePoint(x, y));
  Pump();
}

void DialogUnderTest::Drag(int x, int y) {
  SendMessageW(Window(), WM_MOUSEMOVE, MK_LBUTTON, DevicePoint(x, y));
  Pump();
}

void DialogUnderTest::Click(int id) {
  SendMessageW(Item(id), BM_CLICK, 0, 0);
  Pump();
}

void DialogUnderTest::Key(HWND control, UINT key) {
  // Posted, not sent, so that the key passes through the message loop, where dialog keys such as
  // Tab are handled.
  PostMessageW(control, WM_KEYDOWN, key, 1);
  PostMessageW(control, WM_KEYUP, key, 1 | (1u << 30) | (1u << 31));
  Pump();
}

void DialogUnderTest::KeyWith(UINT modifier, HWND control, UINT key) {
  // Posted keys leave the keyboard state as it is; the modifier is held in it for the thread.
  BYTE state[256] = {};
  GetKeyboardState(state);
  state[modifier] |= 0x80;
  SetKeyboardState(state);
  // Key pumps before it returns, so the key is handled while the modifier still counts as held.
  Key(control, key);
  state[modifier] &= static_cast<BYTE>(~0x80);
  SetKeyboardState(state);
}

void DialogUnderTest::RightClick(int x, int y) {
  const LPARAM client = DevicePoint(x, y);
  POINT at{GET_X_LPARAM(client), GET_Y_LPARAM(client)};
  // WM_CONTEXTMENU carries screen coordinates, unlike the button messages.
  ClientToScreen(Window(), &at);
  SendMessageW(Window(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Window()),
               MAKELPARAM(at.x, at.y));
  Pump();
}

void DialogUnderTest::SetText(int id, const std::wstring& text) {
  SetWindowTextW(Item(id), text.c_str());
  Pump();
}

std::wstring DialogUnderTest::TextOf(int id) const {
  return velmora::WindowTextOf(Item(id));
}

int DialogUnderTest::ScrollPosition() const {
  return GetScrollPos(Item(velmora::MainDialogTemplate::kListScrollBar.id), SB_CTL);
}

void DialogUnderTest::Scroll(int request, int thumb) {
  // The thumb position travels in the high word, so only 16 bits of it arrive.
  SendMessageW(Window(), WM_VSCROLL, MAKEWPARAM(request, thumb),
               reinterpret_cast<LPARAM>(Item(velmora::MainDialogTemplate::kListScrollBar.id)));
  Pump();
}

}  // namespace lumen_test
