/*
 * Runs the main dialog: fills it from the settings key at the start, routes its buttons, drops and
 * Delete key to the handlers and the controller, and writes the settings back when the window is
 * destroyed. The controls themselves hold the lists, the output path and the options, which are
 * read from them when an action needs them. A merge runs on this thread inside OnMerge, with
 * BeginRun and EndRun as its hooks for the progress window. Commands that arrive meanwhile are
 * dropped, except Exit, which is kept and posted again afterwards.
 */
#include "merger/win32/dialog_main.h"

#include <commctrl.h>
#include <ole2.h>

#include <vector>

#include "files/text_code_page.h"
#include "merger/dialog_templates.h"
#include "merger/stored_lists.h"
#include "merger/win32/dialog_progress.h"
#include "merger/win32/file_drop_target.h"
#include "merger/win32/merger_user.h"
#include "merger/win32/registry_settings.h"
#include "merger/win32/window_text.h"
#include "merger/window_placement.h"

namespace quorlin {
namespace {

using Main = MainDialogTemplate;

constexpr int kIconId = 128;

// An id other than the CSS list's counts as HTML, so this is only for the two list boxes.
FileListKind KindOfList(int id) {
  return id == Main::kCssList.id ? FileListKind::Css : FileListKind::Html;
}

// Index -1 means the end of the list, and LB_INSERTSTRING does not sort. Added files therefore
// stay in the order they came until the next start, when OnInitDialog loads them with AddSorted.
void AppendEntry(HWND list, const std::string& text) {
  // At an explicit position, which the sorted list keeps.
  SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(-1),
               reinterpret_cast<LPARAM>(lumen::WideFromUtf8(text).c_str()));
}

// The sorting add: the entry goes to its place in the list's order, without regard to letter
// case in the user's locale.
void AddSorted(HWND list, const std::string& text) {
  // The temporary wide string lives until the call returns, which is long enough because
  // SendMessageW waits for the list to handle it.
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lumen::WideFromUtf8(text).c_str()));
}

// Places `window` as CentredTopLeft says, on the monitor that holds the pointer.
void PlaceFirstWindow(HWND window) {
  // If the pointer's position cannot be read, the point stays at 0,0, which lies on the primary
  // monitor.
  POINT pointer{};
  GetCursorPos(&pointer);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  RECT frame{};
  // Without a frame or a monitor the window stays where it was created.
  if (!GetWindowRect(window, &frame) ||
      !GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &monitor))
    return;
  // The work area leaves out the taskbar, so the window is not centred beneath it.
  const RECT& area = monitor.rcWork;
  const ScreenPoint topLeft = CentredTopLeft({area.left, area.top, area.right, area.bottom},
                                             frame.right - frame.left, frame.bottom - frame.top);
  // SWP_NOSIZE makes the two zeros for width and height count for nothing.
  SetWindowPos(window, nullptr, topLeft.x, topLeft.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Check(HWND dialog, const TemplateControl& box, bool checked) {
  CheckDlgButton(dialog, box.id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool KeyDown(int key) {
  // The high bit says that the key is held; the low bit, a toggle state, is masked out.
  return (GetKeyState(key) & 0x8000) != 0;
}

}  // namespace

// Create stands in the body because it leads to OnInitDialog, which uses settings_, icons_ and
// dropTargets_; by then the members are all constructed.
CDialogMain::CDialogMain(HINSTANCE instance, HKEY settings, MergerUser& user)
    : instance_(instance), settings_(settings), controller_(user) {
  Create(instance, Main::kId);
}

// The window goes while this object can still save the settings at WM_DESTROY.
CDialogMain::~CDialogMain() {
  Destroy();
}

bool CDialogMain::PreTranslateMessage(MSG& message) {
  // Before the first run there is no progress window, and the message goes on as usual.
  return progress_ && progress_->TranslateDialogMessage(message);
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
      // FALSE leaves the message to the default handling as well, after the settings are saved.
      return FALSE;
    case WM_PAINT:
      return OnPaint() ? TRUE : FALSE;
    case WM_QUERYDRAGICON:
      // For this message the dialog manager passes the procedure's return value on as the result,
      // so the icon handle is returned directly.
      return reinterpret_cast<INT_PTR>(icons_.bigIcon.Get());
    default:
      // A close request (close box, Alt+F4) is turned into Exit's command by the dialog manager.
      return FALSE;
  }
}

void CDialogMain::OnDpiChanged() {
  SetIcons();
}

INT_PTR CDialogMain::OnInitDialog() {
  SetIcons();
  PlaceFirstWindow(Window());
  // The subclass carries this object as its reference data, from which FileListProc finds its way
  // back to the dialog.
  for (FileListKind kind : {FileListKind::Css, FileListKind::Html})
    SetWindowSubclass(List(kind), FileListProc, 0, reinterpret_cast<DWORD_PTR>(this));
  RegisterDropTargets();
  RegistrySettingsStore store(settings_);
  const StoredLists stored = LoadStoredLists(store);
  for (const std::string& entry : stored.cssFiles)
    AddSorted(List(FileListKind::Css), entry);
  SetWindowTextUtf8(GetDlgItem(Window(), Main::kOutputBox.id), stored.outputPath);
  Check(Window(), Main::kKeepStructureBox, stored.keepStructure);
  for (const std::string& entry : stored.htmlFiles)
    AddSorted(List(FileListKind::Html), entry);
  Check(Window(), Main::kSourceMapBox, stored.sourceMap);
  Check(Window(), Main::kHashNameBox, stored.hashName);
  Check(Window(), Main::kReportDropsBox, stored.reportDrops);
  return TRUE;
}

void CDialogMain::OnCommand(int id) {
  // Nothing starts while a run holds the thread; a close request waits for its end.
  if (controller_.Running()) {
    // Only Exit is remembered; OnMerge picks it up through TakeWaitingCloseRequest once the run is
    // over.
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
  // A parent gets WM_DESTROY before its children are destroyed, so the lists can still be revoked
  // here and their contents read below. The revoking comes before this object's references to the
  // targets are released.
  for (FileListKind kind : {FileListKind::Css, FileListKind::Html})
    RevokeDragDrop(List(kind));
  for (auto& target : dropTargets_)
    target.Reset();
  progress_.reset();
  RegistrySettingsStore store(settings_);
  const MergeOptionBoxes boxes = Boxes();
  // The values are matched to StoredLists by position, so a change in the order of its fields must
  // be made here too.
  SaveStoredLists(store, {ListBoxEntries(List(FileListKind::Css)),
                          WindowTextUtf8(GetDlgItem(Window(), Main::kOutputBox.id)),
                          ListBoxEntries(List(FileListKind::Html)), boxes.keepStructure,
                          boxes.sourceMap, boxes.hashName, boxes.reportDrops});
}

// Minimised, the dialog shows the program's icon in the middle of its client area.
bool CDialogMain::OnPaint() {
  // False leaves painting to the default; BeginPaint must not run before this test, as it would
  // use up the area to be painted.
  if (!IsIconic(Window()))
    return false;
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(Window(), &paint);
  SendMessageW(Window(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client{};
  GetClientRect(Window(), &client);
  const UINT dpi = static_cast<UINT>(Dpi());
  const int width = GetSystemMetricsForDpi(SM_CXICON, dpi);
  const int height = GetSystemMetricsForDpi(SM_CYICON, dpi);
  // The client area starts at 0, so right and bottom are its size. The added 1 rounds an odd
  // remainder up: a width of 41 with a 32 pixel icon gives (41 - 32 + 1) / 2 = 5.
  DrawIconEx(dc, (client.right - width + 1) / 2, (client.bottom - height + 1) / 2,
             icons_.bigIcon.Get(), width, height, 0, nullptr, DI_NORMAL);
  EndPaint(Window(), &paint);
  return true;
}

void CDialogMain::OnAddFile(FileListKind kind) {
  const std::string path = controller_.ChooseFileToAdd(kind, ListBoxEntries(List(kind)));
  // An empty path means that there is nothing to add.
  if (!path.empty())
    AppendEntry(List(kind), path);
}

void CDialogMain::OnRemove(FileListKind kind) {
  HWND list = List(kind);
  const LRESULT selected = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
  // Covers an empty selection and LB_ERR, which is -1, before the value is used as a size.
  if (selected <= 0)
    return;
  std::vector<int> rows(static_cast<std::size_t>(selected));
  const LRESULT fetched = SendMessageW(list, LB_GETSELITEMS, static_cast<WPARAM>(rows.size()),
                                       reinterpret_cast<LPARAM>(rows.data()));
  // Only the rows really fetched are kept; after an error that is none, and nothing is deleted.
  rows.resize(fetched > 0 ? static_cast<std::size_t>(fetched) : 0);
  // Each deletion moves the later rows up by one, so the order matters: with rows 1 and 3
  // selected, deleting 1 first would make index 3 mean the former row 4.
  for (int row : RemovalOrder(std::move(rows)))
    SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
}

void CDialogMain::OnChooseOutput() {
  const std::string path = controller_.ChooseOutput();
  // An empty path leaves the text in the box as it is.
  if (!path.empty())
    SetWindowTextUtf8(GetDlgItem(Window(), Main::kOutputBox.id), path);
}

void CDialogMain::OnMerge() {
  MergeInput input = MainDialogController::MergeInputFor(
      {ListBoxEntries(List(FileListKind::Css)), ListBoxEntries(List(FileListKind::Html)),
       WindowTextUtf8(GetDlgItem(Window(), Main::kOutputBox.id)), Boxes()});
  // Pages that are not UTF-8 were saved in the system's code page.
  input.htmlCodePage = &lumen::AnsiCodePage();
  controller_.Merge(mergeState_, input, *this);
  if (controller_.TakeWaitingCloseRequest()) {
    // Posted, not called, so that OnMerge has returned before Exit can destroy the window.
    // BN_CLICKED in the high word makes HandleMessage take it for a press of the button.
    PostMessageW(Window(), WM_COMMAND, MAKEWPARAM(Main::kExitButton.id, BN_CLICKED), 0);
  }
}

void CDialogMain::OnExit() {
  const std::size_t cssEntries =
      static_cast<std::size_t>(SendMessageW(List(FileListKind::Css), LB_GETCOUNT, 0, 0));
  const std::size_t htmlEntries =
      static_cast<std::size_t>(SendMessageW(List(FileListKind::Html), LB_GETCOUNT, 0, 0));
  // DestroyWindow sends WM_DESTROY, where OnDestroy saves the settings; a refusal leaves the
  // window and its lists as they are.
  if (controller_.ConfirmExit(cssEntries, htmlEntries))
    DestroyWindow(Window());
}

HWND CDialogMain::List(FileListKind kind) const {
  return GetDlgItem(Window(), kind == FileListKind::Css ? Main::kCssList.id : Main::kHtmlList.id);
}

bool CDialogMain::Checked(const TemplateControl& box) const {
  return IsDlgButtonChecked(Window(), box.id) == BST_CHECKED;
}

MergeOptionBoxes CDialogMain::Boxes() const {
  return {Checked(Main::kKeepStructureBox), Checked(Main::kSourceMapBox),
          Checked(Main::kHashNameBox), Checked(Main::kReportDropsBox)};
}

void CDialogMain::RegisterDropTargets() {
  for (FileListKind kind : {FileListKind::Css, FileListKind::Html}) {
    // Slot 0 belongs to the CSS list and slot 1 to the HTML list. The drop callback captures this
    // object, so OnDestroy has to revoke the targets while the dialog still exists.
    lumen::ComPointer<FileDropTarget>& target = dropTargets_[kind == FileListKind::Css ? 0 : 1];
    *target.Out() = FileDropTarget::Create(
        [kind](const FileDropTarget::Paths& paths) {
          return MainDialogController::DragOffersFiles(kind, paths);
        },
        [this, kind](const FileDropTarget::Paths& paths) { OnDroppedFiles(kind, paths); });
    RegisterDragDrop(List(kind), target.Get());
  }
}

// A run works on copies of the lists, so that the lists may change under it.
void CDialogMain::OnDroppedFiles(FileListKind kind, const std::vector<std::string>& dropped) {
  HWND list = List(kind);
  // The list's entries are read once, before the first append, so paths repeated within one drop
  // are a matter for DroppedFilesToAdd and not for this loop.
  for (const std::string& path :
       MainDialogController::DroppedFilesToAdd(kind, ListBoxEntries(list), dropped))
    AppendEntry(list, path);
}

void CDialogMain::SetIcons() {
  // The icons shown so far go once the new ones are set.
  icons_ = lumen::SetWindowIcons(Window(), instance_, kIconId, static_cast<UINT>(Dpi()));
}

// The window is made on the first run and reused later, hence the clearing of the log. The
// returned log belongs to progress_, which outlasts the run and is released in OnDestroy.
ProgressLog& CDialogMain::BeginRun() {
  if (!progress_)
    progress_ = std::make_unique<CDialogProgress>(instance_, Window());
  progress_->Show();
  progress_->EnableOk(false);
  progress_->ClearLog();
  return *progress_;
}

void CDialogMain::EndRun() {
  // Relies on BeginRun having made the window; the pointer is not tested here.
  progress_->EnableOk(true);
}

LRESULT CALLBACK CDialogMain::FileListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR self) {
  // WM_NCDESTROY is the last message a window gets, so the subclass is removed here. The message
  // still goes on to DefSubclassProc, while a Delete key that was handled stops at the return of
  // 0.
  if (message == WM_NCDESTROY)
    RemoveWindowSubclass(list, FileListProc, 0);
  else if (reinterpret_cast<CDialogMain*>(self)->HandleFileListMessage(
               KindOfList(GetDlgCtrlID(list)), message, wParam))
    return 0;
  return DefSubclassProc(list, message, wParam, lParam);
}

bool CDialogMain::HandleFileListMessage(FileListKind kind, UINT message, WPARAM wParam) {
  // The plain key only, as on the keypad with Num Lock off.
  if (message == WM_KEYDOWN && wParam == VK_DELETE && !KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) &&
      !KeyDown(VK_MENU)) {
    // This does not pass through OnCommand and its test for a run, so a Delete key handled during
    // a run still removes rows.
    OnRemove(kind);
    return true;
  }
  return false;
}

}  // namespace quorlin
