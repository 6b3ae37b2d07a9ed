// Velmora's main dialog on the Win32 API: the painted colour list, the new-colour panel, the
// screen sampler and the file commands around one colour-table model. It draws with GDI what the
// shared rules (editor/) compute, at the template's fixed client pixels scaled by the window's
// DPI / 96.
#pragma once

#include <windows.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "colortable/color_table.h"
#include "colortable/color_table_file.h"
#include "editor/color_clipboard.h"
#include "editor/color_panel_rules.h"
#include "editor/pixel_rect.h"
#include "editor/sampler_geometry.h"

namespace velmora {

class CDialogMain {
 public:
  // Creates the dialog from template 102 of `instance`, loads the colour table of
  // `documentsFolder` (its "Lumenframe" folder) and starts sampling `screen`. It speaks to the
  // user through `user`. The dialog is shown as its template says; it lives until it ends or
  // this object goes.
  CDialogMain(HINSTANCE instance, std::string documentsFolder, ColorTableUser& user,
              ScreenSource& screen);
  ~CDialogMain();
  CDialogMain(const CDialogMain&) = delete;
  CDialogMain& operator=(const CDialogMain&) = delete;

  // Null once the dialog has ended.
  HWND Window() const { return window_; }
  // IDOK when Exit ended the dialog, IDCANCEL for Escape and the close box, 0 while it runs.
  int Result() const { return result_; }

  // Runs the message loop until the dialog ends.
  void RunModal();
  // What the loop does with each message before dispatching it: Enter, in any control, takes
  // the sampled colour; the copy and paste keys copy or paste colours where the clipboard rules
  // say so; then the dialog manager's keys. True when the message is handled.
  bool PreTranslateMessage(MSG& message);

  const ColorTableModel& TableModel() const { return tableModel_; }
  ColorValue NewColor() const { return newColor_; }
  ColorValue SampledColor() const { return sampledColor_; }
  int BackgroundScheme() const { return backgroundScheme_; }
  bool ShowsCodes() const { return showCodes_ != 0; }
  int Dpi() const { return dpi_; }
  // The status tip under the name field, which the dialog's timer of this id hides, and its text
  // while it is shown (empty otherwise).
  static constexpr UINT_PTR kStatusTimer = 2;
  HWND StatusTip() const { return statusTip_; }
  std::wstring StatusText() const;

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnInitDialog();
  void OnCommand(int id, int code);
  void End(int result);
  void LayOut();
  void SetIcons();
  void SetPalettePicture();
  void CreateListFont();
  HWND Item(int id) const { return GetDlgItem(window_, id); }
  // A rectangle or position of the 96-dots-per-inch layout in this window's client pixels, and
  // back.
  RECT Device(const PixelRect& rect) const;
  int Device(int pixels) const;
  PixelPoint Layout(LPARAM clientPoint) const;
  void Invalidate(const PixelRect& area, bool erase);

  // Painting: the list, the sampler and the colour panel, in that order.
  void Paint(HDC dc);
  void FillLayoutRect(HDC dc, const PixelRect& rect, ColorValue color) const;
  void DrawOutline(HDC dc, const PixelRect& rect, int penWidth, ColorValue color) const;

  // The colour list.
  void DrawColorList(HDC dc);
  void ListClick(int x, int y);
  void OnVerticalScroll(int request);
  int ScrollPosition() const;
  void SetScrollMaximum(int maximum);
  void ScrollToIndex(int index);
  void RefreshListAfterReset();
  void InvalidateList();
  void OnAdd();
  void OnRemove();

  // The new-colour panel.
  void DrawColorPanel(HDC dc);
  void PickScreenColor();
  void ShowNewColor();
  void ReadColorEdits();
  void OnColorEditChanged(int id);
  std::string ChannelText(int id) const;

  // Copy and paste of colours as CSS text: the keys, the context menu and the status tip.
  bool OnClipboardKey(const MSG& message);
  void OnContextMenu(LPARAM screenPoint);
  void CopyColor(CopyFormat format, ColorValue color);
  void PasteNewColor();
  void ShowStatus(const std::string& text);
  void HideStatus();

  // The screen sampler.
  void DrawSampler(HDC dc);
  void OnTimer();
  void ShowSampledFields();

  HINSTANCE instance_;
  const std::string documentsFolder_;
  ColorTableUser& user_;
  ScreenSource& screen_;
  HWND window_ = nullptr;
  int result_ = 0;
  int dpi_ = 96;

  UINT_PTR timerId_ = 0;
  HFONT listFont_ = nullptr;
  HFONT dialogFont_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
  HBITMAP palette_ = nullptr;
  HWND statusTip_ = nullptr;
  std::wstring statusText_;
  int backgroundScheme_ = 0;
  int showCodes_ = 0;
  std::uint8_t settingEdits_ = 0;
  ColorValue newColor_ = kInitialNewColor;
  ColorValue sampledColor_ = 0;
  // Whether the last sampler pass could read the screen; sampledColor_ means nothing otherwise.
  bool screenReadable_ = false;
  ColorTableModel tableModel_;
  // Held while painting, also by the timer's sampler pass; re-entrant as painting may nest.
  std::recursive_mutex drawLock_;
};

}  // namespace velmora
