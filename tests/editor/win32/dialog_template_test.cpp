// Template 102 as Velmora.exe's dialog is made from it: the frame's styles and the font, which
// the dialog keeps and gives to every control, as the dialog manager made it at the window's DPI.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/dialog_template.h"
#include "files/wide_text.h"
#include "support/win32_dialog_resource.h"
#include "support/win32_window_driver.h"
#include "window_under_test.h"

namespace velmora {
namespace {

using Template = MainDialogTemplate;

TEST(Win32TemplateTest, Template102HasTheMainDialogsFrameAndFont) {
  const lumen_test::DialogResource dialog = lumen_test::ReadDialogResource(Template::kId);
  EXPECT_EQ(lumen::Utf8FromWide(dialog.caption), Template::kCaption);
  EXPECT_EQ(dialog.rect.width, Template::kWidth);
  EXPECT_EQ(dialog.rect.height, Template::kHeight);
  EXPECT_EQ(dialog.items.size(), Template::kControls.size());
  lumen_test::ExpectShellFont(dialog);
  // Shown as it is made; a fixed frame with a system menu and a minimize box, no maximize box;
  // a taskbar button.
  const DWORD style =
      WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME;
  EXPECT_EQ(dialog.style & style, style);
  EXPECT_FALSE(dialog.style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_EQ(dialog.exStyle, DWORD{WS_EX_APPWINDOW});
}

// The controls show the dialog's own font, which the dialog manager made from the template (and
// makes anew at a change of DPI), not one made by its face name: Windows maps "MS Shell Dlg"
// alone to Microsoft Sans Serif, the template's shell-font flag to Tahoma or Segoe UI. Wine maps
// both names to Tahoma, so that there the font's face cannot show the difference; that every
// control has the dialog's font can.
TEST(Win32TemplateTest, TheDialogHasTheTemplatesStylesAndItsControlsTheDialogsFont) {
  lumen_test::DialogUnderTest open(0);
  HWND window = open.Window();
  ASSERT_NE(window, nullptr);
  const lumen_test::DialogResource dialog = lumen_test::ReadDialogResource(Template::kId);
  // The window styles of the high word (the low word holds the dialog manager's own), to which
  // the system adds WS_CLIPSIBLINGS.
  const DWORD windowStyles = dialog.style & 0xFFFF0000u;
  const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  EXPECT_EQ(style & windowStyles, windowStyles);
  EXPECT_EQ(style & 0xFFFF0000u & ~windowStyles, DWORD{WS_CLIPSIBLINGS});
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE)) & dialog.exStyle,
            dialog.exStyle);

  const auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  LOGFONTW shown{};
  ASSERT_NE(GetObjectW(font, sizeof shown, &shown), 0);
  EXPECT_EQ(shown.lfHeight, -MulDiv(dialog.pointSize, open.Dialog().Dpi(), 72));
  // The template's face, or the shell font that its flag names where the system follows it.
  const std::wstring face = shown.lfFaceName;
  EXPECT_TRUE(face == dialog.typeface || face == L"MS Shell Dlg 2") << lumen::Utf8FromWide(face);
  // Every control that shows text; the scroll bar and the palette picture keep no font. The
  // template's controls come first, the windows that the dialog adds after them.
  const std::vector<HWND> children = lumen_test::Children(window);
  ASSERT_GE(children.size(), Template::kControls.size());
  for (std::size_t i = 0; i < Template::kControls.size(); ++i) {
    const TemplateControl& control = Template::kControls[i];
    if (control.kind == ControlKind::ScrollBar || control.kind == ControlKind::Picture)
      continue;
    SCOPED_TRACE("id " + std::to_string(control.id) + " " + std::string(control.text));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(children[i], WM_GETFONT, 0, 0)), font);
  }
}

}  // namespace
}  // namespace velmora
