// The resources that Quorlin.exe and these tests share. Templates 102 and 103 hold the controls
// of merger/dialog_templates.h with the styles the windows rely on, in 8-point "MS Shell Dlg";
// the dialogs made from them lie where those dialog units say; the manifest brings the common
// controls of version 6 and per-monitor DPI awareness.
#include "merger/dialog_templates.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "merger/win32/dialog_main.h"
#include "merger/win32/dialog_progress.h"
#include "merger/win32/window_text.h"
#include "support/quorlin/scripted_merger_user.h"
#include "support/registry_test_key.h"
#include "support/win32_dialog_resource.h"
#include "support/win32_window_driver.h"

namespace quorlin {
namespace {

using namespace lumen_test;

// What the template must say of a control beyond the table: its class and the styles that the
// windows rely on.
struct Kind {
  WORD classNumber;
  const wchar_t* className;
  DWORD styles;
  // A button's kind (BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX, BS_GROUPBOX).
  DWORD buttonType;
};

constexpr WORD kButton = 0x80;
constexpr WORD kEdit = 0x81;
constexpr WORD kListBox = 0x83;
constexpr DWORD kFileList = LBS_SORT | LBS_EXTENDEDSEL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY |
                            WS_VSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kLogList =
    LBS_SORT | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL | WS_BORDER;
constexpr Kind kFrame{kButton, nullptr, 0, BS_GROUPBOX};
constexpr Kind kPushButton{kButton, nullptr, WS_TABSTOP, BS_PUSHBUTTON};
constexpr Kind kDefaultButton{kButton, nullptr, WS_TABSTOP, BS_DEFPUSHBUTTON};
constexpr Kind kCheckBox{kButton, nullptr, WS_TABSTOP, BS_AUTOCHECKBOX};

template <std::size_t Count>
void ExpectItems(const DialogResource& dialog, const std::array<TemplateControl, Count>& controls,
                 const std::array<Kind, Count>& kinds) {
  ASSERT_EQ(dialog.items.size(), Count);
  for (std::size_t i = 0; i < Count; ++i) {
    const TemplateItem& item = dialog.items[i];
    const TemplateControl& control = controls[i];
    SCOPED_TRACE(std::string(control.text) + " #" + std::to_string(control.id));
    EXPECT_EQ(item.id, control.id);
    EXPECT_EQ(lumen::Utf8FromWide(item.text), control.text);
    EXPECT_EQ(item.rect.x, control.rect.x);
    EXPECT_EQ(item.rect.y, control.rect.y);
    EXPECT_EQ(item.rect.width, control.rect.width);
    EXPECT_EQ(item.rect.height, control.rect.height);
    EXPECT_EQ(item.classNumber, kinds[i].classNumber);
    // Class names are compared without regard to letter case, as the system does.
    EXPECT_EQ(_wcsicmp(item.className.c_str(), kinds[i].className ? kinds[i].className : L""), 0)
        << lumen::Utf8FromWide(item.className);
    EXPECT_EQ(item.style & kinds[i].styles, kinds[i].styles);
    EXPECT_TRUE(item.style & WS_VISIBLE);
    if (item.classNumber == kButton) {
      EXPECT_EQ(item.style & BS_TYPEMASK, kinds[i].buttonType);
    }
  }
}

TEST(Win32TemplatesTest, Template102IsTheMainDialogsTable) {
  using Main = MainDialogTemplate;
  const DialogResource dialog = ReadDialogResource(Main::kId);
  EXPECT_EQ(lumen::Utf8FromWide(dialog.caption), Main::kCaption);
  EXPECT_EQ(dialog.rect.width, Main::kWidth);
  EXPECT_EQ(dialog.rect.height, Main::kHeight);
  ExpectShellFont(dialog);
  // A fixed frame with a system menu and a minimize box, no maximize box; a taskbar button.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME;
  EXPECT_EQ(dialog.style & style, style);
  EXPECT_FALSE(dialog.style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_TRUE(dialog.exStyle & WS_EX_APPWINDOW);
  const Kind fileList{kListBox, nullptr, kFileList, 0};
  ExpectItems(
      dialog, Main::kControls,
      {kDefaultButton, kPushButton, kFrame, fileList, kPushButton, kPushButton, kFrame,
       Kind{kEdit, nullptr, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 0}, kCheckBox, kPushButton,
       kFrame, fileList, kPushButton, kPushButton, kCheckBox, kCheckBox, kCheckBox});
}

TEST(Win32TemplatesTest, Template103IsTheProgressWindowsTable) {
  using Progress = ProgressDialogTemplate;
  const DialogResource dialog = ReadDialogResource(Progress::kId);
  EXPECT_EQ(lumen::Utf8FromWide(dialog.caption), Progress::kCaption);
  EXPECT_EQ(dialog.rect.width, Progress::kWidth);
  EXPECT_EQ(dialog.rect.height, Progress::kHeight);
  ExpectShellFont(dialog);
  // A caption without a system menu, so without a close box; shown on creation; a taskbar
  // button of its own.
  EXPECT_EQ(dialog.style & (WS_POPUP | WS_CAPTION | WS_VISIBLE),
            DWORD{WS_POPUP | WS_CAPTION | WS_VISIBLE});
  EXPECT_FALSE(dialog.style & WS_SYSMENU);
  EXPECT_TRUE(dialog.exStyle & WS_EX_APPWINDOW);
  ExpectItems(dialog, Progress::kControls,
              {Kind{0, PROGRESS_CLASSW, WS_BORDER, 0}, Kind{kListBox, nullptr, kLogList, 0},
               kDefaultButton});
}

// The children of a dialog made from a template lie where its dialog units say in the dialog's
// font, position and size each converted on its own as the dialog manager does.
template <std::size_t Count>
void ExpectPlaces(HWND dialog, const std::array<TemplateControl, Count>& controls) {
  const std::vector<HWND> children = Children(dialog);
  ASSERT_EQ(children.size(), Count);
  for (std::size_t i = 0; i < Count; ++i) {
    const TemplateControl& control = controls[i];
    SCOPED_TRACE(std::string(control.text) + " #" + std::to_string(control.id));
    EXPECT_EQ(GetDlgCtrlID(children[i]), control.id);
    EXPECT_EQ(Text(children[i]), control.text);
    RECT units{control.rect.x, control.rect.y, control.rect.width, control.rect.height};
    MapDialogRect(dialog, &units);
    const RECT place = RectInParent(children[i]);
    EXPECT_EQ(place.left, units.left);
    EXPECT_EQ(place.top, units.top);
    EXPECT_EQ(place.right - place.left, units.right);
    EXPECT_EQ(place.bottom - place.top, units.bottom);
  }
}

void ExpectClientSize(HWND dialog, int width, int height) {
  RECT size{0, 0, width, height};
  MapDialogRect(dialog, &size);
  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, size.right);
  EXPECT_EQ(client.bottom, size.bottom);
}

TEST(Win32TemplatesTest, DialogsAreMadeFromTheirTemplates) {
  RegistryTestKey key;
  ScriptedMergerUser user;
  CDialogMain dialog(GetModuleHandleW(nullptr), key.get(), user);
  HWND window = dialog.Window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Text(window), MainDialogTemplate::kCaption);
  ExpectClientSize(window, MainDialogTemplate::kWidth, MainDialogTemplate::kHeight);
  ExpectPlaces(window, MainDialogTemplate::kControls);
  // The icon in both sizes, which is also what a drag of the minimised window shows.
  const LRESULT big = SendMessageW(window, WM_GETICON, ICON_BIG, 0);
  EXPECT_NE(big, 0);
  EXPECT_NE(SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_EQ(SendMessageW(window, WM_QUERYDRAGICON, 0, 0), big);

  CDialogProgress progress(GetModuleHandleW(nullptr), window);
  ASSERT_NE(progress.Window(), nullptr);
  EXPECT_EQ(Text(progress.Window()), ProgressDialogTemplate::kCaption);
  ExpectClientSize(progress.Window(), ProgressDialogTemplate::kWidth,
                   ProgressDialogTemplate::kHeight);
  ExpectPlaces(progress.Window(), ProgressDialogTemplate::kControls);
  EXPECT_EQ(SendMessageW(progress.ProgressBar(), PBM_GETRANGE, TRUE, 0), 0);
  EXPECT_EQ(SendMessageW(progress.ProgressBar(), PBM_GETRANGE, FALSE, 0), 100);
}

TEST(Win32TemplatesTest, ManifestBringsCommonControlsSixAndPerMonitorAwareness) {
  RegistryTestKey key;
  ScriptedMergerUser user;
  CDialogMain dialog(GetModuleHandleW(nullptr), key.get(), user);
  // Only the buttons of the common controls 6 know their ideal size.
  SIZE ideal{};
  EXPECT_TRUE(SendMessageW(GetDlgItem(dialog.Window(), MainDialogTemplate::kMergeButton.id),
                           BCM_GETIDEALSIZE, 0, reinterpret_cast<LPARAM>(&ideal)));
  EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetThreadDpiAwarenessContext()),
            DPI_AWARENESS_PER_MONITOR_AWARE);
}

}  // namespace
}  // namespace quorlin
