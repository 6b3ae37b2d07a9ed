// Velmora.exe's dialog under test: a documents folder, a scripted user, a fake screen, and the
// messages that a user's input makes, with the painted client area read back as pixels.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "colortable/color_table_file.h"
#include "editor/dialog_template.h"
#include "editor/sampler_geometry.h"
#include "editor/win32/dialog_main.h"
#include "support/temp_folder.h"
#include "support/velmora/scripted_user.h"

namespace lumen_test {

// Monitors (at first one of 256 x 200 pixels) whose every pixel differs from its neighbours, with a
// cursor that the test moves.
class FakeScreen : public velmora::ScreenSource {
 public:
  std::optional<velmora::DesktopLayout> ReadLayout() override;
  bool ReadPixels(const velmora::PixelRect& area, std::span<velmora::ColorValue> pixels) override;
  // Moves `cursor`, as the desktop's source moves the system's.
  bool MovePointerBy(int dx, int dy) override;
  static velmora::ColorValue ColorAt(int x, int y);

  velmora::PixelPoint cursor{100, 100};
  std::vector<velmora::PixelRect> screens{{0, 0, 256, 200}};
  bool readable = true;
};

// Entry i of a test table: named "c<i>", red i, green 100, blue 200.
velmora::ColorValue TableColor(int index);

// The client area as painted, read back pixel by pixel.
class Picture {
 public:
  Picture(std::vector<std::uint32_t> pixels, int width, int height, int dpi)
      : pixels_(std::move(pixels)), width_(width), height_(height), dpi_(dpi) {}
  // The colour at a point of the 96-dots-per-inch layout, in COLORREF layout.
  velmora::ColorValue At(int x, int y) const;
  // The same at a device pixel.
  velmora::ColorValue AtDevice(int x, int y) const;
  int Width() const { return width_; }

 private:
  std::vector<std::uint32_t> pixels_;
  int width_;
  int height_;
  int dpi_;
};

// A context menu visited while it is open: its entries as shown, and the entry to take (by
// position; kLastEntry for the last), or none (-1) to close it untaken.
struct MenuVisit {
  static constexpr int kLastEntry = -2;
  std::vector<std::wstring> captions;
  int take = -1;
};
// Calls `open`, which opens a menu, and visits the menu with a timer while it is open.
MenuVisit VisitMenu(const std::function<void()>& open, int take);

class DialogUnderTest {
 public:
  enum class Started { Now, Later };
  // With `tableEntries` test entries in color.xml; -1 for no color.xml yet. Started::Later
  // leaves the dialog to Start, so that a test can do something to the table first.
  explicit DialogUnderTest(int tableEntries = -1, Started started = Started::Now);
  // Creates the dialog, which loads its table.
  void Start();
  ~DialogUnderTest();

  velmora::CDialogMain& Dialog() { return *dialog_; }
  HWND Window() const { return dialog_->Window(); }
  HWND Item(int id) const { return GetDlgItem(dialog_->Window(), id); }
  std::string TablePath() const { return velmora::ColorTablePath(documents_.path()); }
  std::string Documents() const { return documents_.path(); }

  // Handles every waiting message as the program's loop does.
  void Pump();
  // The dialog's own painting (WM_PRINTCLIENT), or what the screen shows of the whole client
  // area, children included.
  Picture Painted();
  Picture Shown();
  // A press of the left button at a layout point, and a move with the button held.
  void Press(int x, int y);
  void Drag(int x, int y);
  void Click(int id);
  // A key pressed on a control, as the system queues it, then handled; with a modifier key
  // (VK_CONTROL, VK_SHIFT) held.
  void Key(HWND control, UINT key);
  void KeyWith(UINT modifier, HWND control, UINT key);
  // The context menu asked for with the right button at a layout point.
  void RightClick(int x, int y);
  void SetText(int id, const std::wstring& text);
  std::wstring TextOf(int id) const;
  int ScrollPosition() const;
  void Scroll(int request, int thumb = 0);

  ScriptedUser user;
  FakeScreen screen;

 private:
  LPARAM DevicePoint(int x, int y) const;

  TempFolder documents_;
  std::unique_ptr<velmora::CDialogMain> dialog_;
};

}  // namespace lumen_test
