// Velmora.exe's colour list with the focus: its window, last in the Tab order, the focus
// rectangle, presses that it passes to the list, and its keys as the system queues them.
#include <gtest/gtest.h>

#include <string>

#include "editor/color_clipboard.h"
#include "editor/color_list_rules.h"
#include "editor/color_value.h"
#include "editor/win32/clipboard_text.h"
#include "support/named_rows.h"
#include "support/velmora/list_key_rows.h"
#include "support/win32_window_driver.h"
#include "window_under_test.h"

namespace velmora {
namespace {

using lumen_test::DialogUnderTest;
using lumen_test::TableColor;
using Template = MainDialogTemplate;

// A key on the list as the system queues it: Alt+Up and Alt+Down as system keys.
void PostListKey(HWND list, ListKey key) {
  const auto post = [list](UINT down, UINT up, WPARAM virtualKey, LPARAM flags) {
    PostMessageW(list, down, virtualKey, 1 | flags);
    PostMessageW(list, up, virtualKey, 1 | flags | (1u << 30) | (1u << 31));
  };
  constexpr LPARAM kAltDown = 1 << 29;
  switch (key) {
    case ListKey::Up:
      return post(WM_KEYDOWN, WM_KEYUP, VK_UP, 0);
    case ListKey::Down:
      return post(WM_KEYDOWN, WM_KEYUP, VK_DOWN, 0);
    case ListKey::Home:
      return post(WM_KEYDOWN, WM_KEYUP, VK_HOME, 0);
    case ListKey::End:
      return post(WM_KEYDOWN, WM_KEYUP, VK_END, 0);
    case ListKey::PageUp:
      return post(WM_KEYDOWN, WM_KEYUP, VK_PRIOR, 0);
    case ListKey::PageDown:
      return post(WM_KEYDOWN, WM_KEYUP, VK_NEXT, 0);
    case ListKey::MoveUp:
      return post(WM_SYSKEYDOWN, WM_SYSKEYUP, VK_UP, kAltDown);
    case ListKey::MoveDown:
      return post(WM_SYSKEYDOWN, WM_SYSKEYUP, VK_DOWN, kAltDown);
    case ListKey::Remove:
      return post(WM_KEYDOWN, WM_KEYUP, VK_DELETE, 0);
  }
}

// The rows that the state's test and the Qt window's run (support/velmora/list_key_rows.h).
class Win32ListKeyTest : public testing::TestWithParam<lumen_test::ListKeyRow> {};

TEST_P(Win32ListKeyTest, KeysOnTheFocusedListMoveTheSelectionAndTheBar) {
  const lumen_test::ListKeyRow& row = GetParam();
  DialogUnderTest open(40);
  HWND list = open.Dialog().ListWindow();
  SetFocus(list);
  ASSERT_EQ(GetFocus(), list);
  for (const ListKey key : row.keys) {
    PostListKey(list, key);
    open.Pump();
  }
  const ColorTableModel& model = open.Dialog().TableModel();
  EXPECT_EQ(model.selectedIndex, row.selected);
  EXPECT_EQ(open.ScrollPosition(), row.position);
  for (std::size_t i = 0; i < row.firstNames.size(); ++i) {
    EXPECT_EQ(model.currentColors[i].name, row.firstNames[i]) << i;
  }
  // The list shows what the bar says, and the focus stays on it.
  EXPECT_EQ(open.Painted().At(40, RowTop(0) + 10),
            model.currentColors[static_cast<std::size_t>(row.position)].color);
  EXPECT_EQ(GetFocus(), list);
  EXPECT_TRUE(open.user.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Keys, Win32ListKeyTest, testing::ValuesIn(lumen_test::ListKeyRows()),
                         lumen_test::RowName);

TEST(Win32ListTest, TakesTheFocusLastInTheTabOrderAndShowsIt) {
  DialogUnderTest open(5);
  HWND list = open.Dialog().ListWindow();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(lumen_test::Children(open.Window()).back(), list);
  EXPECT_NE(GetWindowLongW(list, GWL_STYLE) & WS_TABSTOP, 0);
  const RECT place = lumen_test::RectInParent(list);
  const PixelRect expected = ScaleToDpi(kListArea, open.Dialog().Dpi());
  EXPECT_EQ(place.left, expected.left);
  EXPECT_EQ(place.top, expected.top);
  EXPECT_EQ(place.right, expected.right);
  EXPECT_EQ(place.bottom, expected.bottom);
  EXPECT_EQ(SendMessageW(list, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);

  const lumen_test::Picture unfocused = open.Painted();
  // Tab from the sampler's check box, the template's last control, comes to the list.
  HWND check = open.Item(Template::kSamplerCheck.id);
  SetFocus(check);
  open.Key(check, VK_TAB);
  ASSERT_EQ(GetFocus(), list);
  const lumen_test::Picture focused = open.Painted();
  // The focus rectangle inside the outline; the rest of the list as it was.
  const auto changedOnTheEdge = [&unfocused](const lumen_test::Picture& now) {
    const int edge = kListArea.top + kListFramePen + 2;
    int changed = 0;
    for (int x = kListArea.left + 10; x < kListArea.right - 10; ++x) {
      changed += now.At(x, edge) != unfocused.At(x, edge) ? 1 : 0;
    }
    return changed;
  };
  EXPECT_GT(changedOnTheEdge(focused), 10);
  EXPECT_EQ(focused.At(40, RowTop(1) + 10), unfocused.At(40, RowTop(1) + 10));
  // Tab goes on to the first control again.
  open.Key(list, VK_TAB);
  EXPECT_NE(GetFocus(), list);
  EXPECT_EQ(changedOnTheEdge(open.Painted()), 0);
}

TEST(Win32ListTest, PressesOnTheListWindowSelectAndTakeTheFocus) {
  DialogUnderTest open(30);
  HWND list = open.Dialog().ListWindow();
  SetFocus(open.Item(Template::kNameEdit.id));
  open.Scroll(SB_THUMBPOSITION, 4);
  const int dpi = open.Dialog().Dpi();
  // Points of the list window's own client area.
  const auto press = [&](int x, int y) {
    const LPARAM at = MAKELPARAM(ScaleToDpi(x, dpi) - ScaleToDpi(kListArea.left, dpi),
                                 ScaleToDpi(y, dpi) - ScaleToDpi(kListArea.top, dpi));
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    open.Pump();
  };
  press(100, RowTop(2) + 5);
  EXPECT_EQ(open.Dialog().TableModel().selectedIndex, 6);
  EXPECT_EQ(GetFocus(), list);
  press(75, 45);  // the header's letter
  EXPECT_TRUE(open.Dialog().ShowsCodes());
}

TEST(Win32ListTest, EnterAndTheClipboardKeysStayTheDialogsOnTheList) {
  DialogUnderTest open(3);
  HWND list = open.Dialog().ListWindow();
  SetFocus(list);
  open.screen.cursor = {12, 34};
  open.Painted();  // a sampler pass
  open.Key(list, VK_RETURN);
  EXPECT_EQ(open.Dialog().NewColor(), lumen_test::FakeScreen::ColorAt(12, 34));
  ASSERT_TRUE(SetClipboardText(open.Window(), "before"));
  open.KeyWith(VK_CONTROL, list, 'C');
  EXPECT_EQ(ClipboardText(open.Window()).value_or(""),
            CopyText(CopyFormat::Hex, lumen_test::FakeScreen::ColorAt(12, 34)));
  ASSERT_TRUE(SetClipboardText(open.Window(), "#102030"));
  open.KeyWith(VK_CONTROL, list, 'V');
  EXPECT_EQ(open.Dialog().NewColor(), MakeColorValue(0x10, 0x20, 0x30));
  EXPECT_EQ(GetFocus(), list);
  EXPECT_EQ(open.Dialog().TableModel().currentColors.size(), 3u);
}

TEST(Win32ListTest, TheMenuKeyOpensTheSelectedEntrysCopyMenu) {
  DialogUnderTest open(30);
  HWND list = open.Dialog().ListWindow();
  SetFocus(list);
  // As Shift+F10 or the menu key asks for it: at no point.
  const auto menuKey = [&] {
    SendMessageW(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
    open.Pump();
  };
  ASSERT_TRUE(SetClipboardText(open.Window(), "before"));
  EXPECT_TRUE(lumen_test::VisitMenu(menuKey, 0).captions.empty());  // nothing selected

  for (int down = 0; down < 20; ++down) {
    open.Key(list, VK_DOWN);
  }
  ASSERT_EQ(open.Dialog().TableModel().selectedIndex, 19);
  const lumen_test::MenuVisit visit = lumen_test::VisitMenu(menuKey, 0);
  ASSERT_EQ(visit.captions.size(), kCopyFormats.size());
  EXPECT_EQ(visit.captions[0], lumen_test::Wide(CopyMenuCaption(kCopyFormats[0], TableColor(19))));
  EXPECT_EQ(ClipboardText(open.Window()).value_or(""), CopyText(kCopyFormats[0], TableColor(19)));
  EXPECT_EQ(GetFocus(), list);
}

}  // namespace
}  // namespace velmora
