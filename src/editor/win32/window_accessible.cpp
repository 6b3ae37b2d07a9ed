/*
 * Answers a screen reader's questions about one window's client area, drawing on two places.
 * Texts, roles and child elements come from the source, while the parent, the window's own state
 * and place, and moves among windows are passed to the system's standard object. Answer hands the
 * object out; after that, methods given a child VARIANT mostly pass it through ChildIdOf first,
 * then take 1 from a child's ID to get the source's index. Disconnect drops both places, and the
 * object itself lives on until its last reference is released.
 */
#include "editor/win32/window_accessible.h"

#include <utility>

namespace velmora {

namespace {

// Empty text gives a null string and S_FALSE, which tells the client that there is nothing to
// report; otherwise the client owns the new BSTR and frees it.
HRESULT GiveText(const std::wstring& text, BSTR* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = nullptr;
  if (text.empty()) {
    return S_FALSE;
  }
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// Overwrites `out` without clearing it, since an output VARIANT may arrive uninitialised.
void SetLong(VARIANT* out, long value) {
  VariantInit(out);
  out->vt = VT_I4;
  out->lVal = value;
}

}  // namespace

WindowAccessible::WindowAccessible(HWND window, AccessibleSource& source)
    : window_(window), source_(&source) {}

// With the source gone, Standard cannot make the system's object again after this Reset.
void WindowAccessible::Disconnect() {
  source_ = nullptr;
  standard_.Reset();
}

LRESULT WindowAccessible::Answer(WPARAM wParam, LPARAM objectId) {
  // The cast compares the low 32 bits only: OBJID_CLIENT is negative, and a 64-bit LPARAM may
  // carry it without sign extension.
  if (source_ == nullptr || static_cast<LONG>(objectId) != OBJID_CLIENT) {
    return 0;
  }
  return LresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(this));
}

// Null once disconnected, or when the system makes no object; callers turn that into
// RPC_E_DISCONNECTED.
IAccessible* WindowAccessible::Standard() {
  if (!standard_ && source_ != nullptr) {
    CreateStdAccessibleObject(window_, OBJID_CLIENT, __uuidof(IAccessible),
                              reinterpret_cast<void**>(standard_.Out()));
  }
  return standard_.Get();
}

// A returned ID also proves that source_ is set, so callers use it without a check of their own.
// With 3 children, 0 to 3 pass and 4 is refused; a VARIANT of another type than VT_I4 is refused
// too.
std::optional<long> WindowAccessible::ChildIdOf(const VARIANT& child) const {
  if (source_ == nullptr || child.vt != VT_I4 || child.lVal < 0 ||
      child.lVal > source_->ChildCount()) {
    return std::nullopt;
  }
  return child.lVal;
}

HRESULT WindowAccessible::QueryInterface(REFIID iid, void** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  // One pointer serves all three interfaces, because IAccessible derives from IDispatch and that
  // from IUnknown; COM also needs the same IUnknown pointer at each query.
  if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
    *object = static_cast<IAccessible*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG WindowAccessible::AddRef() {
  return static_cast<ULONG>(InterlockedIncrement(&references_));
}

ULONG WindowAccessible::Release() {
  // The count is kept in a local because the member is gone once the object has deleted itself.
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) {
    delete this;
  }
  return static_cast<ULONG>(left);
}

// A count of 0 says that there is no type information, in keeping with the three refusals below.
HRESULT WindowAccessible::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) {
    return E_POINTER;
  }
  *count = 0;
  return S_OK;
}

HRESULT WindowAccessible::GetTypeInfo(UINT, LCID, ITypeInfo**) {
  return E_NOTIMPL;
}

HRESULT WindowAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT WindowAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                 UINT*) {
  return E_NOTIMPL;
}

HRESULT WindowAccessible::get_accParent(IDispatch** parent) {
  if (parent == nullptr) {
    return E_POINTER;
  }
  *parent = nullptr;
  IAccessible* standard = Standard();
  return standard != nullptr ? standard->get_accParent(parent) : RPC_E_DISCONNECTED;
}

HRESULT WindowAccessible::get_accChildCount(long* count) {
  if (count == nullptr) {
    return E_POINTER;
  }
  if (source_ == nullptr) {
    return RPC_E_DISCONNECTED;
  }
  *count = source_->ChildCount();
  return S_OK;
}

// A valid ID gives S_FALSE and a null object, upon which the client puts its questions to this
// object with that ID.
HRESULT WindowAccessible::get_accChild(VARIANT child, IDispatch** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  *object = nullptr;
  // The children are simple elements, which this object answers for.
  return ChildIdOf(child) ? S_FALSE : E_INVALIDARG;
}

HRESULT WindowAccessible::get_accName(VARIANT child, BSTR* name) {
  const std::optional<long> id = ChildIdOf(child);
  if (!id) {
    return E_INVALIDARG;
  }
  // ID 1 is the source's child 0, hence the subtraction.
  return GiveText(*id == CHILDID_SELF ? source_->Name() : source_->ChildName(*id - 1), name);
}

HRESULT WindowAccessible::get_accValue(VARIANT child, BSTR* value) {
  if (!ChildIdOf(child)) {
    return E_INVALIDARG;
  }
  return GiveText({}, value);
}

HRESULT WindowAccessible::get_accDescription(VARIANT child, BSTR* description) {
  const std::optional<long> id = ChildIdOf(child);
  if (!id) {
    return E_INVALIDARG;
  }
  return GiveText(*id == CHILDID_SELF ? source_->Description() : std::wstring(), description);
}

HRESULT WindowAccessible::get_accRole(VARIANT child, VARIANT* role) {
  if (role == nullptr) {
    return E_POINTER;
  }
  const std::optional<long> id = ChildIdOf(child);
  if (!id) {
    return E_INVALIDARG;
  }
  // The children share one role, so the ID only separates the window from them.
  SetLong(role, *id == CHILDID_SELF ? source_->Role() : source_->ChildRole());
  return S_OK;
}

HRESULT WindowAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (state == nullptr) {
    return E_POINTER;
  }
  const std::optional<long> id = ChildIdOf(child);
  if (!id) {
    return E_INVALIDARG;
  }
  if (*id != CHILDID_SELF) {
    SetLong(state, source_->ChildState(*id - 1));
    return S_OK;
  }
  // The window's own: visible, focusable, focused as the system says.
  IAccessible* standard = Standard();
  return standard != nullptr ? standard->get_accState(child, state) : RPC_E_DISCONNECTED;
}

HRESULT WindowAccessible::get_accHelp(VARIANT child, BSTR* help) {
  return ChildIdOf(child) ? GiveText({}, help) : E_INVALIDARG;
}

HRESULT WindowAccessible::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
  if (file != nullptr) {
    *file = nullptr;
  }
  if (topic != nullptr) {
    *topic = 0;
  }
  return S_FALSE;
}

HRESULT WindowAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  return ChildIdOf(child) ? GiveText({}, shortcut) : E_INVALIDARG;
}

HRESULT WindowAccessible::get_accFocus(VARIANT* focus) {
  if (focus == nullptr) {
    return E_POINTER;
  }
  // Set to VT_EMPTY before the checks, so that each later return without a focus leaves a valid
  // VARIANT.
  VariantInit(focus);
  if (source_ == nullptr) {
    return RPC_E_DISCONNECTED;
  }
  if (GetFocus() != window_) {
    return S_FALSE;
  }
  SetLong(focus, source_->SelectedChild() + 1);  // the window itself with nothing selected
  return S_OK;
}

HRESULT WindowAccessible::get_accSelection(VARIANT* selection) {
  if (selection == nullptr) {
    return E_POINTER;
  }
  VariantInit(selection);
  if (source_ == nullptr) {
    return RPC_E_DISCONNECTED;
  }
  const int selected = source_->SelectedChild();
  // Unlike the focus, a missing selection must not become ID 0, which would name the window itself
  // as selected.
  if (selected < 0) {
    return S_FALSE;
  }
  SetLong(selection, selected + 1);
  return S_OK;
}

HRESULT WindowAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  const std::optional<long> id = ChildIdOf(child);
  if (!id) {
    return E_INVALIDARG;
  }
  // Only children have an action, the one that accDoDefaultAction carries out; for the window the
  // empty text becomes S_FALSE.
  return GiveText(*id != CHILDID_SELF ? L"Select" : L"", action);
}

HRESULT WindowAccessible::accSelect(long flags, VARIANT child) {
  const std::optional<long> id = ChildIdOf(child);
  if (!id) {
    return E_INVALIDARG;
  }
  // Focus is taken first and may be combined with a selection: both flags with ID 2 focus the
  // window, then select the source's child 1.
  if ((flags & SELFLAG_TAKEFOCUS) != 0) {
    SetFocus(window_);
  }
  if ((flags & (SELFLAG_TAKESELECTION | SELFLAG_ADDSELECTION)) != 0 && *id != CHILDID_SELF) {
    return source_->SelectChild(*id - 1) ? S_OK : S_FALSE;
  }
  // Reached when no child is to be selected. Focus alone or no flag at all succeeds; other flags,
  // such as a selection asked of the window itself, are not supported.
  return flags == SELFLAG_TAKEFOCUS || flags == SELFLAG_NONE ? S_OK : E_NOTIMPL;
}

HRESULT WindowAccessible::accLocation(long* left, long* top, long* width, long* height,
                                      VARIANT child) {
  if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
    return E_POINTER;
  }
  *left = *top = *width = *height = 0;
  const std::optional<long> id = ChildIdOf(child);
  if (!id) {
    return E_INVALIDARG;
  }
  if (*id == CHILDID_SELF) {
    IAccessible* standard = Standard();
    return standard != nullptr ? standard->accLocation(left, top, width, height, child)
                               : RPC_E_DISCONNECTED;
  }
  // The source gives screen edges but the client wants a size: left 10 and right 110 become width
  // 100. Without a rectangle the four zeros stand.
  const std::optional<RECT> place = source_->ChildScreenRect(*id - 1);
  if (!place) {
    return S_FALSE;
  }
  *left = place->left;
  *top = place->top;
  *width = place->right - place->left;
  *height = place->bottom - place->top;
  return S_OK;
}

HRESULT WindowAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (end == nullptr) {
    return E_POINTER;
  }
  VariantInit(end);
  const std::optional<long> id = ChildIdOf(start);
  if (!id) {
    return E_INVALIDARG;
  }
  const long count = source_->ChildCount();
  long target = 0;
  switch (direction) {
    case NAVDIR_FIRSTCHILD:
    case NAVDIR_LASTCHILD:
      if (*id != CHILDID_SELF) {
        return E_INVALIDARG;
      }
      // Without children both directions end in S_FALSE below: the first gives 1, above the count
      // of 0, and the last gives 0.
      target = direction == NAVDIR_FIRSTCHILD ? 1 : count;
      break;
    case NAVDIR_NEXT:
    case NAVDIR_DOWN:
    case NAVDIR_PREVIOUS:
    case NAVDIR_UP:
      if (*id == CHILDID_SELF) {
        // Among the windows: the system's answer.
        IAccessible* standard = Standard();
        return standard != nullptr ? standard->accNavigate(direction, start, end)
                                   : RPC_E_DISCONNECTED;
      }
      // Children form a single list, so down means next and up means previous.
      target = *id + (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN ? 1 : -1);
      break;
    default:
      return S_FALSE;
  }
  // With 3 children, next from 3 gives 4 and previous from 1 gives 0; both are refused, the latter
  // because 0 would name the window.
  if (target < 1 || target > count) {
    return S_FALSE;
  }
  SetLong(end, target);
  return S_OK;
}

HRESULT WindowAccessible::accHitTest(long x, long y, VARIANT* child) {
  if (child == nullptr) {
    return E_POINTER;
  }
  VariantInit(child);
  if (source_ == nullptr) {
    return RPC_E_DISCONNECTED;
  }
  RECT area{};
  GetWindowRect(window_, &area);
  const POINT at{x, y};
  // The whole window rectangle counts, frame included, except its right and bottom edges, which
  // PtInRect leaves out.
  if (!PtInRect(&area, at)) {
    return S_FALSE;
  }
  // No child under the point is -1, which becomes 0, CHILDID_SELF.
  SetLong(child, source_->ChildAt(at) + 1);
  return S_OK;
}

HRESULT WindowAccessible::accDoDefaultAction(VARIANT child) {
  const std::optional<long> id = ChildIdOf(child);
  if (!id) {
    return E_INVALIDARG;
  }
  if (*id == CHILDID_SELF) {
    return DISP_E_MEMBERNOTFOUND;
  }
  // The same call as a selection through accSelect, so both have the same effect on the source.
  return source_->SelectChild(*id - 1) ? S_OK : S_FALSE;
}

HRESULT WindowAccessible::put_accName(VARIANT, BSTR) {
  return E_NOTIMPL;
}

HRESULT WindowAccessible::put_accValue(VARIANT, BSTR) {
  return E_NOTIMPL;
}

}  // namespace velmora
