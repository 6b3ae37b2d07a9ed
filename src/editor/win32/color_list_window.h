// The colour list's own window, over the list area that the dialog paints: it takes the focus
// (last in the Tab order), the list's keys and presses, and answers screen readers for the list
// and its entries. It paints nothing itself: the dialog draws the list, and the focus rectangle
// while this window has the focus.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_state.h"
#include "editor/win32/window_accessible.h"

namespace velmora {

// The list key that a key-down message stands for: `virtualKey` of WM_KEYDOWN, or of
// WM_SYSKEYDOWN (`withAlt`), where only Alt+Up and Alt+Down are the list's.
std::optional<ListKey> ListKeyOf(WPARAM virtualKey, bool withAlt);

class ColorListWindow : private AccessibleSource {
 public:
  struct Handlers {
    // A left-button press at a point of the dialog's client area (device pixels).
    std::function<void(LPARAM dialogPoint)> press;
    std::function<void(ListKey key)> key;
    // The window took or lost the focus: the focus rectangle is to be drawn or removed.
    std::function<void()> focusChanged;
    // Selects entry `index` for a screen reader, as a press on its row would once the row is
    // scrolled into view; false where it cannot be.
    std::function<bool(int index)> select;
  };

  // Makes the window as the last child of `dialog`, over the list area; it reads the entries
  // from `state`, which must outlive it.
  ColorListWindow(HWND dialog, HINSTANCE instance, const EditorState& state, Handlers handlers);
  ~ColorListWindow();
  ColorListWindow(const ColorListWindow&) = delete;
  ColorListWindow& operator=(const ColorListWindow&) = delete;

  HWND Window() const { return window_; }
  bool HasFocus() const { return window_ != nullptr && GetFocus() == window_; }
  // The list may have changed: screen readers hear of changed entries (which they then read
  // again), of a new selection, and of the focus on it while the window has the focus.
  void ListChanged();

  // An entry as a screen reader names it: "name, #rrggbb", the name from the code page.
  static std::wstring EntryName(const ColorEntry& entry);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // The selected entry's child id for the system's events, CHILDID_SELF with none.
  LONG SelectedChildId() const;

  // AccessibleSource
  long Role() const override { return ROLE_SYSTEM_LIST; }
  std::wstring Name() const override;
  int ChildCount() const override;
  std::wstring ChildName(int index) const override;
  long ChildState(int index) const override;
  std::optional<RECT> ChildScreenRect(int index) const override;
  int ChildAt(POINT screen) const override;
  int SelectedChild() const override;
  bool SelectChild(int index) override;

  const EditorState& state_;
  Handlers handlers_;
  HWND window_ = nullptr;
  WindowAccessible* accessible_ = nullptr;
  // What screen readers last heard of: the entries and the selected index.
  std::vector<ColorEntry> announcedEntries_;
  int announcedSelection_ = -1;
};

}  // namespace velmora
