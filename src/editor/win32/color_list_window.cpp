/*
 * Runs a transparent child window that takes the keys, clicks and focus of the colour list and
 * describes its entries to accessibility clients, while the dialog's own painting shows through.
 * Input leaves through the handlers, and the entries, selection and scroll position are read from
 * the shared EditorState, not kept here. WindowProc ties the object to its window during creation,
 * passes messages on to Handle and cuts the tie at the window's end. ListChanged has to be called
 * after the table or its selection changes, as it compares them with what was last announced.
 */
#include "editor/win32/color_list_window.h"

#include <windowsx.h>

#include <utility>

#include "editor/color_list_rules.h"
#include "editor/dialog_template.h"
#include "editor/spoken_texts.h"
#include "files/wide_text.h"

namespace velmora {

namespace {

constexpr wchar_t kClassName[] = L"VelmoraColorList";

void RegisterListClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  // A second window of the class finds it registered.
  RegisterClassExW(&windowClass);
}

}  // namespace

std::optional<ListKey> ListKeyOf(WPARAM virtualKey, bool withAlt) {
  if (withAlt) {
    switch (virtualKey) {
      case VK_UP:
        return ListKey::MoveUp;
      case VK_DOWN:
        return ListKey::MoveDown;
      default:
        // Other Alt keys, such as Alt+F4, stay unclaimed and go on to the default handling.
        return std::nullopt;
    }
  }
  switch (virtualKey) {
    case VK_UP:
      return ListKey::Up;
    case VK_DOWN:
      return ListKey::Down;
    case VK_HOME:
      return ListKey::Home;
    case VK_END:
      return ListKey::End;
    case VK_PRIOR:
      return ListKey::PageUp;
    case VK_NEXT:
      return ListKey::PageDown;
    case VK_DELETE:
      return ListKey::Remove;
    default:
      return std::nullopt;
  }
}

ColorListWindow::ColorListWindow(HWND dialog, HINSTANCE instance, const EditorState& state,
                                 Handlers handlers)
    : state_(state), handlers_(std::move(handlers)) {
  RegisterListClass(instance, WindowProc);
  // Transparent: the dialog's painting under it shows through.
  window_ = CreateWindowExW(WS_EX_TRANSPARENT | WS_EX_NOPARENTNOTIFY, kClassName, nullptr,
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0, dialog, nullptr,
                            instance, this);
  if (window_ != nullptr) {
    // Puts the window behind its sibling controls; the zeros are ignored because of the no-move
    // and no-size flags.
    SetWindowPos(window_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

ColorListWindow::~ColorListWindow() {
  // Null when the dialog has already destroyed its child, as WM_NCDESTROY clears it. Otherwise
  // DestroyWindow sends the closing messages while this object still exists.
  if (window_ != nullptr) {
    DestroyWindow(window_);
  }
}

std::wstring ColorListWindow::EntryName(const ColorEntry& entry) {
  return lumen::WideFromCodePage(SpokenEntryText(entry));
}

void ColorListWindow::ListChanged() {
  if (window_ == nullptr) {
    return;
  }
  const ColorTableModel& model = state_.TableModel();
  const int selected = model.selectedIndex;
  // Gives nothing for no selection (-1) or an index past the end, so lists of different lengths
  // can be compared.
  const auto entryAt = [selected](const ColorTable& entries) {
    return selected >= 0 && static_cast<std::size_t>(selected) < entries.size()
               ? std::optional<ColorEntry>(entries[static_cast<std::size_t>(selected)])
               : std::nullopt;
  };
  // Another entry under the same index is a new selection too.
  const bool selectionChanged =
      selected != announcedSelection_ || entryAt(model.currentColors) != entryAt(announcedEntries_);
  // The selection has to be compared before this step, which overwrites the old entries it is
  // compared with.
  if (model.currentColors != announcedEntries_) {
    announcedEntries_ = model.currentColors;
    NotifyWinEvent(EVENT_OBJECT_REORDER, window_, OBJID_CLIENT, CHILDID_SELF);
  }
  if (!selectionChanged) {
    return;
  }
  announcedSelection_ = selected;
  // With none selected the event goes out for the list itself, as child 0.
  NotifyWinEvent(selected >= 0 ? EVENT_OBJECT_SELECTION : EVENT_OBJECT_SELECTIONWITHIN, window_,
                 OBJID_CLIENT, SelectedChildId());
  // A focus event without the focus would tell clients that it had moved here.
  if (HasFocus()) {
    NotifyWinEvent(EVENT_OBJECT_FOCUS, window_, OBJID_CLIENT, SelectedChildId());
  }
}

// Child ids count from 1: the entry at index 0 is child 1.
LONG ColorListWindow::SelectedChildId() const {
  return state_.TableModel().selectedIndex + 1;  // CHILDID_SELF (0) with none selected
}

LRESULT CALLBACK ColorListWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<ColorListWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    // Set before CreateWindowExW returns, as WM_CREATE is handled during that call and needs it.
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<ColorListWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE or after WM_NCDESTROY find no object.
  if (self == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // Both directions are cut, so that no later message reaches the object and the destructor does
  // not destroy the window again.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT ColorListWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      accessible_ = new WindowAccessible(window_, *this);
      return 0;
    case WM_DESTROY:
      if (accessible_ != nullptr) {
        // Disconnected before the release, as a client may still hold a reference of its own.
        accessible_->Disconnect();
        accessible_->Release();
        accessible_ = nullptr;
      }
      return 0;
    case WM_GETDLGCODE:
      // The arrows move the selection; Tab, Enter and Escape stay the dialog's.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // Alt held down is bit 29 of a system key.
      const bool withAlt = message == WM_SYSKEYDOWN && (lParam & (1 << 29)) != 0;
      if (const std::optional<ListKey> key = ListKeyOf(wParam, withAlt)) {
        handlers_.key(*key);
        return 0;
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      // A click does not focus a child window by itself. The WM_SETFOCUS this sends is handled
      // before the press is passed on.
      SetFocus(window_);
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The press handler gets the point in the dialog's client coordinates, packed as a mouse
      // message packs it.
      MapWindowPoints(window_, GetParent(window_), &at, 1);
      handlers_.press(MAKELPARAM(at.x, at.y));
      return 0;
    }
    case WM_SETFOCUS:
      handlers_.focusChanged();
      NotifyWinEvent(EVENT_OBJECT_FOCUS, window_, OBJID_CLIENT, SelectedChildId());
      return 0;
    case WM_KILLFOCUS:
      handlers_.focusChanged();
      return 0;
    case WM_ERASEBKGND:
      // Claims the erasing as done, so the dialog's painting is not wiped.
      return 1;
    case WM_PAINT:
      // Nothing is drawn, but the area must be marked valid or WM_PAINT would keep coming.
      ValidateRect(window_, nullptr);
      return 0;
    case WM_GETOBJECT:
      if (accessible_ != nullptr) {
        // A zero answer means the request was not met here, and it falls to the default handling.
        if (const LRESULT answer = accessible_->Answer(wParam, lParam)) {
          return answer;
        }
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

std::wstring ColorListWindow::Name() const {
  return lumen::WideFromUtf8(MainDialogTemplate::kListFrame.text);
}

int ColorListWindow::ChildCount() const {
  return static_cast<int>(state_.TableModel().currentColors.size());
}

// The index must be within 0..ChildCount() - 1; it is not checked here.
std::wstring ColorListWindow::ChildName(int index) const {
  return EntryName(state_.TableModel().currentColors[static_cast<std::size_t>(index)]);
}

long ColorListWindow::ChildState(int index) const {
  long state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
  if (index == state_.TableModel().selectedIndex) {
    state |= STATE_SYSTEM_SELECTED;
    if (HasFocus()) {
      state |= STATE_SYSTEM_FOCUSED;
    }
  }
  if (!ChildScreenRect(index)) {
    state |= STATE_SYSTEM_OFFSCREEN;
  }
  return state;
}

std::optional<RECT> ColorListWindow::ChildScreenRect(int index) const {
  // With the list scrolled to 5, entry 7 lies in row 2, and entry 4 in row -1 has no rectangle.
  const int row = index - state_.ScrollPosition();
  if (row < 0 || row >= VisibleRows) {
    return std::nullopt;
  }
  HWND dialog = GetParent(window_);
  // Rows are laid out in unscaled dialog units, so the rectangle is scaled to the dialog's DPI
  // before it is mapped to the screen.
  const PixelRect place =
      ScaleToDpi(RowHighlightRect(RowTop(row)), static_cast<int>(GetDpiForWindow(dialog)));
  RECT rect{place.left, place.top, place.right, place.bottom};
  MapWindowPoints(dialog, HWND_DESKTOP, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// The way back from ChildScreenRect: screen to dialog, then unscaled, then matched against the
// rows.
int ColorListWindow::ChildAt(POINT screen) const {
  HWND dialog = GetParent(window_);
  ScreenToClient(dialog, &screen);
  const int dpi = static_cast<int>(GetDpiForWindow(dialog));
  const ListHit hit = ListHitAt(UnscaleFromDpi(screen.x, dpi), UnscaleFromDpi(screen.y, dpi),
                                state_.ScrollPosition());
  // Other parts of the list and rows below the last entry give -1.
  return hit.kind == ListHit::Kind::SelectEntry && hit.value < ChildCount() ? hit.value : -1;
}

int ColorListWindow::SelectedChild() const {
  return state_.TableModel().selectedIndex;
}

bool ColorListWindow::SelectChild(int index) {
  // The range is tested first, so the handler never sees an index outside the list; its answer is
  // the result.
  return index >= 0 && index < ChildCount() && handlers_.select(index);
}

}  // namespace velmora
