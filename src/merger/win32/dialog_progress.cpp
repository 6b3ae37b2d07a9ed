#include "merger/win32/dialog_progress.h"

#include <commctrl.h>

#include <algorithm>

#include "merger/dialog_templates.h"
#include "merger/win32/window_text.h"
#include "winui/gdi_objects.h"

namespace quorlin {
namespace {

using Progress = ProgressDialogTemplate;

// Posted at a DPI change, so that the log is measured once the dialog manager has given the list
// the font of the new DPI.
constexpr UINT kMeasureLogAgain = WM_APP + 1;

// The width in pixels that `line` takes in `list`'s font, with the margin that the list leaves
// on each side of an entry.
int LineWidth(HWND list, const std::wstring& line) {
  const lumen::WindowDc dc(list);
  if (!dc)
    return 0;
  const lumen::SelectedObject font(dc.Get(),
                                   reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc.Get(), line.c_str(), static_cast<int>(line.size()), &size);
  return size.cx + 2 * GetSystemMetrics(SM_CXEDGE);
}

}  // namespace

CDialogProgress::CDialogProgress(HINSTANCE instance, HWND owner) {
  Create(instance, Progress::kId, owner);
  SendMessageW(ProgressBar(), PBM_SETRANGE32, 0, 100);
}

CDialogProgress::~CDialogProgress() {
  Destroy();
}

HWND CDialogProgress::ProgressBar() const {
  return GetDlgItem(Window(), Progress::kProgressBar.id);
}

HWND CDialogProgress::LogList() const {
  return GetDlgItem(Window(), Progress::kLogList.id);
}

HWND CDialogProgress::OkButton() const {
  return GetDlgItem(Window(), Progress::kOkButton.id);
}

void CDialogProgress::AppendLogLine(std::string line) {
  HWND list = LogList();
  // The list shows its lines when RefreshLog says so, not at each one: until then it neither
  // paints nor redraws its scroll bars, which for a long log would cost more than the steps.
  if (!refreshPending_) {
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    refreshPending_ = true;
  }
  const std::wstring text = lumen::WideFromUtf8(line);
  const LRESULT last = SendMessageW(list, LB_GETCOUNT, 0, 0);
  // At an explicit position, so that the template's sort style leaves the order alone.
  SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(last),
               reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(last), 0);
  const int width = LineWidth(list, text);
  if (width > widestLine_) {
    widestLine_ = width;
    SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widestLine_), 0);
  }
}

void CDialogProgress::MeasureLogAgain() {
  HWND list = LogList();
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  int widest = 0;
  std::wstring line;
  for (LRESULT row = 0; row < count; ++row) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length < 0)
      continue;
    line.assign(static_cast<std::size_t>(length) + 1, L'\0');
    line.resize(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row),
                                                      reinterpret_cast<LPARAM>(line.data()))));
    widest = std::max(widest, LineWidth(list, line));
  }
  widestLine_ = widest;
  SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widestLine_), 0);
}

void CDialogProgress::SetProgressPosition(int position) {
  SendMessageW(ProgressBar(), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void CDialogProgress::RefreshLog() {
  if (refreshPending_) {
    SendMessageW(LogList(), WM_SETREDRAW, TRUE, 0);
    refreshPending_ = false;
  }
  RedrawWindow(LogList(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  RedrawWindow(Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  if (HWND owner = GetWindow(Window(), GW_OWNER))
    RedrawWindow(owner, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  // Looking at the queue, without taking anything from it, tells the system that the program
  // still answers, so that it does not take the windows for hung during a long run.
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
}

void CDialogProgress::Pause(int milliseconds) {
  if (milliseconds > 0)
    Sleep(static_cast<DWORD>(milliseconds));
}

void CDialogProgress::Show() {
  ShowWindow(Window(), SW_SHOWNORMAL);
}

void CDialogProgress::EnableOk(bool enabled) {
  EnableWindow(OkButton(), enabled ? TRUE : FALSE);
}

void CDialogProgress::ClearLog() {
  SendMessageW(LogList(), LB_RESETCONTENT, 0, 0);
  widestLine_ = 0;
  SendMessageW(LogList(), LB_SETHORIZONTALEXTENT, 0, 0);
}

void CDialogProgress::OnDpiChanged() {
  PostMessageW(Window(), kMeasureLogAgain, 0, 0);
}

// OK hides the window and keeps its lines and bar for the next look; so do Enter and Escape.
// The window has no close box, and a close request (Alt+F4) arrives as Escape's IDCANCEL.
INT_PTR CDialogProgress::HandleMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        ShowWindow(Window(), SW_HIDE);
        return TRUE;
      }
      return FALSE;
    case kMeasureLogAgain:
      MeasureLogAgain();
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace quorlin
