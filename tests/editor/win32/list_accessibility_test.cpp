// What screen readers find in Velmora.exe through Microsoft Active Accessibility, asked as they
// ask it (AccessibleObjectFromWindow) of the real dialog: the colour list with its entries and
// selection, the events of a new selection, and the names of the painted colours.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "colortable/nearest_color_name.h"
#include "editor/color_clipboard.h"
#include "editor/color_list_rules.h"
#include "editor/color_panel_rules.h"
#include "editor/color_value.h"
#include "support/win32_window_driver.h"
#include "window_under_test.h"
#include "winui/com_pointer.h"

namespace velmora {
namespace {

using lumen_test::DialogUnderTest;
using lumen_test::TableColor;
using Template = MainDialogTemplate;

// COM for the test's thread, as the program's main sets it up.
class ComApartment {
 public:
  // The result is kept because only a successful CoInitializeEx may be paired with CoUninitialize.
  // S_FALSE, for a thread already set up, counts as success and needs its pair too;
  // RPC_E_CHANGED_MODE is a failure and must not be paired.
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) {
      CoUninitialize();
    }
  }
  // A copy would call CoUninitialize a second time for one initialisation.
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT result_;
};

// Child ids count from 1, one above the row's index; CHILDID_SELF, which is 0, means the object
// itself. A VT_I4 variant owns nothing, so no caller has to clear it.
VARIANT Child(long id) {
  VARIANT child;
  VariantInit(&child);
  child.vt = VT_I4;
  child.lVal = id;
  return child;
}

// The check is an EXPECT because gtest's ASSERT macros work only in functions that return void. A
// failure can therefore hand back an empty pointer, which callers must test before they use it.
lumen::ComPointer<IAccessible> ClientObjectOf(HWND window) {
  lumen::ComPointer<IAccessible> object;
  const HRESULT result = AccessibleObjectFromWindow(window, OBJID_CLIENT, __uuidof(IAccessible),
                                                    reinterpret_cast<void**>(object.Out()));
  EXPECT_EQ(result, S_OK);
  return object;
}

// Gives a visible placeholder when the object has no name, so that a failed comparison shows it.
// The BSTR belongs to the caller and is freed after its text is copied.
std::wstring NameOf(IAccessible& object, long child) {
  BSTR name = nullptr;
  if (object.get_accName(Child(child), &name) != S_OK || name == nullptr) {
    return L"(no name)";
  }
  std::wstring text(name, SysStringLen(name));
  SysFreeString(name);
  return text;
}

// The call's result is not looked at: after VariantInit the type is VT_EMPTY, so a call that fills
// in nothing gives -1, which is no role.
long RoleOf(IAccessible& object, long child) {
  VARIANT role;
  VariantInit(&role);
  object.get_accRole(Child(child), &role);
  return role.vt == VT_I4 ? role.lVal : -1;
}

// Works as RoleOf does, but falls back to 0, a state with no flag set.
long StateOf(IAccessible& object, long child) {
  VARIANT state;
  VariantInit(&state);
  object.get_accState(Child(child), &state);
  return state.vt == VT_I4 ? state.lVal : 0;
}

std::wstring Hex(ColorValue color) {
  return lumen_test::Wide(CopyText(CopyFormat::Hex, color));
}

TEST(Win32ListAccessibilityTest, TheListIsAListOfNamedSelectableEntries) {
  // Declared first and so destroyed last: the interface pointers below must be released before COM
  // is shut down on this thread.
  const ComApartment com;
  DialogUnderTest open(20);
  HWND list = open.Dialog().ListWindow();
  // Presses five pixels below the top of row index 3, which makes child id 4 the selected one.
  open.Press(100, RowTop(3) + 5);
  const lumen::ComPointer<IAccessible> object = ClientObjectOf(list);
  ASSERT_TRUE(object);
  EXPECT_EQ(RoleOf(*object, CHILDID_SELF), ROLE_SYSTEM_LIST);
  EXPECT_EQ(NameOf(*object, CHILDID_SELF), L"Color List");
  long count = 0;
  ASSERT_EQ(object->get_accChildCount(&count), S_OK);
  ASSERT_EQ(count, 20);
  for (long id = 1; id <= count; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(RoleOf(*object, id), ROLE_SYSTEM_LISTITEM);
    // Child 1 is row 0, so its name is "c0, " and the hex text of TableColor(0); child 20 is "c19,
    // " and so on.
    EXPECT_EQ(NameOf(*object, id),
              L"c" + std::to_wstring(id - 1) + L", " + Hex(TableColor(id - 1)));
    const long state = StateOf(*object, id);
    EXPECT_NE(state & STATE_SYSTEM_SELECTABLE, 0);
    EXPECT_NE(state & STATE_SYSTEM_FOCUSABLE, 0);
    EXPECT_EQ((state & STATE_SYSTEM_SELECTED) != 0, id == 4);
    EXPECT_EQ(state & STATE_SYSTEM_FOCUSED, 0);  // the list has no focus yet
    // The list is still scrolled to its top, so rows 1 to VisibleRows are in view and those after
    // them are not.
    EXPECT_EQ((state & STATE_SYSTEM_OFFSCREEN) != 0, id > VisibleRows);
  }
  VARIANT selection;
  ASSERT_EQ(object->get_accSelection(&selection), S_OK);
  EXPECT_EQ(selection.vt, VT_I4);
  EXPECT_EQ(selection.lVal, 4);

  // With the focus, the selected entry is the focused one, and keys move both.
  SetFocus(list);
  // Moves the selection from child 4 to child 5, that is from row index 3 to 4.
  open.Key(list, VK_DOWN);
  EXPECT_NE(StateOf(*object, 5) & STATE_SYSTEM_FOCUSED, 0);
  EXPECT_NE(StateOf(*object, 5) & STATE_SYSTEM_SELECTED, 0);
  EXPECT_EQ(StateOf(*object, 4) & STATE_SYSTEM_SELECTED, 0);
  VARIANT focus;
  ASSERT_EQ(object->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.vt, VT_I4);
  EXPECT_EQ(focus.lVal, 5);

  // A screen reader's selection is a press on the entry's row.
  EXPECT_EQ(object->accSelect(SELFLAG_TAKESELECTION, Child(2)), S_OK);
  EXPECT_EQ(open.Dialog().TableModel().selectedIndex, 1);
  // The rows' places on the screen, for the screen reader's highlight.
  long left = 0, top = 0, width = 0, height = 0;
  // accLocation gives screen coordinates and accHitTest takes them, so the middle of the entry's
  // rectangle must lead back to the same child id.
  ASSERT_EQ(object->accLocation(&left, &top, &width, &height, Child(2)), S_OK);
  VARIANT hit;
  ASSERT_EQ(object->accHitTest(left + width / 2, top + height / 2, &hit), S_OK);
  EXPECT_EQ(hit.vt, VT_I4);
  EXPECT_EQ(hit.lVal, 2);
  // An entry out of view is scrolled to, as a key would scroll to it.
  EXPECT_EQ(object->accSelect(SELFLAG_TAKESELECTION, Child(20)), S_OK);
  EXPECT_EQ(open.Dialog().TableModel().selectedIndex, 19);
  // The last of 20 rows is at the bottom of the view when the first row shown is 20 - VisibleRows.
  EXPECT_EQ(open.ScrollPosition(), 20 - VisibleRows);
  EXPECT_EQ(StateOf(*object, 20) & STATE_SYSTEM_OFFSCREEN, 0);
}

TEST(Win32ListAccessibilityTest, EntryNamesComeFromTheCodePage) {
  if (GetACP() != 1252) {
    GTEST_SKIP() << "the case is written for code page 1252, the system has " << GetACP();
  }
  const ComApartment com;
  DialogUnderTest open(0);
  // Code page 1252 has both characters, so the name can pass through it unchanged. The space and
  // the comma after the hex escapes also end them, as an escape takes in every hex digit that
  // follows.
  open.SetText(Template::kNameEdit.id, L"Caf\x00E9 \x20AC");
  open.Click(Template::kAddButton.id);
  ASSERT_EQ(open.Dialog().TableModel().currentColors.size(), 1u);
  const lumen::ComPointer<IAccessible> object = ClientObjectOf(open.Dialog().ListWindow());
  ASSERT_TRUE(object);
  EXPECT_EQ(NameOf(*object, 1), L"Caf\x00E9 \x20AC, " + Hex(open.Dialog().NewColor()));
}

// The events that a screen reader follows the list by.
struct HeardEvent {
  // Events are equal only if all four fields are, so a count also checks the window and the child
  // id.
  DWORD event;
  HWND window;
  LONG object;
  LONG child;
  friend bool operator==(const HeardEvent&, const HeardEvent&) = default;
};
// A WinEvent callback gets no pointer of the caller's, so the list is reached through this global.
// It points to a local of the running test and is set back to null before that local is gone.
std::vector<HeardEvent>* heardEvents = nullptr;

void CALLBACK RecordEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD,
                          DWORD) {
  if (heardEvents != nullptr) {
    heardEvents->push_back({event, window, object, child});
  }
}

TEST(Win32ListAccessibilityTest, ANewSelectionIsAnnouncedWithTheFocusOnIt) {
  // No ComApartment here: the test only listens to events and asks for no IAccessible object.
  DialogUnderTest open(20);
  HWND list = open.Dialog().ListWindow();
  SetFocus(list);
  // Lets the events of opening and focusing pass before the hook is set, so that the counts below
  // hold only what the keys cause.
  open.Pump();
  std::vector<HeardEvent> heard;
  heardEvents = &heard;
  // The range runs from REORDER over FOCUS to SELECTION, limited to this process. Out of context,
  // the events arrive on this thread while it handles messages, so RecordEvent needs no lock and
  // each key must be followed by Pump before counting.
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_SELECTION, nullptr, RecordEvent,
                      GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  // Counting, not just finding, makes an event that is sent twice fail as well as a missing one.
  const auto heardOf = [&heard](const HeardEvent& event) {
    return std::count(heard.begin(), heard.end(), event);
  };
  open.Key(list, VK_END);
  open.Pump();
  EXPECT_EQ(heardOf({EVENT_OBJECT_SELECTION, list, OBJID_CLIENT, 20}), 1);
  EXPECT_EQ(heardOf({EVENT_OBJECT_FOCUS, list, OBJID_CLIENT, 20}), 1);
  EXPECT_EQ(heardOf({EVENT_OBJECT_REORDER, list, OBJID_CLIENT, CHILDID_SELF}), 0);

  // A removal changes the entries, which screen readers then read again, and the selection.
  heard.clear();
  open.Key(list, VK_DELETE);
  open.Pump();
  UnhookWinEvent(hook);
  heardEvents = nullptr;
  // Taken from the model after the removal, plus one to turn the row index into a child id.
  const LONG selected = open.Dialog().TableModel().selectedIndex + 1;
  ASSERT_EQ(open.Dialog().TableModel().currentColors.size(), 19u);
  EXPECT_EQ(heardOf({EVENT_OBJECT_REORDER, list, OBJID_CLIENT, CHILDID_SELF}), 1);
  EXPECT_EQ(heardOf({EVENT_OBJECT_SELECTION, list, OBJID_CLIENT, selected}), 1);
  EXPECT_EQ(heardOf({EVENT_OBJECT_FOCUS, list, OBJID_CLIENT, selected}), 1);
}

TEST(Win32ListAccessibilityTest, PaintedColoursAreNamedWithTheirNearestNames) {
  const ComApartment com;
  DialogUnderTest open(0);
  SetWindowTextW(open.Item(Template::kRedEdit.id), L"65");
  SetWindowTextW(open.Item(Template::kGreenEdit.id), L"105");
  SetWindowTextW(open.Item(Template::kBlueEdit.id), L"225");
  // The names follow within the announce period.
  SendMessageW(open.Window(), WM_TIMER, CDialogMain::kAnnounceTimer, 0);
  const ColorValue royalBlue = MakeColorValue(65, 105, 225);
  const std::array<ColorValue, 10> related = RelatedColors(royalBlue);
  // The named areas lie over the boxes, in the order current, related 1..10, palette, sampler.
  std::vector<HWND> areas;
  for (HWND child : lumen_test::Children(open.Window())) {
    if (lumen_test::ClassOf(child) == "VelmoraNamedArea") {
      areas.push_back(child);
    }
  }
  // 1 current, 10 related, 1 palette and 1 sampler; the fixed indexes below, up to 12, rely on it.
  ASSERT_EQ(areas.size(), 13u);
  const int dpi = open.Dialog().Dpi();
  const RECT current = lumen_test::RectInParent(areas[0]);
  EXPECT_EQ(current.left, ScaleToDpi(CurrentColorBox().left, dpi));
  EXPECT_EQ(current.bottom, ScaleToDpi(CurrentColorBox().bottom, dpi));
  // 65, 105 and 225 are 41, 69 and e1 in hex.
  std::vector<std::wstring> expected = {L"Current color, #4169e1, royalblue (exact)"};
  for (std::size_t k = 0; k < related.size(); ++k) {
    expected.push_back(L"Related color " + std::to_wstring(k + 1) + L", " + Hex(related[k]) +
                       L", " + lumen_test::Wide(NearestColorNameText(related[k])));
  }
  expected.push_back(L"Palette, new color, #4169e1, royalblue (exact)");
  // Covers areas 0 to 11; the sampler, area 12, is checked after the loop.
  for (std::size_t k = 0; k < expected.size(); ++k) {
    SCOPED_TRACE(k);
    const lumen::ComPointer<IAccessible> object = ClientObjectOf(areas[k]);
    ASSERT_TRUE(object);
    EXPECT_EQ(RoleOf(*object, CHILDID_SELF), ROLE_SYSTEM_GRAPHIC);
    EXPECT_EQ(NameOf(*object, CHILDID_SELF), expected[k]);
  }
  // Only the start is compared, since the sampled colour is not fixed by the test.
  EXPECT_TRUE(NameOf(*ClientObjectOf(areas[12]), CHILDID_SELF).starts_with(L"Screen color, #"));
  // The areas let presses through: a press on the current colour's box still picks.
  const PixelRect box = CurrentColorBox();
  POINT at{ScaleToDpi((box.left + box.right) / 2, dpi),
           ScaleToDpi((box.top + box.bottom) / 2, dpi)};
  // WM_NCHITTEST carries screen coordinates, so the box's scaled centre is converted first. With
  // the answer HTTRANSPARENT the system goes on to the windows of the same thread that lie
  // beneath.
  ClientToScreen(open.Window(), &at);
  EXPECT_EQ(SendMessageW(areas[0], WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y)), HTTRANSPARENT);
}

}  // namespace
}  // namespace velmora
