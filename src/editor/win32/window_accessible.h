// What a window of the editor tells screen readers through Microsoft Active Accessibility: an
// IAccessible for its client area whose role, name and simple child elements come from an
// AccessibleSource, and whose parent, place and navigation among windows are the system's own.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <optional>
#include <string>

#include "winui/com_pointer.h"

namespace velmora {

// The element and its children (numbered from 0 here, from 1 for the screen reader), asked again
// at every question, so that the answers follow the window as it is.
class AccessibleSource {
 public:
  virtual long Role() const = 0;
  virtual std::wstring Name() const = 0;
  virtual std::wstring Description() const { return {}; }
  virtual int ChildCount() const { return 0; }
  virtual long ChildRole() const { return ROLE_SYSTEM_LISTITEM; }
  virtual std::wstring ChildName(int) const { return {}; }
  // STATE_SYSTEM_ flags of child `index`.
  virtual long ChildState(int) const { return 0; }
  // Where child `index` lies on the screen; nothing while it is scrolled out of view.
  virtual std::optional<RECT> ChildScreenRect(int) const { return std::nullopt; }
  // The child under a screen point, -1 for none.
  virtual int ChildAt(POINT) const { return -1; }
  // The selected child, -1 for none; the focused one is the selected one while the window has
  // the focus.
  virtual int SelectedChild() const { return -1; }
  // Selects child `index` as a click would; false where it cannot be.
  virtual bool SelectChild(int) { return false; }

 protected:
  ~AccessibleSource() = default;
};

// The IAccessible of `window`'s client area. The window keeps it while it lives and calls
// Disconnect when it goes: screen readers may hold the object longer, and it then answers
// RPC_E_DISCONNECTED.
class WindowAccessible : public IAccessible {
 public:
  WindowAccessible(HWND window, AccessibleSource& source);
  void Disconnect();
  // The answer to WM_GETOBJECT's (`wParam`, `objectId`): this object for OBJID_CLIENT, the
  // system's answer otherwise (0).
  LRESULT Answer(WPARAM wParam, LPARAM objectId);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  // IDispatch: screen readers call the interface's methods directly.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override;
  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

 private:
  virtual ~WindowAccessible() = default;
  // The child that `child` names: CHILDID_SELF (0), 1..ChildCount(), or nothing when it names
  // none or the window is gone.
  std::optional<long> ChildIdOf(const VARIANT& child) const;
  // The system's object for the client area, made at the first question that it answers.
  IAccessible* Standard();

  LONG references_ = 1;
  HWND window_;
  AccessibleSource* source_;
  lumen::ComPointer<IAccessible> standard_;
};

}  // namespace velmora
