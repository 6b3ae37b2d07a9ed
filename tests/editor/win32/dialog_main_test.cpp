// Velmora.exe's main dialog driven through window messages: its template, what it paints at the
// fixed client pixels (scaled by the DPI), the list, the edit buttons, the colour panel, the
// palette pick, Enter, copy and paste, and the storage commands with a scripted user.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "colortable/css_color.h"
#include "editor/color_clipboard.h"
#include "editor/color_list_rules.h"
#include "editor/color_panel_rules.h"
#include "editor/color_value.h"
#include "editor/palette_image.h"
#include "editor/win32/clipboard_text.h"
#include "editor/win32/window_text.h"
#include "editor/window_place.h"
#include "editor/window_texts.h"
#include "files/file_system.h"
#include "support/fault_hook.h"
#include "support/named_rows.h"
#include "support/utf8_path.h"
#include "support/velmora/edit_button_rows.h"
#include "window_under_test.h"

namespace velmora {
namespace {

using lumen_test::DialogUnderTest;
using lumen_test::FakeScreen;
using lumen_test::TableColor;
using Template = MainDialogTemplate;
using Answer = ColorTableUser::Answer;

// Binary mode keeps line ends and code-page bytes as they are in the file, which the byte-for-byte
// comparisons need. A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream file(lumen_test::FileSystemPath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Widens char by char, which is right for ASCII only; text with other characters goes through
// lumen::WideFromUtf8 or Utf8FromWide.
std::wstring Wide(std::string_view ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

// The window's rectangle comes in screen coordinates. MapWindowPoints turns it into the parent's
// client coordinates, taking the RECT as two POINTs.
RECT PlaceInParent(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

// Holds up to 63 characters; if the call fails, the zeroed buffer gives an empty name.
std::wstring ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

TEST(Win32DialogTest, ControlsSitAtTheTemplatesPlacesScaledByTheDpi) {
  DialogUnderTest open;
  const int dpi = open.Dialog().Dpi();
  // The 144-dots-per-inch run of this program says which DPI it expects.
  if (const char* expected = std::getenv("VELMORA_TEST_DPI")) {
    EXPECT_EQ(dpi, std::atoi(expected));
  }
  wchar_t caption[64] = {};
  GetWindowTextW(open.Window(), caption, 64);
  EXPECT_EQ(std::wstring(caption), Wide(Template::kCaption));
  RECT client{};
  GetClientRect(open.Window(), &client);
  // The client area is 606 x 544 at 96 DPI, which makes 909 x 816 at 144.
  EXPECT_EQ(client.right, ScaleToDpi(606, dpi));
  EXPECT_EQ(client.bottom, ScaleToDpi(544, dpi));

  // The template's controls come first; the windows that the dialog adds follow them
  // (readouts_test, list_keys_test).
  std::size_t k = 0;
  // Walks the dialog's children beside the template's list, so the two orders must agree. The loop
  // also ends when the children run out early; the check of k after it catches that.
  for (HWND child = GetWindow(open.Window(), GW_CHILD);
       child != nullptr && k < Template::kControls.size();
       child = GetWindow(child, GW_HWNDNEXT), ++k) {
    const TemplateControl& control = Template::kControls[k];
    SCOPED_TRACE("control " + std::to_string(k) + ", id " + std::to_string(control.id));
    EXPECT_EQ(GetDlgCtrlID(child), control.id);
    PixelRect place = ClientRectOf(control.rect);
    if (control.kind == ControlKind::Picture) {
      // A picture's size comes from the palette image; only its corner comes from the template.
      place = {place.left, place.top, place.left + kPaletteWidth, place.top + kPaletteHeight};
    }
    const PixelRect expected = ScaleToDpi(place, dpi);
    const RECT actual = PlaceInParent(child);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.right, expected.right);
    EXPECT_EQ(actual.bottom, expected.bottom);
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    switch (control.kind) {
      case ControlKind::PushButton:
        EXPECT_EQ(lumen::Utf8FromWide(WindowTextOf(child)), control.text);
        EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON);  // no default button: Enter is the sampler's
        break;
      case ControlKind::ChannelEdit:
        EXPECT_NE(style & ES_NUMBER, 0);
        break;
      case ControlKind::SampledEdit:
        EXPECT_NE(style & ES_READONLY, 0);
        break;
      case ControlKind::CentredText:
        EXPECT_EQ(lumen::Utf8FromWide(WindowTextOf(child)), control.text);
        EXPECT_NE(GetWindowLongW(child, GWL_EXSTYLE) & WS_EX_STATICEDGE, 0);
        break;
      case ControlKind::ScrollBar:
        EXPECT_EQ(ClassOf(child), L"ScrollBar");
        break;
      default:
        break;
    }
  }
  EXPECT_EQ(k, Template::kControls.size());
  EXPECT_EQ(IsDlgButtonChecked(open.Window(), Template::kSamplerCheck.id), BST_CHECKED);
  EXPECT_EQ(open.TextOf(Template::kNameEdit.id), L"Royal Blue");
  EXPECT_NE(SendMessageW(open.Window(), WM_GETICON, ICON_BIG, 0), 0);
  // The context's awareness is per monitor for both versions of per-monitor awareness, so this
  // holds for either.
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()),
            DPI_AWARENESS_PER_MONITOR_AWARE);
}

// The rule's own cases are window_rules_test's; here the window follows it on its monitor.
TEST(Win32DialogTest, OpensCentredOnTheWorkAreaOfThePointersMonitor) {
  // The argument is the number of entries in the table the dialog starts with; here the list is
  // empty.
  DialogUnderTest open(0);
  POINT pointer{};
  ASSERT_TRUE(GetCursorPos(&pointer));
  MONITORINFO monitor{};
  // GetMonitorInfoW fails unless the structure's size is filled in first.
  monitor.cbSize = sizeof monitor;
  ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY), &monitor));
  RECT frame{};
  GetWindowRect(open.Window(), &frame);
  const RECT& work = monitor.rcWork;
  const PixelPoint expected =
      CentredWindowOrigin({work.left, work.top, work.right, work.bottom}, frame.right - frame.left,
                          frame.bottom - frame.top);
  EXPECT_EQ(frame.left, expected.x);
  EXPECT_EQ(frame.top, expected.y);
  // Without this check, a window left at the work area's edge could pass if the rule gave that
  // position too.
  EXPECT_GT(frame.left, work.left);
}

TEST(Win32DialogTest, FirstStartWritesTheFactoryTableWithTheLinuxBuildsBytes) {
  // Opened without an entry count, the dialog has the factory table's 149 entries. The file it
  // writes is compared with the repository's factory file byte for byte, so even a changed line
  // end fails.
  DialogUnderTest open;
  EXPECT_EQ(ReadFile(open.TablePath()), ReadFile(FACTORY_TABLE_FILE));
  EXPECT_EQ(open.Dialog().TableModel().currentColors.size(), 149u);
  EXPECT_TRUE(open.user.messages.empty());
}

TEST(Win32DialogTest, PaintsListPanelAndSamplerAtTheirFixedPixels) {
  // Twenty entries are more than the 17 visible rows, so every row checked below has a colour of
  // its own.
  DialogUnderTest open(20);
  const lumen_test::Picture painted = open.Painted();
  // The list: its black outline, the white scheme's background, the scheme swatches, rows.
  EXPECT_EQ(painted.At(19, 100), 0x000000);
  EXPECT_EQ(painted.At(212, 489), 0x000000);
  EXPECT_EQ(painted.At(205, 300), 0xFFFFFF);
  for (int scheme = 0; scheme < 6; ++scheme) {
    // The swatches stand 20 pixels apart: scheme 0 is probed at x = 95 and scheme 5 at x = 195.
    EXPECT_EQ(painted.At(95 + 20 * scheme, 45), ListSchemes[scheme].background) << scheme;
  }
  EXPECT_EQ(painted.At(85, 35), 0x000000);  // the chosen scheme's frame, in the text colour
  for (int row = 0; row < VisibleRows; ++row) {
    EXPECT_EQ(painted.At(40, RowTop(row) + 10), TableColor(row)) << "row " << row;
  }
  // The panel: the start-up colour and its related colours, in the table's order.
  EXPECT_EQ(painted.At(300, 210), MakeColorValue(0, 128, 255));
  // The start-up colour is written out here as (0, 128, 255), and the ten related colours are
  // worked out from it by the same function that the panel's rules offer.
  const std::array<ColorValue, 10> related = RelatedColors(MakeColorValue(0, 128, 255));
  for (int k = 0; k < 10; ++k) {
    const PixelRect box = RelatedColorBox(k);
    EXPECT_EQ(painted.At(box.left + 15, box.top + 15), related[k]) << "box " << k;
  }
  // The sampler: the cursor's pixel magnified at the view's centre, the swatch, the frames.
  const SamplerLayout layout = SamplerLayoutOf(kSamplerSource);
  // The fake pointer is at (100, 100), so the square runs from (90, 90) to (109, 109). Drawn 4 x 4
  // per pixel from (280, 352) it ends at (359, 431), and the three points checked are its centre
  // and two opposite corners.
  EXPECT_EQ(painted.At(321, 393), FakeScreen::ColorAt(100, 100));
  EXPECT_EQ(painted.At(280, 352), FakeScreen::ColorAt(90, 90));
  EXPECT_EQ(painted.At(359, 431), FakeScreen::ColorAt(109, 109));
  EXPECT_EQ(painted.At(layout.swatch.left + 40, layout.swatch.top + 40),
            FakeScreen::ColorAt(100, 100));
  EXPECT_EQ(painted.At(278, 350), 0x000000);
  EXPECT_EQ(painted.At(451, 433), 0x000000);
  // The fake screen's colour has the pointer's x as red and its y as green, so a field's text
  // tells directly which pixel was sampled.
  EXPECT_EQ(open.TextOf(Template::kSampledRedEdit.id), L"100");
  EXPECT_EQ(open.TextOf(Template::kSampledBlueEdit.id), L"90");
}

// The sampler's timer passes follow the pointer while the box is ticked and leave the fields as
// they are while it is not.
TEST(Win32DialogTest, SamplerTicksFollowThePointerOnlyWhileTheBoxIsTicked) {
  DialogUnderTest open(3);
  // Sends the timer's message directly, so a pass happens when the test wants one instead of after
  // the real interval.
  const auto tick = [&open] {
    SendMessageW(open.Window(), WM_TIMER, CDialogMain::kSamplerTimer, 0);
    open.Pump();
  };
  open.screen.cursor = {30, 40};
  tick();
  EXPECT_EQ(open.TextOf(Template::kSampledRedEdit.id), L"30");
  EXPECT_EQ(open.TextOf(Template::kSampledGreenEdit.id), L"40");
  open.Click(Template::kSamplerCheck.id);
  ASSERT_EQ(IsDlgButtonChecked(open.Window(), Template::kSamplerCheck.id), BST_UNCHECKED);
  open.screen.cursor = {50, 60};
  // The pointer has moved to (50, 60), but the fields must still show the pass made before the box
  // was cleared.
  tick();
  EXPECT_EQ(open.TextOf(Template::kSampledRedEdit.id), L"30");
  EXPECT_EQ(open.TextOf(Template::kSampledGreenEdit.id), L"40");
  open.Click(Template::kSamplerCheck.id);
  // The pointer has not moved since the box was cleared; the fields now catch up with the position
  // that was ignored before.
  tick();
  EXPECT_EQ(open.TextOf(Template::kSampledRedEdit.id), L"50");
  EXPECT_EQ(open.TextOf(Template::kSampledGreenEdit.id), L"60");
}

// Ctrl+arrow in any control moves the pick point one pixel while the view is live; a plain
// arrow stays the control's, and with the box unticked nothing moves.
TEST(Win32DialogTest, CtrlArrowsNudgeThePickPointWhileTheViewIsLive) {
  DialogUnderTest open(3);
  const HWND name = open.Item(Template::kNameEdit.id);
  open.screen.cursor = {30, 40};
  // The nudge moves the screen's pointer and the sampled field follows without a timer message
  // from the test.
  open.KeyWith(VK_CONTROL, name, VK_RIGHT);
  EXPECT_EQ(open.screen.cursor, (velmora::PixelPoint{31, 40}));
  EXPECT_EQ(open.TextOf(Template::kSampledRedEdit.id), L"31");
  // Rows count downwards, so Up takes y from 40 to 39. The focus is on a button this time, as the
  // key must work from any control.
  open.KeyWith(VK_CONTROL, open.Item(Template::kAddButton.id), VK_UP);
  EXPECT_EQ(open.TextOf(Template::kSampledGreenEdit.id), L"39");
  open.Key(name, VK_RIGHT);
  EXPECT_EQ(open.screen.cursor, (velmora::PixelPoint{31, 39}));
  open.Click(Template::kSamplerCheck.id);
  open.KeyWith(VK_CONTROL, name, VK_RIGHT);
  EXPECT_EQ(open.screen.cursor, (velmora::PixelPoint{31, 39}));
}

// A monitor left of and above the main one has negative desktop coordinates; the square around a
// pointer near the corner shows it, the main monitor and, between them, black.
TEST(Win32DialogTest, TheSamplerShowsAMonitorLeftOfAndAboveTheMainOne) {
  DialogUnderTest open(3);
  // The two monitors touch only at the corner (0, 0): one ends there and the other starts there.
  // The square therefore has two empty quarters.
  open.screen.screens = {{-1280, -1024, 0, 0}, {0, 0, 256, 200}};
  open.screen.cursor = {-5, -7};
  const lumen_test::Picture painted = open.Painted();
  // The square starts 10 pixels up and left of the pointer: view pixel (c, r) is desktop pixel
  // (-15 + c, -17 + r), drawn 4 x 4 from (280, 352).
  const auto viewPixel = [&painted](int column, int row) {
    // One pixel into the 4 x 4 block, so the probe does not sit on the border between two
    // magnified pixels.
    return painted.At(280 + 4 * column + 1, 352 + 4 * row + 1);
  };
  EXPECT_EQ(viewPixel(0, 0), FakeScreen::ColorAt(-15, -17));
  // (-15 + 14, -17 + 16) is (-1, -1), the last pixel of the upper left monitor. The next one
  // diagonally is (0, 0), the first of the main monitor, so an error of one pixel at the seam
  // shows up here.
  EXPECT_EQ(viewPixel(14, 16), FakeScreen::ColorAt(-1, -1));
  EXPECT_EQ(viewPixel(15, 17), FakeScreen::ColorAt(0, 0));
  EXPECT_EQ(viewPixel(17, 3), 0x000000);  // (2, -14): on neither monitor
  EXPECT_EQ(viewPixel(3, 18), 0x000000);  // (-12, 1): on neither monitor
  // The expected text goes through RedOf because a channel cannot hold the negative coordinate
  // itself.
  EXPECT_EQ(open.TextOf(Template::kSampledRedEdit.id),
            std::to_wstring(RedOf(FakeScreen::ColorAt(-5, -7))));
}

// Moved to a monitor of another scale, the window lays its controls out and paints at that scale.
TEST(Win32DialogTest, AMoveToAMonitorOfAnotherScaleLaysTheWindowOutAgain) {
  DialogUnderTest open(20);
  const int dpi = open.Dialog().Dpi();
  // Takes the scale that the dialog does not have, so the case changes scale both in the normal
  // run and in the one at 144 DPI.
  const int next = dpi == 96 ? 144 : 96;
  RECT window{};
  GetWindowRect(open.Window(), &window);
  // WM_DPICHANGED brings the window rectangle that the system suggests for the new scale. This one
  // keeps the corner and scales the size: from 96 to 144 DPI a width of 600 becomes 900.
  RECT suggested{window.left, window.top,
                 window.left + MulDiv(window.right - window.left, next, dpi),
                 window.top + MulDiv(window.bottom - window.top, next, dpi)};
  SendMessageW(open.Window(), WM_DPICHANGED, MAKEWPARAM(next, next),
               reinterpret_cast<LPARAM>(&suggested));
  open.Pump();
  EXPECT_EQ(open.Dialog().Dpi(), next);
  const RECT exitPlace = PlaceInParent(open.Item(Template::kExitButton.id));
  const PixelRect expected = ScaleToDpi(ClientRectOf(Template::kExitButton.rect), next);
  EXPECT_EQ(exitPlace.left, expected.left);
  EXPECT_EQ(exitPlace.top, expected.top);
  const lumen_test::Picture painted = open.Painted();
  // The first, the middle and the last visible row, so that a wrong row height adds up and is
  // noticed at the end.
  for (const int row : {0, 8, 16}) {
    EXPECT_EQ(painted.At(40, RowTop(row) + 10), TableColor(row)) << "row " << row;
  }
}

// Points inside areas of one colour, which a scaled copy shows whatever its rounding.
TEST(Win32DialogTest, ShowsThePaletteAtItsOwnSizeFromTheFormula) {
  DialogUnderTest open;
  const lumen_test::Picture shown = open.Shown();
  const PixelRect place = ClientRectOf(Template::kPalette.rect);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{
           {100, 0}, {10, 65}, {10, 125}, {33, 120}, {58, 120}, {308, 120}}) {
    EXPECT_EQ(shown.At(place.left + x, place.top + y), PalettePixel(x, y)) << x << "," << y;
  }
}

TEST(Win32DialogTest, PressesOnTheHeaderAndTheRowsSelectSwitchAndRecolour) {
  DialogUnderTest open(20);
  // RowTop is a row's first line; 5 pixels further down is inside the row.
  open.Press(100, RowTop(3) + 5);
  EXPECT_EQ(open.Dialog().TableModel().selectedIndex, 3);
  EXPECT_EQ(open.Painted().At(200, RowTop(3)), kHighlightColor);
  // The same spot in the header switches the codes on and, pressed again, off.
  open.Press(75, 45);
  EXPECT_TRUE(open.Dialog().ShowsCodes());
  open.Press(75, 45);
  EXPECT_FALSE(open.Dialog().ShowsCodes());
  // The swatches are 20 pixels wide and scheme 3 is centred near 95 + 3 * 20 = 155, so x = 150
  // hits it.
  open.Press(150, 40);  // scheme 3, red
  EXPECT_EQ(open.Dialog().BackgroundScheme(), 3);
  EXPECT_EQ(open.Painted().At(205, 300), ListSchemes[3].background);
  open.Press(100, 60);   // the line above the rows: nothing
  open.Press(100, 487);  // below the last row: nothing
  // Row 3 is still selected: neither the header presses nor the two that missed the rows touched
  // the selection.
  EXPECT_EQ(open.Dialog().TableModel().selectedIndex, 3);
  // None of this changes the new colour.
  EXPECT_EQ(open.Dialog().NewColor(), kInitialNewColor);
}

TEST(Win32DialogTest, ScrollBarFollowsTheScrollRulesAndTheListFollowsIt) {
  DialogUnderTest open(40);
  int minimum = -1;
  int maximum = -1;
  GetScrollRange(open.Item(Template::kListScrollBar.id), SB_CTL, &minimum, &maximum);
  // The last position is the number of entries less the 17 visible rows: 40 - 17 = 23.
  EXPECT_EQ(maximum, 23);
  open.Scroll(SB_LINEDOWN);
  EXPECT_EQ(open.ScrollPosition(), 1);
  open.Scroll(SB_PAGEDOWN);
  // A page moves the list by 3 rows, not by a full view: 1 + 3 = 4 here, and 23 - 3 = 20 below.
  EXPECT_EQ(open.ScrollPosition(), 4);
  // The position is sent while the thumb is still being dragged, and the list has to follow it
  // already then.
  open.Scroll(SB_THUMBTRACK, 10);
  EXPECT_EQ(open.ScrollPosition(), 10);
  EXPECT_EQ(open.Painted().At(40, RowTop(0) + 10), TableColor(10));
  open.Scroll(SB_BOTTOM);
  EXPECT_EQ(open.ScrollPosition(), 23);
  open.Scroll(SB_PAGEUP);
  EXPECT_EQ(open.ScrollPosition(), 20);
  open.Scroll(SB_TOP);
  EXPECT_EQ(open.ScrollPosition(), 0);
  // A press on a row of the scrolled list selects the entry shown there.
  open.Scroll(SB_THUMBPOSITION, 7);
  // Position 7 plus visible row 2 is entry 9.
  open.Press(100, RowTop(2) + 1);
  EXPECT_EQ(open.Dialog().TableModel().selectedIndex, 9);
}

TEST(Win32DialogTest, EditButtonsMoveAddAndRemoveAroundTheSelection) {
  DialogUnderTest open(30);
  // Selects entry 15 in the unscrolled list. After scrolling by 5 the same visible row is entry
  // 20, so a press that ignored the scroll position would move the wrong entry below.
  open.Press(100, RowTop(15) + 5);
  open.Scroll(SB_THUMBPOSITION, 5);
  open.Press(100, RowTop(15) + 5);  // entry 20
  open.Click(Template::kTopButton.id);
  EXPECT_EQ(open.Dialog().TableModel().currentColors[0].color, TableColor(20));
  EXPECT_EQ(open.ScrollPosition(), 0);
  open.Click(Template::kBottomButton.id);
  EXPECT_EQ(open.Dialog().TableModel().currentColors[29].color, TableColor(20));
  // The entry is now the last of 30, and the list scrolls to the end of its range, 30 - 17 = 13,
  // to show it.
  EXPECT_EQ(open.ScrollPosition(), 13);
  open.Click(Template::kUpButton.id);
  EXPECT_EQ(open.Dialog().TableModel().selectedIndex, 28);
  open.Click(Template::kDownButton.id);
  EXPECT_EQ(open.Dialog().TableModel().selectedIndex, 29);
  open.Click(Template::kRemoveButton.id);
  EXPECT_EQ(open.Dialog().TableModel().currentColors.size(), 29u);
  // The removed entry was the last one, at index 29, so the selection falls back to the new last
  // entry.
  EXPECT_EQ(open.Dialog().TableModel().selectedIndex, 28);
  EXPECT_EQ(open.ScrollPosition(), 12);  // the range shrank under it

  // Add: the colour of the edits' texts, the name as typed, before the selection.
  open.SetText(Template::kNameEdit.id, L"Sea");
  open.SetText(Template::kRedEdit.id, L"1");
  open.SetText(Template::kGreenEdit.id, L"2");
  open.SetText(Template::kBlueEdit.id, L"3");
  open.Click(Template::kAddButton.id);
  const ColorTable& table = open.Dialog().TableModel().currentColors;
  ASSERT_EQ(table.size(), 30u);
  // The new entry takes index 28, and the entry selected before moves on to 29.
  EXPECT_EQ(table[28], (ColorEntry{"Sea", MakeColorValue(1, 2, 3)}));
  EXPECT_TRUE(open.user.messages.empty());
  // The same colour again: the message, the existing entry selected and scrolled to.
  open.Scroll(SB_TOP);
  // The edits still hold the same texts, so this is the same colour a second time.
  open.Click(Template::kAddButton.id);
  EXPECT_EQ(open.user.messages, std::vector<std::string>{std::string(kColorAlreadyListedMessage)});
  EXPECT_EQ(open.Dialog().TableModel().currentColors.size(), 30u);
  EXPECT_EQ(open.Dialog().TableModel().selectedIndex, 28);
  // Scrolled from the top, the list goes to the end of its range; position 13 shows entries 13 to
  // 29, and 28 is among them.
  EXPECT_EQ(open.ScrollPosition(), 13);
}

// Translates the shared rows' button names, which know nothing of Win32, into the template's
// control ids. The switch has no default, so a compiler that checks enumerators can point out a
// new button; 0 is the answer for a value outside the enumeration.
int ButtonId(lumen_test::EditButton button) {
  switch (button) {
    case lumen_test::EditButton::Add:
      return Template::kAddButton.id;
    case lumen_test::EditButton::Remove:
      return Template::kRemoveButton.id;
    case lumen_test::EditButton::Up:
      return Template::kUpButton.id;
    case lumen_test::EditButton::Down:
      return Template::kDownButton.id;
    case lumen_test::EditButton::Top:
      return Template::kTopButton.id;
    case lumen_test::EditButton::Bottom:
      return Template::kBottomButton.id;
  }
  return 0;
}

// The rows that the state's test and the Qt window's run (support/velmora/edit_button_rows.h).
class Win32EditButtonTest : public testing::TestWithParam<lumen_test::EditButtonRow> {};

TEST_P(Win32EditButtonTest, ListAndScrollBarFollowTheButtons) {
  const lumen_test::EditButtonRow& row = GetParam();
  DialogUnderTest open(row.entries);
  open.SetText(Template::kRedEdit.id, L"1");
  open.SetText(Template::kGreenEdit.id, L"2");
  open.SetText(Template::kBlueEdit.id, L"3");
  // Scrolling comes before the press, because selectRow counts visible rows from the scrolled
  // position. The check after it stops a row whose position the list does not accept.
  open.Scroll(SB_THUMBPOSITION, row.position);
  ASSERT_EQ(open.ScrollPosition(), row.position);
  // A negative selectRow stands for no press at all, so the button works on the selection the
  // dialog started with.
  if (row.selectRow >= 0) {
    open.Press(100, RowTop(row.selectRow) + 5);
  }
  open.Click(ButtonId(row.button));
  const ColorTableModel& model = open.Dialog().TableModel();
  EXPECT_EQ(model.selectedIndex, row.selected);
  EXPECT_EQ(open.ScrollPosition(), row.newPosition);
  int minimum = -1;
  int maximum = -1;
  GetScrollRange(open.Item(Template::kListScrollBar.id), SB_CTL, &minimum, &maximum);
  EXPECT_EQ(maximum, row.maximum);
  if (row.selected >= 0) {
    // Joins the names before, at and after the selection with commas, leaving a gap empty where
    // the list ends. For entry 0 of a longer list that gives ",first,second"; for a single entry,
    // ",first,".
    std::string names;
    for (int i = row.selected - 1; i <= row.selected + 1; ++i) {
      if (i != row.selected - 1)
        names += ",";
      if (i >= 0 && i < static_cast<int>(model.currentColors.size()))
        names += model.currentColors[static_cast<std::size_t>(i)].name;
    }
    EXPECT_EQ(names, row.namesAround);
  }
  EXPECT_TRUE(open.user.messages.empty());
  // What the list shows follows the scroll bar.
  if (row.newPosition < static_cast<int>(model.currentColors.size())) {
    EXPECT_EQ(open.Painted().At(40, RowTop(0) + 10),
              model.currentColors[static_cast<std::size_t>(row.newPosition)].color);
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, Win32EditButtonTest,
                         testing::ValuesIn(lumen_test::kEditButtonRows), lumen_test::RowName);

TEST(Win32DialogTest, NamesTravelInTheSystemsCodePageAndOthersAreRefused) {
  if (GetACP() != 1252) {
    GTEST_SKIP() << "the cases are written for code page 1252, the system has " << GetACP();
  }
  DialogUnderTest open(0);
  // U+0416 is a Cyrillic letter that code page 1252 does not have. Add must refuse the name as a
  // whole instead of storing it with a replacement character.
  open.SetText(Template::kNameEdit.id, L"Zhe \x0416");
  open.Click(Template::kAddButton.id);
  EXPECT_EQ(open.user.messages, std::vector<std::string>{std::string(kNameOutsideCodePageMessage)});
  EXPECT_TRUE(open.Dialog().TableModel().currentColors.empty());

  open.SetText(Template::kNameEdit.id, L"Caf\x00E9 \x20AC");
  open.Click(Template::kAddButton.id);
  ASSERT_EQ(open.Dialog().TableModel().currentColors.size(), 1u);
  // In code page 1252 the letter U+00E9 is byte E9 and the euro sign U+20AC is byte 80. The table
  // holds these bytes, not UTF-8, and the saved file below has the same ones.
  EXPECT_EQ(open.Dialog().TableModel().currentColors[0].name, "Caf\xE9 \x80");
  open.Click(Template::kSaveButton.id);
  EXPECT_NE(ReadFile(open.TablePath()).find("Name=\"Caf\xE9 \x80\""), std::string::npos);
}

TEST(Win32DialogTest, TypedChannelsAreCorrectedAndMakeTheNewColour) {
  DialogUnderTest open;
  open.SetText(Template::kRedEdit.id, L"300");
  EXPECT_EQ(open.TextOf(Template::kRedEdit.id), L"255");
  open.SetText(Template::kGreenEdit.id, L"");
  EXPECT_EQ(open.TextOf(Template::kGreenEdit.id), L"");
  // 300 was cut to 255, the empty green field counts as 0 without being filled in, and blue keeps
  // the start-up colour's 255.
  EXPECT_EQ(open.Dialog().NewColor(), MakeColorValue(255, 0, 255));
  EXPECT_EQ(open.Painted().At(300, 210), MakeColorValue(255, 0, 255));
}

TEST(Win32DialogTest, PressAndDragOverThePickRegionTakeTheScreensPixel) {
  DialogUnderTest open;
  open.screen.cursor = {30, 40};
  // The press position only decides whether the pick region was hit. The colour comes from under
  // the screen's pointer, here the fake one at (30, 40).
  open.Press(400, 100);
  EXPECT_EQ(open.Dialog().NewColor(), FakeScreen::ColorAt(30, 40));
  EXPECT_EQ(open.TextOf(Template::kRedEdit.id), L"30");
  open.screen.cursor = {31, 41};
  open.Drag(401, 101);
  EXPECT_EQ(open.Dialog().NewColor(), FakeScreen::ColorAt(31, 41));
  // Outside the region (the R/G/B edits' row, the list) nothing is taken.
  open.screen.cursor = {5, 5};
  // The pointer now stands on another colour, so a pick from either of these positions would
  // change the new colour and be noticed.
  open.Press(300, 270);
  open.Drag(100, 100);
  EXPECT_EQ(open.Dialog().NewColor(), FakeScreen::ColorAt(31, 41));
}

TEST(Win32DialogTest, EnterInAnyControlTakesTheSampledColourAndClosesNothing) {
  DialogUnderTest open(3);
  open.screen.cursor = {12, 34};
  open.Painted();  // a sampler pass
  open.Key(open.Item(Template::kNameEdit.id), VK_RETURN);
  EXPECT_EQ(open.Dialog().NewColor(), FakeScreen::ColorAt(12, 34));
  // The focus was in the name field, and Enter there must not add an entry.
  EXPECT_EQ(open.Dialog().TableModel().currentColors.size(), 3u);
  open.screen.cursor = {56, 78};
  open.Painted();
  // The focus is on the Exit button, yet Enter must not press it: the window stays and no question
  // is asked.
  open.Key(open.Item(Template::kExitButton.id), VK_RETURN);
  EXPECT_EQ(open.Dialog().NewColor(), FakeScreen::ColorAt(56, 78));
  EXPECT_NE(open.Window(), nullptr);
  EXPECT_TRUE(open.user.questions.empty());
}

TEST(Win32DialogTest, EscapeAndTheCloseBoxLeaveWithoutAskingOrSaving) {
  for (const bool closeBox : {false, true}) {
    DialogUnderTest open(5);
    const std::string before = ReadFile(open.TablePath());
    open.Click(Template::kResetFactoryButton.id);
    ASSERT_TRUE(open.user.unscripted);  // the reset asked; unanswered is No
    open.Press(100, RowTop(0) + 5);
    // This leaves an unsaved change, which Exit would ask about; Escape and the close box must
    // drop it silently.
    open.Click(Template::kRemoveButton.id);
    if (closeBox) {
      SendMessageW(open.Window(), WM_CLOSE, 0, 0);
      open.Pump();
    } else {
      open.Key(open.Item(Template::kNameEdit.id), VK_ESCAPE);
    }
    EXPECT_EQ(open.Dialog().Window(), nullptr) << closeBox;
    EXPECT_EQ(open.Dialog().Result(), IDCANCEL);
    // Neither the refused reset nor the removed entry has reached the file.
    EXPECT_EQ(ReadFile(open.TablePath()), before);
    EXPECT_EQ(open.user.questions.size(), 1u);  // only the reset's
  }
}

TEST(Win32DialogTest, ExitAsksAboutChangesAndSavesOnYes) {
  DialogUnderTest open(5);
  open.Press(100, RowTop(0) + 5);
  open.Click(Template::kRemoveButton.id);
  // The answers are used up in order: the first click on Exit gets Cancel, the second gets Yes.
  open.user.answers = {Answer::Cancel, Answer::Yes};
  open.Click(Template::kExitButton.id);
  EXPECT_NE(open.Dialog().Window(), nullptr);  // Cancel keeps the dialog
  open.Click(Template::kExitButton.id);
  EXPECT_EQ(open.Dialog().Window(), nullptr);
  EXPECT_EQ(open.Dialog().Result(), IDOK);
  EXPECT_EQ(open.user.questions.size(), 2u);
  EXPECT_EQ(open.user.questions[0], "The color table is modified, Save before exit?");
  ColorTable saved;
  // Reads the table back from the disk, since only that shows that Yes really saved: 5 entries
  // less the removed one.
  ASSERT_EQ(ReadColorTableFile(open.TablePath(), saved), ReadColorTableResult::Read);
  EXPECT_EQ(saved.size(), 4u);
}

TEST(Win32DialogTest, ExitWithAFailingSaveKeepsTheDialogAndItsEdits) {
  DialogUnderTest open(5);
  const std::string before = ReadFile(open.TablePath());
  open.Press(100, RowTop(0) + 5);
  open.Click(Template::kRemoveButton.id);
  open.user.answers = {Answer::Yes};
  {
    // Makes the write step of the save fail. The hook lasts only for this block, so that the
    // failure belongs to this click alone.
    const lumen_test::ScopedFaultHook hook(lumen_test::FailStep(lumen::FileStep::Write));
    open.Click(Template::kExitButton.id);
  }
  EXPECT_NE(open.Dialog().Window(), nullptr);
  EXPECT_EQ(open.user.messages, std::vector<std::string>{"Fail to save the color table."});
  // The removal is still in the dialog's table while the file keeps its old bytes, so the user can
  // try again without losing either.
  EXPECT_EQ(open.Dialog().TableModel().currentColors.size(), 4u);
  EXPECT_EQ(ReadFile(open.TablePath()), before);
}

// A color.xml that another program (a sync client, a virus scanner) holds without letting others
// read it, or that fails to open, is the user's table: it stays byte for byte.
TEST(Win32DialogTest, AHeldOrUnopenableTableIsLeftAsItWas) {
  for (const bool held : {true, false}) {
    SCOPED_TRACE(held ? "held" : "fails to open");
    // The dialog is started by hand further down, because the table must already be held or
    // unopenable when it is loaded for the first time.
    DialogUnderTest open(5, DialogUnderTest::Started::Later);
    const std::string before = ReadFile(open.TablePath());
    {
      // Share mode 0 refuses every other open of the file until this handle is closed.
      const HANDLE holder =
          held ? CreateFileW(lumen::WideFromUtf8(open.TablePath()).c_str(), GENERIC_READ, 0,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
               : INVALID_HANDLE_VALUE;
      ASSERT_EQ(holder != INVALID_HANDLE_VALUE, held);
      // Only the second round injects a failure. While the file is held, the hook is an empty one
      // and the refusal comes from the system itself.
      const lumen_test::ScopedFaultHook hook(held ? lumen::FileFaultHook()
                                                  : lumen_test::FailStep(lumen::FileStep::Open));
      open.Start();
      // Must happen before the file is read again below, which the handle would prevent.
      if (held)
        CloseHandle(holder);
    }
    EXPECT_EQ(open.user.messages,
              std::vector<std::string>{
                  "Fail to load color table, please close this program and execute again."});
    // The dialog must not fall back to the factory table here, as saving that would replace the
    // user's own.
    EXPECT_TRUE(open.Dialog().TableModel().currentColors.empty());
    EXPECT_EQ(ReadFile(open.TablePath()), before);
  }
}

TEST(Win32DialogTest, ImportOfAFileBeyondTheRoomLeftKeepsTheTable) {
  DialogUnderTest open(5);
  const std::string big = open.Documents() + "/big.xml";
  {
    std::ofstream file(lumen_test::FileSystemPath(big), std::ios::binary);
    // The spaces follow a complete table of five entries. They take the file past the limit of
    // 4096 bytes set below, so its size is what makes the import fail.
    file << ReadFile(open.TablePath()) << std::string(8192, ' ');
  }
  open.user.importChoices = {big};
  lumen::SetReadRoomLimit(4096);
  open.Click(Template::kImportButton.id);
  // The limit holds for the whole process, so it goes back to 0 before the checks and the cases
  // that follow.
  lumen::SetReadRoomLimit(0);
  EXPECT_EQ(open.user.messages, std::vector<std::string>{"Fail to load the color table."});
  EXPECT_EQ(open.Dialog().TableModel().currentColors.size(), 5u);
}

TEST(Win32DialogTest, ImportExportAndResetsGoThroughTheScriptedUser) {
  DialogUnderTest open(5);
  const std::string exported = open.Documents() + "/exported.xml";
  open.user.exportChoices = {exported};
  open.Click(Template::kExportButton.id);
  ColorTable table;
  // The exported file is read back as a table; it is also what the import further down takes in.
  ASSERT_EQ(ReadColorTableFile(exported, table), ReadColorTableResult::Read);
  EXPECT_EQ(table.size(), 5u);

  open.user.answers = {Answer::Yes};
  open.Click(Template::kResetFactoryButton.id);
  // The reset makes the table 149 entries long, so the five that are there after the import can
  // only come from the file.
  EXPECT_EQ(open.Dialog().TableModel().currentColors.size(), 149u);
  EXPECT_EQ(open.ScrollPosition(), 0);
  open.user.importChoices = {exported};
  open.Click(Template::kImportButton.id);
  EXPECT_EQ(open.Dialog().TableModel().currentColors.size(), 5u);
  EXPECT_EQ(open.Painted().At(40, RowTop(4) + 10), TableColor(4));
  open.user.answers = {Answer::Yes};
  open.Click(Template::kResetStartupButton.id);
  EXPECT_EQ(open.Dialog().TableModel().currentColors.size(), 5u);
  // No question was asked that the test had not prepared an answer for.
  EXPECT_FALSE(open.user.unscripted);
}

TEST(Win32DialogTest, UnreadableScreenLeavesTheFieldsEmptyAndEnterChangesNothing) {
  DialogUnderTest open;
  open.screen.readable = false;
  const lumen_test::Picture painted = open.Painted();
  EXPECT_EQ(painted.At(300, 360), 0x808080);
  // The view says why it is grey, in white, as the Linux window does.
  const SamplerLayout layout = SamplerLayoutOf(kSamplerSource);
  // Counts white pixels instead of comparing letters, because the exact shapes depend on the font
  // and the DPI. More than 20 is enough to tell a text from an evenly grey view.
  int white = 0;
  for (int y = layout.view.top; y < layout.view.bottom; ++y) {
    for (int x = layout.view.left; x < layout.view.right; ++x) {
      white += painted.At(x, y) == 0xFFFFFF ? 1 : 0;
    }
  }
  EXPECT_GT(white, 20);
  EXPECT_EQ(painted.At(layout.swatch.left + 40, layout.swatch.top + 40), 0x808080);
  EXPECT_EQ(open.TextOf(Template::kSampledRedEdit.id), L"");
  // Enter normally takes the sampled colour. With no sample there is nothing to take, and the
  // start-up colour has to stay.
  open.Key(open.Item(Template::kNameEdit.id), VK_RETURN);
  EXPECT_EQ(open.Dialog().NewColor(), kInitialNewColor);
}

using lumen_test::MenuVisit;

// Right-clicks at a client position, chooses one item of the menu that opens and returns what the
// menu showed. In the menu test a take of 1 copies the Rgb form and 2 the Hsl form.
MenuVisit RightClickMenu(DialogUnderTest& open, int x, int y, int take) {
  return lumen_test::VisitMenu([&] { open.RightClick(x, y); }, take);
}

// The substitute text keeps a clipboard that could not be read apart from one that holds an empty
// text.
std::string Clipboard(const DialogUnderTest& open) {
  return ClipboardText(open.Window()).value_or("(clipboard closed)");
}

TEST(Win32DialogTest, CopyKeysCopyTheNewColourUnlessATextFieldHasASelection) {
  DialogUnderTest open(3);
  open.SetText(Template::kRedEdit.id, L"18");
  open.SetText(Template::kGreenEdit.id, L"52");
  open.SetText(Template::kBlueEdit.id, L"86");
  const std::string hex = CopyText(CopyFormat::Hex, open.Dialog().NewColor());
  // 18, 52 and 86 are 12, 34 and 56 in hexadecimal, so channels in the wrong order would be easy
  // to see.
  ASSERT_EQ(hex, "#123456");
  for (const auto& [modifier, key] :
       {std::pair<UINT, UINT>{VK_CONTROL, 'C'}, {VK_CONTROL, VK_INSERT}}) {
    // Each round starts from another text; otherwise the second key could pass on what the first
    // one had copied.
    ASSERT_TRUE(SetClipboardText(open.Window(), "before"));
    open.KeyWith(modifier, open.Item(Template::kAddButton.id), key);
    EXPECT_EQ(Clipboard(open), hex) << key;
    EXPECT_EQ(open.Dialog().StatusText(), L"Copied #123456");
  }
  // In a text field without a selection the colour is copied too; with one, the field copies it.
  HWND name = open.Item(Template::kNameEdit.id);
  SetWindowTextW(name, L"Ocean");
  // Equal start and end leave only the caret. Further down, 0 and -1 select the whole text, and
  // the same key then belongs to the field.
  SendMessageW(name, EM_SETSEL, 0, 0);
  ASSERT_TRUE(SetClipboardText(open.Window(), "before"));
  open.KeyWith(VK_CONTROL, name, 'C');
  EXPECT_EQ(Clipboard(open), hex);
  SendMessageW(name, EM_SETSEL, 0, -1);
  open.KeyWith(VK_CONTROL, name, 'C');
  EXPECT_EQ(Clipboard(open), "Ocean");
  // Alt or Shift with Ctrl is no copy key.
  ASSERT_TRUE(SetClipboardText(open.Window(), "before"));
  open.KeyWith(VK_SHIFT, open.Item(Template::kAddButton.id), 'C');
  EXPECT_EQ(Clipboard(open), "before");
}

TEST(Win32DialogTest, PasteKeysReadTheClipboardAsTheNewColourOutsideTextFields) {
  DialogUnderTest open(3);
  HWND button = open.Item(Template::kSaveButton.id);
  // The spaces around the text and the missing commas are part of the case: both must be accepted.
  ASSERT_TRUE(SetClipboardText(open.Window(), "  rgb(10 20 30) "));
  open.KeyWith(VK_CONTROL, button, 'V');
  EXPECT_EQ(open.Dialog().NewColor(), MakeColorValue(10, 20, 30));
  EXPECT_EQ(open.TextOf(Template::kGreenEdit.id), L"20");
  EXPECT_EQ(open.Dialog().StatusText(), L"Pasted #0a141e");
  ASSERT_TRUE(SetClipboardText(open.Window(), "hsl(120, 100%, 50%)"));
  open.KeyWith(VK_SHIFT, button, VK_INSERT);
  // Hue 120 at full saturation and half lightness is pure green. It also differs from the colour
  // pasted before, so this key's own effect is what shows.
  EXPECT_EQ(open.Dialog().NewColor(), MakeColorValue(0, 255, 0));
  // Text that is no colour changes nothing and says so.
  ASSERT_TRUE(SetClipboardText(open.Window(), "Ocean"));
  open.KeyWith(VK_CONTROL, button, 'V');
  EXPECT_EQ(open.Dialog().NewColor(), MakeColorValue(0, 255, 0));
  EXPECT_EQ(open.Dialog().StatusText(), L"Not a color: \"Ocean\"");
  // In a text field the key is the field's.
  HWND name = open.Item(Template::kNameEdit.id);
  // Emptied first, so the field afterwards holds the pasted text alone.
  SetWindowTextW(name, L"");
  ASSERT_TRUE(SetClipboardText(open.Window(), "#ff0000"));
  open.KeyWith(VK_CONTROL, name, 'V');
  EXPECT_EQ(open.TextOf(Template::kNameEdit.id), L"#ff0000");
  // The clipboard held a valid colour, red, but the focus was in a text field, so the new colour
  // stays green.
  EXPECT_EQ(open.Dialog().NewColor(), MakeColorValue(0, 255, 0));
  // The status goes when its time is up.
  SendMessageW(open.Window(), WM_TIMER, CDialogMain::kStatusTimer, 0);
  EXPECT_EQ(open.Dialog().StatusText(), L"");
  EXPECT_FALSE(IsWindowVisible(open.Dialog().StatusTip()));
}

TEST(Win32DialogTest, ContextMenuCopiesTheRowsOrTheCurrentColourInEachFormat) {
  DialogUnderTest open(5);
  const ColorValue row2 = TableColor(2);
  // Kept for comparison, since the right click lands on row 2 and could have moved the selection
  // there.
  const int selected = open.Dialog().TableModel().selectedIndex;
  MenuVisit visit = RightClickMenu(open, 100, RowTop(2) + 5, 1);
  ASSERT_EQ(visit.captions.size(), kCopyFormats.size());
  for (std::size_t k = 0; k < kCopyFormats.size(); ++k) {
    // Each caption is made from the colour of the row under the pointer, not from the dialog's new
    // colour.
    EXPECT_EQ(visit.captions[k], Wide(CopyMenuCaption(kCopyFormats[k], row2)));
  }
  EXPECT_EQ(Clipboard(open), CopyText(CopyFormat::Rgb, row2));
  // The right button selects nothing.
  EXPECT_EQ(open.Dialog().TableModel().selectedIndex, selected);

  const PixelRect box = CurrentColorBox();
  // The middle of the box that shows the current colour; there the menu offers the new colour,
  // which is still the start-up one.
  visit = RightClickMenu(open, (box.left + box.right) / 2, (box.top + box.bottom) / 2, 2);
  EXPECT_EQ(Clipboard(open), CopyText(CopyFormat::Hsl, kInitialNewColor));

  // Below the last row and on the palette no menu opens.
  ASSERT_TRUE(SetClipboardText(open.Window(), "before"));
  // Five entries fill rows 0 to 4, so row 7 lies in the list's empty part. The second point is on
  // the palette.
  for (const PixelPoint at : {PixelPoint{100, RowTop(7) + 5}, PixelPoint{400, 100}}) {
    EXPECT_TRUE(RightClickMenu(open, at.x, at.y, 0).captions.empty()) << at.x << "," << at.y;
  }
  EXPECT_EQ(Clipboard(open), "before");
}

}  // namespace
}  // namespace velmora
