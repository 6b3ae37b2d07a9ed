// The sampler on the real screen through GDI: the cursor, the desktop's device context and the
// pixels of a window of known colours; and every case of this program once more at 144 dots per
// inch, in a child process started with that DPI in the test prefix's settings.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "editor/color_value.h"
#include "editor/dialog_template.h"
#include "editor/win32/desktop_screen_source.h"
#include "editor/win32/window_text.h"
#include "window_under_test.h"

namespace velmora {
namespace {

using Template = MainDialogTemplate;

// The pattern's width and height in pixels. At 3 per step the largest channel is 63 * 3 = 189, so
// red and green fit in a byte without wrapping.
constexpr int kPatternSize = 64;

// Red carries the column and green the row, so a read that is one pixel off or has its axes
// swapped gives another colour. Pixel (32, 32) is (96, 96, 77).
ColorValue PatternColor(int x, int y) {
  return MakeColorValue(x * 3, y * 3, 77);
}

// Painting on WM_PAINT brings the pattern back whenever the system asks for it. BeginPaint also
// validates the update region; without it WM_PAINT would keep coming. The cast to COLORREF relies
// on a ColorValue having that type's channel layout.
LRESULT CALLBACK PatternProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    for (int y = 0; y < kPatternSize; ++y) {
      for (int x = 0; x < kPatternSize; ++x) {
        SetPixelV(dc, x, y, static_cast<COLORREF>(PatternColor(x, y)));
      }
    }
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A window of known pixels at (left, top) of the screen, above every other.
class PatternWindow {
 public:
  PatternWindow(int left, int top) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = PatternProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VelmoraTestPattern";
    RegisterClassW(&windowClass);
    // A popup without a border has its client area at the window's own corner, so pattern pixel
    // (x, y) lies at screen pixel (left + x, top + y).
    window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"VelmoraTestPattern", L"",
                              WS_POPUP | WS_VISIBLE, left, top, kPatternSize, kPatternSize, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    // Sends WM_PAINT at once instead of leaving it until the message queue is idle.
    UpdateWindow(window_);
  }
  ~PatternWindow() { DestroyWindow(window_); }
  PatternWindow(const PatternWindow&) = delete;
  PatternWindow& operator=(const PatternWindow&) = delete;

 private:
  HWND window_;
};

// Empties this thread's queue without blocking. The dialog and the pattern window belong to this
// thread, so their queued messages are handled only when it dispatches them.
void PumpAll() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// The screen shows a window once the system has put its pixels out, which the test waits for,
// reading what it waits for: up to 5 seconds.
bool ScreenShows(ScreenSource& screen, PixelPoint at, ColorValue color) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    PumpAll();
    ColorValue pixel = -1;
    if (screen.ReadPixels({at.x, at.y, at.x + 1, at.y + 1}, std::span(&pixel, 1)) &&
        pixel == color) {
      return true;
    }
    // With no handles to wait for, this is a pause of at most 50 ms that ends early when a message
    // arrives, so that the next PumpAll can dispatch it. 100 attempts make up the 5 seconds.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  }
  return false;
}

TEST(RealScreenTest, SamplerReadsThePixelsAroundTheCursorThroughTheDesktop) {
  constexpr int kLeft = 300;
  constexpr int kTop = 200;
  DesktopScreenSource screen;
  lumen_test::ScriptedUser user;
  lumen_test::TempFolder documents;
  CDialogMain dialog(GetModuleHandleW(nullptr), documents.path(), user, screen);
  ASSERT_NE(dialog.Window(), nullptr);
  // Puts the dialog's left edge at x = 400, clear of the pattern's columns 300 to 363.
  SetWindowPos(dialog.Window(), nullptr, kLeft + 100, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  PatternWindow pattern(kLeft, kTop);
  ASSERT_TRUE(screen.ReadLayout().has_value());
  // PatternProc draws row by row, so (63, 63) is the last pixel drawn; once it shows, the others
  // were drawn before it.
  ASSERT_TRUE(ScreenShows(screen, {kLeft + 63, kTop + 63}, PatternColor(63, 63)));
  ASSERT_TRUE(SetCursorPos(kLeft + 32, kTop + 32));

  const std::optional<SamplerBlock> block = ComposeSamplerBlock(screen);
  ASSERT_TRUE(block.has_value());
  // The square starts 10 pixels left of and above the cursor: 32 - 10 = 22. Its last column and
  // row are 22 + 19 = 41, still inside the 64-pixel pattern.
  EXPECT_EQ(block->origin, (PixelPoint{kLeft + 22, kTop + 22}));
  for (int row = 0; row < kSamplerSquare; ++row) {
    for (int column = 0; column < kSamplerSquare; ++column) {
      ASSERT_EQ(block->At(column, row), PatternColor(22 + column, 22 + row))
          << column << "," << row;
    }
  }
  EXPECT_EQ(block->cursorColor, PatternColor(32, 32));

  // The dialog over the real screen magnifies the same pixels and shows the cursor's colour.
  RECT client{};
  GetClientRect(dialog.Window(), &client);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(client.right) * client.bottom);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = client.right;
  // A negative height makes the bitmap top-down, so row y starts at y * width, as the lookup below
  // assumes.
  info.bmiHeader.biHeight = -client.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC window = GetDC(dialog.Window());
  HBITMAP bitmap = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(window);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  // Has the dialog draw into the memory bitmap, so what is read does not depend on windows lying
  // over it on the screen.
  SendMessageW(dialog.Window(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
  // GDI may batch its drawing; the bits must not be read directly before the batch is done.
  GdiFlush();
  const auto* painted = static_cast<const std::uint32_t*>(bits);
  const int dpi = dialog.Dpi();
  // Takes positions of the 96 DPI layout: at 144 DPI (410, 392) is read at (615, 588). A 32-bit
  // DIB pixel holds red in bits 16 to 23 and blue in the lowest byte, so the channels are taken
  // apart and put together as a ColorValue.
  const auto at = [&](int x, int y) {
    const std::uint32_t bgra =
        painted[static_cast<std::size_t>(ScaleToDpi(y, dpi)) * client.right + ScaleToDpi(x, dpi)];
    return MakeColorValue((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF);
  };
  // The view starts at (280, 352) and draws each screen pixel 4 x 4. The cursor's column and row
  // 10 begin at (320, 392), so (321, 393) lies inside that block.
  EXPECT_EQ(at(321, 393), PatternColor(32, 32));
  EXPECT_EQ(at(281, 353), PatternColor(22, 22));
  EXPECT_EQ(at(410, 392), PatternColor(32, 32));
  // A bitmap cannot be deleted while it is selected into a device context, so the previous one
  // goes back first.
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(bitmap);
  ReleaseDC(dialog.Window(), window);
  EXPECT_EQ(dialog.SampledColor(), PatternColor(32, 32));
  EXPECT_EQ(WindowTextOf(GetDlgItem(dialog.Window(), Template::kSampledRedEdit.id)),
            std::to_wstring(RedOf(PatternColor(32, 32))));

  // A nudge moves the cursor itself, by the monitor's own pixels.
  ASSERT_TRUE(screen.MovePointerBy(1, -10));
  POINT cursor{};
  ASSERT_TRUE(GetCursorPos(&cursor));
  EXPECT_EQ(cursor.x, kLeft + 33);
  EXPECT_EQ(cursor.y, kTop + 22);
}

// The system DPI of the prefix, which a process reads when it starts.
class LogPixelsSetting {
 public:
  // Opens the key, or creates it, and keeps it open until the destructor. The earlier value is
  // read before the new one is written, since the destructor has to put it back.
  explicit LogPixelsSetting(DWORD dpi) {
    RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0,
                    KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_, nullptr);
    DWORD size = sizeof old_;
    hadOld_ = RegQueryValueExW(key_, L"LogPixels", nullptr, nullptr, reinterpret_cast<BYTE*>(&old_),
                               &size) == ERROR_SUCCESS;
    RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi),
                   sizeof dpi);
  }
  // A value that was absent before is deleted again rather than written as 0.
  ~LogPixelsSetting() {
    if (hadOld_) {
      RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_),
                     sizeof old_);
    } else {
      RegDeleteValueW(key_, L"LogPixels");
    }
    RegCloseKey(key_);
  }
  LogPixelsSetting(const LogPixelsSetting&) = delete;
  LogPixelsSetting& operator=(const LogPixelsSetting&) = delete;

 private:
  HKEY key_ = nullptr;
  DWORD old_ = 0;
  bool hadOld_ = false;
};

TEST(DpiTest, EveryCasePassesAgainAt144DotsPerInch) {
  // The variable is set only for the child process. It keeps a child from starting a child of its
  // own and tells the dialog test which DPI to expect.
  if (std::getenv("VELMORA_TEST_DPI") != nullptr) {
    GTEST_SKIP() << "this is the run at another DPI";
  }
  wchar_t program[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  // The quotes keep a path with spaces in one piece. The minus sign in the filter leaves out this
  // test and runs all the others.
  std::wstring command = L"\"" + std::wstring(program) + L"\" --gtest_filter=-DpiTest.*";
  DWORD status = 1;
  {
    // The child reads the setting when it starts, so it must be written first. The block's end
    // restores it, also when ASSERT_TRUE leaves the test early.
    LogPixelsSetting setting(144);
    SetEnvironmentVariableW(L"VELMORA_TEST_DPI", L"144");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, hence the mutable buffer. The null
    // environment hands down this process's own, with the variable just set; the next line removes
    // it here again.
    const BOOL started = CreateProcessW(program, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    SetEnvironmentVariableW(L"VELMORA_TEST_DPI", nullptr);
    ASSERT_TRUE(started);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  // A Google Test program exits with 0 only when none of its tests failed.
  EXPECT_EQ(status, 0u);
}

}  // namespace
}  // namespace velmora
