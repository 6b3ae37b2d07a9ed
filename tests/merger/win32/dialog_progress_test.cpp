// The Win32 progress window as the merge steps use it: its log, its bar and its OK button.
#include "merger/win32/dialog_progress.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "merger/win32/window_text.h"
#include "support/win32_window_driver.h"

namespace quorlin {
namespace {

using namespace lumen_test;
using Strings = std::vector<std::string>;

class Win32DialogProgressTest : public ::testing::Test {
 protected:
  Win32DialogProgressTest()
      : owner_(CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr)),
        progress_(GetModuleHandleW(nullptr), owner_) {}
  ~Win32DialogProgressTest() override { DestroyWindow(owner_); }

  // Handles what waits in the queue, with the progress window's dialog manager.
  void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessageW(progress_.Window(), &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  }

  HWND owner_;
  CDialogProgress progress_;
};

// The colour of the pixel at (x, y) of what `window` paints of its client area.
COLORREF PaintedPixel(HWND window, int x, int y) {
  RECT client{};
  GetClientRect(window, &client);
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory),
               PRF_CLIENT | PRF_ERASEBKGND);
  const COLORREF pixel = GetPixel(memory, x, y);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixel;
}

TEST_F(Win32DialogProgressTest, LinesStayInTheOrderAppendedAndTheLastOneShows) {
  progress_.Show();
  const Strings lines = {"zebra",
                         "",
                         "apple",
                         "** Mango",
                         "",
                         std::string(300, 'w') + "|end",
                         "\xC3\xBC\xF0\x9F\x98\x80 b"};
  Strings expected;
  for (int round = 0; round < 20; ++round) {
    for (const std::string& line : lines) {
      progress_.AppendLogLine(line);
      expected.push_back(line);
    }
  }
  progress_.RefreshLog();
  EXPECT_EQ(ListBoxEntries(progress_.LogList()), expected);

  // The last line is in view: the list scrolled as far as it goes.
  HWND list = progress_.LogList();
  RECT client{};
  GetClientRect(list, &client);
  const LRESULT lineHeight = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  const LRESULT visible = client.bottom / lineHeight;
  EXPECT_GT(top, 0);
  EXPECT_GE(top + visible, static_cast<LRESULT>(expected.size()));

  // The horizontal scroll bar reaches the end of the longest line.
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
  SIZE longest{};
  const std::wstring wide = lumen::WideFromUtf8(lines[5]);
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &longest);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  EXPECT_GE(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), longest.cx);

  progress_.ClearLog();
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), 0);
}

// The width of `line` in `font`, as the list leaves it room with its margins.
int WidthInFont(HWND list, HFONT font, const std::string& line) {
  HDC dc = GetDC(list);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE size{};
  const std::wstring wide = lumen::WideFromUtf8(line);
  GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  return size.cx + 2 * GetSystemMetrics(SM_CXEDGE);
}

// A move to a monitor of another DPI gives the list a font of another size: the scroll bar must
// then reach the end of the widest line in that font, wider or narrower.
TEST_F(Win32DialogProgressTest, ADpiChangeMeasuresTheWidestLineAgain) {
  HWND list = progress_.LogList();
  const std::string widest = "  Reading C:\\site\\css\\a-rather-long-name-for-a-style-sheet.css";
  for (const std::string& line :
       {std::string("** Reading CSS files to Merge."), widest, std::string("  -> Complete. ")})
    progress_.AppendLogLine(line);
  progress_.RefreshLog();
  const LRESULT before = SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0);

  for (int height : {-40, -6}) {
    HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, L"Tahoma");
    ASSERT_NE(font, nullptr);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    RECT frame{};
    GetWindowRect(progress_.Window(), &frame);
    const UINT dpi = height == -40 ? 192 : 96;
    SendMessageW(progress_.Window(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&frame));
    Pump();
    EXPECT_EQ(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), WidthInFont(list, font, widest))
        << height;
    if (height == -40) {
      EXPECT_GT(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), before);
    }
    SendMessageW(list, WM_SETFONT, 0, FALSE);
    DeleteObject(font);
  }
}

TEST_F(Win32DialogProgressTest, BarShowsThePosition) {
  progress_.Show();
  HWND bar = progress_.ProgressBar();
  RECT client{};
  GetClientRect(bar, &client);
  const int x = client.right / 4;
  const int y = client.bottom / 2;
  progress_.SetProgressPosition(0);
  const COLORREF empty = PaintedPixel(bar, x, y);
  progress_.SetProgressPosition(100);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 100);
  EXPECT_NE(PaintedPixel(bar, x, y), empty);
  progress_.SetProgressPosition(10);
  EXPECT_EQ(PaintedPixel(bar, x, y), empty);
}

TEST_F(Win32DialogProgressTest, OkAndEscapeHideTheWindowAndKeepWhatItShows) {
  progress_.Show();
  progress_.AppendLogLine("one");
  progress_.SetProgressPosition(70);
  progress_.EnableOk(false);
  EXPECT_FALSE(IsWindowEnabled(progress_.OkButton()));
  progress_.EnableOk(true);
  Click(progress_.OkButton());
  EXPECT_FALSE(IsWindowVisible(progress_.Window()));
  EXPECT_EQ(ListBoxEntries(progress_.LogList()), Strings{"one"});
  EXPECT_EQ(SendMessageW(progress_.ProgressBar(), PBM_GETPOS, 0, 0), 70);

  progress_.Show();
  EXPECT_TRUE(IsWindowVisible(progress_.Window()));
  PostKey(progress_.LogList(), VK_ESCAPE);
  Pump();
  EXPECT_FALSE(IsWindowVisible(progress_.Window()));
  EXPECT_EQ(ListBoxEntries(progress_.LogList()), Strings{"one"});
}

}  // namespace
}  // namespace quorlin
