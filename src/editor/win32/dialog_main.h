// Velmora's main dialog on the Win32 API: the painted colour list, the new-colour panel, the
// screen sampler and the file commands around one colour-table model. It draws with GDI what the
// shared rules (editor/) compute, at the template's fixed client pixels scaled by the window's
// DPI / 96.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "colortable/color_table.h"
#include "colortable/color_table_file.h"
#include "editor/color_clipboard.h"
#include "editor/color_panel_rules.h"
#include "editor/editor_state.h"
#include "editor/pixel_rect.h"
#include "editor/sampler_geometry.h"
#include "editor/win32/color_list_window.h"
#include "editor/win32/named_area.h"
#include "winui/dialog_window.h"
#include "winui/gdi_objects.h"

namespace velmora {

class CDialogMain : public lumen::DialogWindow {
 public:
  // Creates the dialog from template 102 of `instance`, loads the colour table of
  // `documentsFolder` (its "Lumenframe" folder) and starts sampling `screen`. It speaks to the
  // user through `user`. The dialog is shown as its template says; it lives until it ends or
  // this object goes.
  CDialogMain(HINSTANCE instance, std::string documentsFolder, ColorTableUser& user,
              ScreenSource& screen);
  ~CDialogMain() override;

  // IDOK when Exit ended the dialog, IDCANCEL for Escape and the close box, 0 while it runs.
  int Result() const { return result_; }

  const ColorTableModel& TableModel() const { return state_.TableModel(); }
  ColorValue NewColor() const { return state_.NewColor(); }
  ColorValue SampledColor() const { return state_.SampledColor(); }
  int BackgroundScheme() const { return state_.BackgroundScheme(); }
  bool ShowsCodes() const { return state_.ShowsCodes(); }
  // The timer that runs a sampler pass while the "Screen" box is ticked.
  static constexpr UINT_PTR kSamplerTimer = 1;
  // The status tip under the name field, which the dialog's timer of this id hides, and its text
  // while it is shown (empty otherwise).
  static constexpr UINT_PTR kStatusTimer = 2;
  HWND StatusTip() const { return statusTip_; }
  std::wstring StatusText() const;
  // The readouts (static texts at kContrastRow and kNearestNameArea) and the contrast row's tip.
  HWND ContrastReadout() const { return contrastReadout_; }
  HWND NearestNameReadout() const { return nearestNameReadout_; }
  HWND ContrastTip() const { return contrastTip_; }
  // The colour list's focusable window, last in the Tab order.
  HWND ListWindow() const { return list_ ? list_->Window() : nullptr; }
  // Screen readers hear of changed readouts and colour names at most once per period of this
  // timer: at once when it is not running, else when it ends.
  static constexpr UINT_PTR kAnnounceTimer = 3;

 private:
  INT_PTR OnInitDialog() override;
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  // What the loop does with each message before the dialog manager's keys: Enter, in any
  // control, takes the sampled colour; the copy and paste keys copy or paste colours where the
  // clipboard rules say so. True when the message is handled.
  bool PreTranslateMessage(MSG& message) override;
  // The layout, the list font, the icons and the palette at the new DPI; the dialog manager
  // gives the controls the template's font at that DPI.
  void OnDpiChanged() override;
  // Centred on the work area of the monitor under the pointer, or of the primary one.
  void PlaceOnOpening();
  void OnCommand(int id, int code);
  // Shows what an operation of the state changed.
  void Apply(const EditorUpdate& update);
  void End(int result);
  void LayOut();
  void SetIcons();
  void SetPalettePicture();
  void CreateListFont();
  HWND Item(int id) const { return GetDlgItem(Window(), id); }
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
  void OnVerticalScroll(int request);
  void InvalidateList();
  void OnAdd();

  // The new-colour panel.
  void DrawColorPanel(HDC dc);
  void PickScreenColor();
  void WriteChannelEdits();
  void OnColorEditChanged(int id);
  std::string ChannelText(int id) const;

  // Copy and paste of colours as CSS text: the keys, the context menu and the status tip.
  bool OnClipboardKey(const MSG& message);
  void OnContextMenu(LPARAM screenPoint);
  void CopyColor(CopyFormat format, ColorValue color);
  void ShowStatus(const std::string& text);
  void HideStatus();

  // The readouts, the name edit's menu, and what screen readers hear of the painted colours
  // (readouts.cpp).
  void CreateAddedWindows();
  void LayOutAddedWindows();
  void ShowReadouts();
  void AnnounceLater();
  void OnAnnounceTimer();
  void Announce();
  static LRESULT CALLBACK NameEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR dialog);
  void OnNameEditMenu(LPARAM screenPoint);
  // The colour list's window: a press on a row that it passes on, and the selection a screen
  // reader asks for.
  bool SelectForScreenReader(int index);

  // The screen sampler.
  void DrawSampler(HDC dc);
  // `text` (UTF-8) over the view where the screen cannot be read.
  void DrawViewText(HDC dc, const PixelRect& view, std::string_view text) const;
  void OnTimer();
  // Whether the key-down `message` nudged the pick point (Ctrl(+Shift)+arrow while sampling);
  // a sampler pass follows at once.
  bool OnNudgeKey(const MSG& message);
  void ShowSampledFields();

  HINSTANCE instance_;
  ColorTableUser& user_;
  ScreenSource& screen_;
  EditorState state_;
  int result_ = 0;

  UINT_PTR timerId_ = 0;
  SamplerPasses samplerPasses_;
  lumen::FontHandle listFont_;
  lumen::WindowIcons icons_;
  // The scaled copy of the palette that the picture shows, once the DPI is not 96.
  lumen::BitmapHandle palette_;
  HWND statusTip_ = nullptr;
  std::wstring statusText_;
  HWND contrastReadout_ = nullptr;
  HWND nearestNameReadout_ = nullptr;
  HWND contrastTip_ = nullptr;
  std::wstring contrastTipText_;
  std::unique_ptr<ColorListWindow> list_;
  std::unique_ptr<NamedArea> currentColorArea_;
  std::array<std::unique_ptr<NamedArea>, 10> relatedColorAreas_;
  std::unique_ptr<NamedArea> paletteArea_;
  std::unique_ptr<NamedArea> samplerArea_;
  // The sampled colour that the sampler's name says; nothing while the screen cannot be read.
  std::optional<ColorValue> namedSample_;
  bool announceTimerRunning_ = false;
  bool announcePending_ = false;
  // The readouts' texts as screen readers last heard them.
  std::wstring announcedContrast_;
  std::wstring announcedNearestName_;
  // Held while painting, also by the timer's sampler pass; re-entrant as painting may nest.
  std::recursive_mutex drawLock_;
};

}  // namespace velmora
