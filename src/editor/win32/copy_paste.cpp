// The editor's copy and paste of colours as CSS text: the keys, the context menu, the clipboard
// and the status tip. The rules are color_clipboard's; this file only wires them to Win32.
#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <optional>
#include <string>

#include "editor/color_list_rules.h"
#include "editor/dialog_template.h"
#include "editor/win32/clipboard_text.h"
#include "editor/win32/dialog_main.h"
#include "editor/win32/window_text.h"

namespace velmora {

namespace {

constexpr UINT kFirstCopyCommand = 1;

bool KeyHeld(int key) {
  return GetKeyState(key) < 0;
}

enum class ClipboardKey { None, Copy, Paste };

// Ctrl+C and Ctrl+Insert copy, Ctrl+V and Shift+Insert paste, as in every Windows program.
ClipboardKey ClipboardKeyOf(WPARAM key) {
  const bool control = KeyHeld(VK_CONTROL);
  const bool shift = KeyHeld(VK_SHIFT);
  if (KeyHeld(VK_MENU) || (control && shift)) {
    return ClipboardKey::None;
  }
  if (control && (key == 'C' || key == VK_INSERT)) {
    return ClipboardKey::Copy;
  }
  if ((control && key == 'V') || (shift && key == VK_INSERT)) {
    return ClipboardKey::Paste;
  }
  return ClipboardKey::None;
}

// The status tip's one tool, tracked at a point of its own.
TTTOOLINFOW StatusTool(HWND dialog) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  tool.hwnd = dialog;
  tool.uId = 0;
  return tool;
}

FocusedControl FocusedControlOf(HWND control) {
  FocusedControl focus;
  wchar_t className[16] = {};
  GetClassNameW(control, className, static_cast<int>(std::size(className)));
  if (CompareStringOrdinal(className, -1, WC_EDITW, -1, TRUE) == CSTR_EQUAL) {
    focus.isTextField = true;
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    focus.hasSelection = start != end;
  }
  return focus;
}

}  // namespace

bool CDialogMain::OnClipboardKey(const MSG& message) {
  const ClipboardKey key = ClipboardKeyOf(message.wParam);
  if (key == ClipboardKey::None) {
    return false;
  }
  const FocusedControl focus = FocusedControlOf(message.hwnd);
  if (key == ClipboardKey::Copy && CopyKeyCopiesNewColor(focus)) {
    CopyColor(kCopyKeyFormat, state_.NewColor());
    return true;
  }
  if (key == ClipboardKey::Paste && PasteKeySetsNewColor(focus)) {
    Apply(state_.OnPaste(ClipboardText(Window())));
    return true;
  }
  return false;
}

void CDialogMain::OnContextMenu(LPARAM screenPoint) {
  POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  if (screenPoint == static_cast<LPARAM>(-1)) {
    // Asked for from the keyboard (Shift+F10, the menu key): on the focused list, the selected
    // entry's menu at its row, once shown; elsewhere no row or box is meant.
    const int row = state_.TableModel().selectedIndex - state_.ScrollPosition();
    if (list_ == nullptr || !list_->HasFocus() || state_.TableModel().selectedIndex < 0 ||
        row < 0 || row >= VisibleRows) {
      return;
    }
    const PixelRect place = RowHighlightRect(RowTop(row));
    at = {Device((place.left + place.right) / 2), Device((place.top + place.bottom) / 2)};
    ClientToScreen(Window(), &at);
  }
  POINT client = at;
  ScreenToClient(Window(), &client);
  const std::optional<ColorValue> color =
      state_.ContextMenuColorAt(Layout(MAKELPARAM(client.x, client.y)));
  if (!color) {
    return;
  }
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) {
    return;
  }
  UINT command = kFirstCopyCommand;
  for (const CopyFormat format : kCopyFormats) {
    AppendMenuW(menu, MF_STRING, command++,
                lumen::WideFromUtf8(CopyMenuCaption(format, *color)).c_str());
  }
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, Window(), nullptr));
  DestroyMenu(menu);
  if (chosen >= kFirstCopyCommand && chosen < kFirstCopyCommand + kCopyFormats.size()) {
    CopyColor(kCopyFormats[chosen - kFirstCopyCommand], *color);
  }
}

void CDialogMain::CopyColor(CopyFormat format, ColorValue color) {
  const std::string text = CopyText(format, color);
  Apply(state_.OnCopied(text, SetClipboardText(Window(), text)));
}

void CDialogMain::ShowStatus(const std::string& text) {
  statusText_ = lumen::WideFromUtf8(text);
  TTTOOLINFOW tool = StatusTool(Window());
  if (statusTip_ == nullptr) {
    // A tracking tooltip: a window of its own, so the dialog's layout stays as it is, shown
    // under the name field until its timer ends, not hidden by keys or the mouse.
    statusTip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, Window(), nullptr, instance_, nullptr);
    if (statusTip_ == nullptr) {
      return;
    }
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(statusTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  tool.lpszText = statusText_.data();
  SendMessageW(statusTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  RECT name{};
  GetWindowRect(Item(MainDialogTemplate::kNameEdit.id), &name);
  SendMessageW(statusTip_, TTM_TRACKPOSITION, 0, MAKELPARAM(name.left, name.bottom + Device(3)));
  SendMessageW(statusTip_, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
  SetTimer(Window(), kStatusTimer, kStatusShownMilliseconds, nullptr);
}

void CDialogMain::HideStatus() {
  KillTimer(Window(), kStatusTimer);
  if (statusTip_ != nullptr) {
    TTTOOLINFOW tool = StatusTool(Window());
    SendMessageW(statusTip_, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
  }
}

std::wstring CDialogMain::StatusText() const {
  return statusTip_ != nullptr && IsWindowVisible(statusTip_) ? statusText_ : std::wstring();
}

}  // namespace velmora
