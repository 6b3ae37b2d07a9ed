/*
 * Gives a painted area a child window whose text serves as the area's accessible name. Creating
 * the window binds it to its NamedArea through the window's user data, SetName changes the text,
 * and WM_GETOBJECT requests go to the accessible object. Whichever goes first, window or
 * NamedArea, WM_NCDESTROY undoes the binding.
 */
#include "editor/win32/named_area.h"

#include "editor/win32/window_text.h"

namespace velmora {

namespace {

constexpr wchar_t kClassName[] = L"VelmoraNamedArea";

}  // namespace

NamedArea::NamedArea(HWND dialog, HINSTANCE instance, long role) : role_(role) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = kClassName;
  // A second window of the class finds it registered.
  RegisterClassExW(&windowClass);
  // Passing `this` lets WM_NCCREATE set window_ and accessible_ before this call returns. The size
  // stays zero until the dialog places the window.
  window_ = CreateWindowExW(WS_EX_TRANSPARENT | WS_EX_NOPARENTNOTIFY, kClassName, nullptr,
                            WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, dialog, nullptr, instance, this);
  if (window_ != nullptr) {
    SetWindowPos(window_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

NamedArea::~NamedArea() {
  // Null when the dialog has already destroyed its children, since WM_NCDESTROY clears window_.
  if (window_ != nullptr) {
    DestroyWindow(window_);
  }
}

bool NamedArea::SetName(const std::wstring& name) {
  // An unchanged name returns false, so CDialogMain::Announce raises no name-change event for it.
  if (window_ == nullptr || WindowTextOf(window_) == name) {
    return false;
  }
  SetWindowTextW(window_, name.c_str());
  return true;
}

std::wstring NamedArea::Name() const {
  return WindowTextOf(window_);
}

LRESULT CALLBACK NamedArea::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<NamedArea*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    self->accessible_ = new WindowAccessible(window, *self);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<NamedArea*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCHITTEST:
      // Presses and right-clicks are the dialog's, which picks colours and copies them there.
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      // Without validation the area would stay invalid and WM_PAINT would keep coming.
      ValidateRect(window, nullptr);
      return 0;
    case WM_GETOBJECT:
      if (self != nullptr && self->accessible_ != nullptr) {
        // A zero answer falls through to DefWindowProcW.
        if (const LRESULT answer = self->accessible_->Answer(wParam, lParam)) {
          return answer;
        }
      }
      break;
    case WM_NCDESTROY:
      if (self != nullptr) {
        // Messages after this find a null self.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->accessible_->Disconnect();
        self->accessible_->Release();
        self->accessible_ = nullptr;
        self->window_ = nullptr;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace velmora
