#include "merger/win32/dialog_main.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "files/text_code_page.h"
#include "merger/dialog_templates.h"
#include "merger/stored_lists.h"
#include "merger/win32/dialog_progress.h"
#include "merger/win32/merger_user.h"
#include "merger/win32/registry_settings.h"
#include "merger/win32/window_text.h"
#include "merger/window_placement.h"

namespace quorlin {
namespace {

using Main = MainDialogTemplate;

constexpr int kIconId = 128;

FileListKind KindOfList(int id) {
  return id == Main::kCssList.id ? FileListKind::Css : FileListKind::Html;
}

void AppendEntry(HWND list, const std::string& text) {
  // At an explicit position, which the sorted list keeps.
  SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(-1),
               reinterpret_cast<LPARAM>(lumen::WideFromUtf8(text).c_str()));
}

// The sorting add: the entry goes to its place in the list's order, without regard to letter
// case in the user's locale.
void AddSorted(HWND list, const std::string& text) {
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lumen::WideFromUtf8(text).c_str()));
}

// Places `window` as CentredTopLeft says, on the monitor that holds the pointer.
void PlaceFirstWindow(HWND window) {
  POINT pointer{};
  GetCursorPos(&pointer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  RECT frame{};
  if (!GetWindowRect(window, &frame) ||
      !GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &monitor))
    return;
  const RECT& area = monitor.rcWork;
  const ScreenPoint topLeft = CentredTopLeft({area.left, area.top, area.right, area.bottom},
                                             frame.right - frame.left, frame.bottom - frame.top);
  SetWindowPos(window, nullptr, topLeft.x, topLeft.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool KeyDown(int key) {
  return (GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

CDialogMain::CDialogMain(HINSTANCE instance, HKEY settings, MergerUser& user)
    : instance_(instance), settings_(settings), controller_(user) {
  CreateDialogParamW(instance, MAKEINTRESOURCEW(Main::kId), nullptr, DialogProc,
                     reinterpret_cast<LPARAM>(this));
}

CDialogMain::~CDialogMain() {
  if (window_ != nullptr)
    DestroyWindow(window_);
  if (bigIcon_ != nullptr)
    DestroyIcon(bigIcon_);
  if (smallIcon_ != nullptr)
    DestroyIcon(smallIcon_);
}

void CDialogMain::RunModal(int showCommand) {
  if (window_ == nullptr)
    return;
  ShowWindow(window_, showCommand);
  MSG message;
  while (window_ != nullptr && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!TranslateDialogMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

bool CDialogMain::TranslateDialogMessage(MSG& message) {
  if (progress_ && IsDialogMessageW(progress_->Window(), &message))
    return true;
  return window_ != nullptr && IsDialogMessageW(window_, &message);
}

INT_PTR CALLBACK CDialogMain::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CDialogMain*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->window_ = window;
    self->OnInitDialog();
    return TRUE;
  }
  auto* self = reinterpret_cast<CDialogMain*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr)
    return FALSE;
  if (message == WM_NCDESTROY) {
    self->window_ = nullptr;
    return FALSE;
  }
  return self->HandleMessage(message, wParam, lParam);
}

INT_PTR CDialogMain::HandleMessage(UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) {
        OnCommand(LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      OnDestroy();
      return FALSE;
    case WM_PAINT:
      return OnPaint() ? TRUE : FALSE;
    case WM_QUERYDRAGICON:
      return reinterpret_cast<INT_PTR>(bigIcon_);
    case WM_DPICHANGED:
      SetIcons();
      // The dialog manager moves and scales the dialog and its controls.
      return FALSE;
    default:
      // A close request (close box, Alt+F4) is turned into Exit's command by the dialog manager.
      return FALSE;
  }
}

void CDialogMain::OnInitDialog() {
  SetIcons();
  PlaceFirstWindow(window_);
  for (FileListKind kind : {FileListKind::Css, FileListKind::Html}) {
    HWND list = List(kind);
    SetWindowSubclass(list, FileListProc, 0, reinterpret_cast<DWORD_PTR>(this));
    DragAcceptFiles(list, TRUE);
  }
  RegistrySettingsStore store(settings_);
  const StoredLists stored = LoadStoredLists(store);
  for (const std::string& entry : stored.cssFiles)
    AddSorted(List(FileListKind::Css), entry);
  SetWindowTextUtf8(GetDlgItem(window_, Main::kOutputBox.id), stored.outputPath);
  CheckDlgButton(window_, Main::kKeepStructureBox.id,
                 stored.keepStructure ? BST_CHECKED : BST_UNCHECKED);
  for (const std::string& entry : stored.htmlFiles)
    AddSorted(List(FileListKind::Html), entry);
}

void CDialogMain::OnCommand(int id) {
  // Nothing starts while a run holds the thread; a close request waits for its end.
  if (controller_.Running()) {
    if (id == Main::kExitButton.id)
      controller_.CloseRequestGoesOn();
    return;
  }
  if (id == Main::kMergeButton.id)
    OnMerge();
  else if (id == Main::kExitButton.id)
    OnExit();
  else if (id == Main::kAddCssButton.id)
    OnAddFile(FileListKind::Css);
  else if (id == Main::kRemoveCssButton.id)
    OnRemove(FileListKind::Css);
  else if (id == Main::kBrowseButton.id)
    OnChooseOutput();
  else if (id == Main::kAddHtmlButton.id)
    OnAddFile(FileListKind::Html);
  else if (id == Main::kRemoveHtmlButton.id)
    OnRemove(FileListKind::Html);
}

// The settings are written here alone, so that they are saved once whichever way the dialog was
// closed.
void CDialogMain::OnDestroy() {
  progress_.reset();
  RegistrySettingsStore store(settings_);
  SaveStoredLists(store, {ListBoxEntries(List(FileListKind::Css)),
                          WindowTextUtf8(GetDlgItem(window_, Main::kOutputBox.id)),
                          ListBoxEntries(List(FileListKind::Html)), KeepStructure()});
}

// Minimised, the dialog shows the program's icon in the middle of its client area.
bool CDialogMain::OnPaint() {
  if (!IsIconic(window_))
    return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  SendMessageW(window_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client{};
  GetClientRect(window_, &client);
  const UINT dpi = GetDpiForWindow(window_);
  const int width = GetSystemMetricsForDpi(SM_CXICON, dpi);
  const int height = GetSystemMetricsForDpi(SM_CYICON, dpi);
  DrawIconEx(dc, (client.right - width + 1) / 2, (client.bottom - height + 1) / 2, bigIcon_, width,
             height, 0, nullptr, DI_NORMAL);
  EndPaint(window_, &paint);
  return true;
}

void CDialogMain::OnAddFile(FileListKind kind) {
  const std::string path = controller_.ChooseFileToAdd(kind, ListBoxEntries(List(kind)));
  if (!path.empty())
    AppendEntry(List(kind), path);
}

void CDialogMain::OnRemove(FileListKind kind) {
  HWND list = List(kind);
  const LRESULT selected = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
  if (selected <= 0)
    return;
  std::vector<int> rows(static_cast<std::size_t>(selected));
  const LRESULT fetched = SendMessageW(list, LB_GETSELITEMS, static_cast<WPARAM>(rows.size()),
                                       reinterpret_cast<LPARAM>(rows.data()));
  rows.resize(fetched > 0 ? static_cast<std::size_t>(fetched) : 0);
  for (int row : RemovalOrder(std::move(rows)))
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
}

void CDialogMain::OnChooseOutput() {
  const std::string path = controller_.ChooseOutput();
  if (!path.empty())
    SetWindowTextUtf8(GetDlgItem(window_, Main::kOutputBox.id), path);
}

void CDialogMain::OnMerge() {
  controller_.Merge(mergeState_,
                    {ListBoxEntries(List(FileListKind::Css)),
                     ListBoxEntries(List(FileListKind::Html)),
                     WindowTextUtf8(GetDlgItem(window_, Main::kOutputBox.id)),
                     {},
                     KeepStructure() ? MergeMode::KeepStructure : MergeMode::CutAtBraces,
                     {},
                     // Pages that are not UTF-8 were saved in the system's code page.
                     &lumen::AnsiCodePage()},
                    *this);
  if (controller_.TakeWaitingCloseRequest()) {
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(Main::kExitButton.id, BN_CLICKED), 0);
  }
}

void CDialogMain::OnExit() {
  const std::size_t cssEntries =
      static_cast<std::size_t>(SendMessageW(List(FileListKind::Css), LB_GETCOUNT, 0, 0));
  const std::size_t htmlEntries =
      static_cast<std::size_t>(SendMessageW(List(FileListKind::Html), LB_GETCOUNT, 0, 0));
  if (controller_.ConfirmExit(cssEntries, htmlEntries))
    DestroyWindow(window_);
}

HWND CDialogMain::List(FileListKind kind) const {
  return GetDlgItem(window_, kind == FileListKind::Css ? Main::kCssList.id : Main::kHtmlList.id);
}

bool CDialogMain::KeepStructure() const {
  return IsDlgButtonChecked(window_, Main::kKeepStructureBox.id) == BST_CHECKED;
}

void CDialogMain::OnDroppedFiles(FileListKind kind, HDROP drop) {
  std::vector<std::string> dropped;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    dropped.push_back(lumen::Utf8FromWide(path));
  }
  DragFinish(drop);
  HWND list = List(kind);
  for (const std::string& path :
       MainDialogController::DroppedFilesToAdd(kind, ListBoxEntries(list), dropped))
    AppendEntry(list, path);
}

void CDialogMain::SetIcons() {
  const UINT dpi = GetDpiForWindow(window_);
  // The icon file holds 16 to 256 pixels; the system takes the size nearest to the one asked for.
  const auto load = [&](int widthMetric, int heightMetric) {
    return static_cast<HICON>(LoadImageW(
        instance_, MAKEINTRESOURCEW(kIconId), IMAGE_ICON, GetSystemMetricsForDpi(widthMetric, dpi),
        GetSystemMetricsForDpi(heightMetric, dpi), LR_DEFAULTCOLOR));
  };
  HICON big = load(SM_CXICON, SM_CYICON);
  HICON small = load(SM_CXSMICON, SM_CYSMICON);
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  if (bigIcon_ != nullptr)
    DestroyIcon(bigIcon_);
  if (smallIcon_ != nullptr)
    DestroyIcon(smallIcon_);
  bigIcon_ = big;
  smallIcon_ = small;
}

ProgressLog& CDialogMain::BeginRun() {
  if (!progress_)
    progress_ = std::make_unique<CDialogProgress>(instance_, window_);
  progress_->Show();
  progress_->EnableOk(false);
  progress_->ClearLog();
  return *progress_;
}

void CDialogMain::EndRun() {
  progress_->EnableOk(true);
}

LRESULT CALLBACK CDialogMain::FileListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR self) {
  if (message == WM_NCDESTROY)
    RemoveWindowSubclass(list, FileListProc, 0);
  else if (reinterpret_cast<CDialogMain*>(self)->HandleFileListMessage(
               KindOfList(GetDlgCtrlID(list)), message, wParam))
    return 0;
  return DefSubclassProc(list, message, wParam, lParam);
}

// A run works on copies of the lists, so that the lists may change under it.
bool CDialogMain::HandleFileListMessage(FileListKind kind, UINT message, WPARAM wParam) {
  // The plain key only, as on the keypad with Num Lock off.
  if (message == WM_KEYDOWN && wParam == VK_DELETE && !KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) &&
      !KeyDown(VK_MENU)) {
    OnRemove(kind);
    return true;
  }
  if (message == WM_DROPFILES) {
    OnDroppedFiles(kind, reinterpret_cast<HDROP>(wParam));
    return true;
  }
  return false;
}

}  // namespace quorlin
