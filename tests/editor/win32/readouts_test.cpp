// Velmora.exe's readouts: the contrast row with its tip and the nearest name, where they sit,
// how they follow the new colour and the selection, how screen readers hear of their changes,
// and the name edit's menu entry that takes the nearest name.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "colortable/color_contrast.h"
#include "colortable/nearest_color_name.h"
#include "editor/color_list_rules.h"
#include "editor/color_value.h"
#include "editor/window_texts.h"
#include "support/win32_window_driver.h"
#include "window_under_test.h"

namespace velmora {
namespace {

using lumen_test::DialogUnderTest;
using lumen_test::TableColor;
using Template = MainDialogTemplate;

std::wstring TipText(HWND tip, HWND dialog, HWND tool) {
  wchar_t text[512] = {};
  TTTOOLINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = dialog;
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&info));
  return text;
}

std::wstring Lines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    joined += (joined.empty() ? "" : "\r\n") + line;
  }
  return lumen_test::Wide(joined);
}

void SetNewColor(DialogUnderTest& open, int red, int green, int blue) {
  SetWindowTextW(open.Item(Template::kRedEdit.id), std::to_wstring(red).c_str());
  SetWindowTextW(open.Item(Template::kGreenEdit.id), std::to_wstring(green).c_str());
  SetWindowTextW(open.Item(Template::kBlueEdit.id), std::to_wstring(blue).c_str());
}

TEST(Win32ReadoutsTest, SitInTheirPlacesAfterTheTemplatesControls) {
  DialogUnderTest open(3);
  const int dpi = open.Dialog().Dpi();
  const std::vector<HWND> children = lumen_test::Children(open.Window());
  ASSERT_GT(children.size(), Template::kControls.size() + 1);
  EXPECT_EQ(children[Template::kControls.size()], open.Dialog().ContrastReadout());
  EXPECT_EQ(children[Template::kControls.size() + 1], open.Dialog().NearestNameReadout());
  for (const auto& [readout, place] :
       {std::pair{open.Dialog().ContrastReadout(), kContrastRow},
        std::pair{open.Dialog().NearestNameReadout(), kNearestNameArea}}) {
    EXPECT_EQ(lumen_test::ClassOf(readout), "Static");
    const RECT shown = lumen_test::RectInParent(readout);
    const PixelRect expected = ScaleToDpi(place, dpi);
    EXPECT_EQ(shown.left, expected.left);
    EXPECT_EQ(shown.top, expected.top);
    EXPECT_EQ(shown.right, expected.right);
    EXPECT_EQ(shown.bottom, expected.bottom);
    EXPECT_EQ(SendMessageW(readout, WM_GETFONT, 0, 0),
              SendMessageW(open.Window(), WM_GETFONT, 0, 0));
  }
}

TEST(Win32ReadoutsTest, FollowTheNewColourAndTheSelection) {
  DialogUnderTest open(3);
  HWND contrast = open.Dialog().ContrastReadout();
  HWND nearest = open.Dialog().NearestNameReadout();
  HWND tip = open.Dialog().ContrastTip();
  // At the start: the start-up colour on white and black.
  EXPECT_EQ(lumen_test::Text(contrast), ContrastRowText(kInitialNewColor, std::nullopt));
  EXPECT_EQ(lumen_test::Text(nearest), NearestColorNameText(kInitialNewColor));

  SetNewColor(open, 0x76, 0x76, 0x76);
  const ColorValue gray = MakeColorValue(0x76, 0x76, 0x76);
  EXPECT_EQ(lumen_test::Text(contrast), ContrastRowText(gray, std::nullopt));
  EXPECT_EQ(lumen_test::Text(nearest), "\xE2\x89\x88 gray");
  EXPECT_EQ(TipText(tip, open.Window(), contrast), Lines(ContrastLines(gray, std::nullopt)));
  EXPECT_EQ(ContrastLines(gray, std::nullopt).size(), 2u);

  // A selected entry is the background: one line, in the row and in the tip.
  open.Press(100, RowTop(1) + 5);
  EXPECT_EQ(lumen_test::Text(contrast), ContrastLineText(gray, TableColor(1)));
  EXPECT_EQ(TipText(tip, open.Window(), contrast),
            lumen_test::Wide(ContrastLineText(gray, TableColor(1))));
  EXPECT_EQ(lumen_test::Text(nearest), "\xE2\x89\x88 gray");

  // A new colour and the removal of the selected entry change them too.
  SetNewColor(open, 0x41, 0x69, 0xE1);
  EXPECT_EQ(lumen_test::Text(nearest), "royalblue (exact)");
  open.Click(Template::kRemoveButton.id);
  const ColorTableModel& model = open.Dialog().TableModel();
  ASSERT_EQ(model.selectedIndex, 0);
  EXPECT_EQ(lumen_test::Text(contrast),
            ContrastLineText(MakeColorValue(0x41, 0x69, 0xE1), model.currentColors[0].color));
}

// Screen readers hear of the readouts' changes through EVENT_OBJECT_NAMECHANGE: at once after a
// quiet period, then at most once per period of the announce timer, whatever comes in between.
std::vector<HWND>* heardNames = nullptr;

void CALLBACK RecordNameChange(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                               DWORD) {
  if (heardNames != nullptr && object == OBJID_CLIENT && child == CHILDID_SELF) {
    heardNames->push_back(window);
  }
}

TEST(Win32ReadoutsTest, ChangesAreAnnouncedAtMostOncePerPeriod) {
  DialogUnderTest open(3);
  HWND contrast = open.Dialog().ContrastReadout();
  // Whatever the start announced is over.
  SendMessageW(open.Window(), WM_TIMER, CDialogMain::kAnnounceTimer, 0);
  SendMessageW(open.Window(), WM_TIMER, CDialogMain::kAnnounceTimer, 0);
  std::vector<HWND> heard;
  heardNames = &heard;
  const HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, RecordNameChange,
                      GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  const auto heardOf = [&](HWND window) {
    open.Pump();
    return std::count(heard.begin(), heard.end(), window);
  };
  // The edits change the colour within one message each, so no timer can end in between.
  SetNewColor(open, 10, 20, 30);
  SetNewColor(open, 40, 50, 60);
  SetNewColor(open, 70, 80, 90);
  const long atOnce = heardOf(contrast);
  EXPECT_EQ(atOnce, 1);
  SendMessageW(open.Window(), WM_TIMER, CDialogMain::kAnnounceTimer, 0);
  EXPECT_EQ(heardOf(contrast), atOnce + 1);  // the last of the changes
  SendMessageW(open.Window(), WM_TIMER, CDialogMain::kAnnounceTimer, 0);
  EXPECT_EQ(heardOf(contrast), atOnce + 1);  // nothing new
  UnhookWinEvent(hook);
  heardNames = nullptr;
}

TEST(Win32ReadoutsTest, NameEditMenuTakesTheNearestNameAndKeepsTheEditCommands) {
  DialogUnderTest open(3);
  HWND name = open.Item(Template::kNameEdit.id);
  SetNewColor(open, 0x76, 0x76, 0x76);
  SetWindowTextW(name, L"Ocean");
  SendMessageW(name, EM_SETSEL, 0, 0);
  RECT field{};
  GetWindowRect(name, &field);
  const auto openMenu = [&] {
    SendMessageW(name, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(name),
                 MAKELPARAM(field.left + 5, field.top + 5));
    open.Pump();
  };
  const lumen_test::MenuVisit visit =
      lumen_test::VisitMenu(openMenu, lumen_test::MenuVisit::kLastEntry);
  ASSERT_FALSE(visit.captions.empty());
  EXPECT_EQ(visit.captions.back(), L"Use the name gray");
  for (const wchar_t* command :
       {L"&Undo", L"Cu&t", L"&Copy", L"&Paste", L"&Delete", L"Select &All"}) {
    EXPECT_NE(std::find(visit.captions.begin(), visit.captions.end(), command),
              visit.captions.end())
        << lumen_test::Utf8(command);
  }
  EXPECT_EQ(open.TextOf(Template::kNameEdit.id), L"gray");
  // The name goes in as an edit of the field, which Undo takes back.
  SendMessageW(name, EM_UNDO, 0, 0);
  EXPECT_EQ(open.TextOf(Template::kNameEdit.id), L"Ocean");
  // An edit command of the menu still works: Select All (after Undo, Cut, Copy, Paste, Delete).
  SendMessageW(name, EM_SETSEL, 0, 0);
  lumen_test::VisitMenu(openMenu, 5);
  DWORD start = 1;
  DWORD end = 0;
  SendMessageW(name, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 5u);
}

}  // namespace
}  // namespace velmora
