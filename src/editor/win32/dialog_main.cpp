/*
 * Runs the main dialog: window messages, keys and timers become calls on state_, which holds the
 * rules and the data. Such a call usually returns an EditorUpdate, and Apply turns its flags into
 * repaints, field texts, a status tip or the end of the dialog. Drawing goes the other way,
 * reading state_ afresh at each paint. Positions are kept in layout units, that is pixels at 96
 * DPI, and scaled by Device just before they reach Windows. The sampler is drawn both by paints
 * and by a timer, which share drawLock_.
 */
#include "editor/win32/dialog_main.h"

#include <windowsx.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "editor/color_list_rules.h"
#include "editor/color_value.h"
#include "editor/dialog_template.h"
#include "editor/palette_image.h"
#include "editor/pointer_nudge.h"
#include "editor/win32/desktop_color_table_user.h"
#include "editor/win32/window_text.h"
#include "editor/window_place.h"
#include "editor/window_texts.h"
#include "files/text_code_page.h"
#include "markup/markup_document.h"

namespace velmora {

namespace {

using Template = MainDialogTemplate;

// One pass every 50 ms gives the sampler at most 20 timed looks at the screen a second.
constexpr UINT kSamplerPeriodMs = 50;
// What the sampler shows where the screen cannot be read.
constexpr ColorValue kUnreadableFill = 0x808080;

// A ColorValue has the byte order of a COLORREF, red lowest, so masking is the whole conversion:
// 0x010000FF becomes 0x000000FF, pure red.
COLORREF ToColorRef(ColorValue color) {
  // Bits 24-31, which a table read from a file may carry, play no part in what is shown.
  return static_cast<COLORREF>(color & 0xFFFFFF);
}

std::wstring Decimal(int value) {
  return std::to_wstring(value);
}

// The dialog places its controls and sizes itself at a change of DPI; the dialog manager only
// gives the controls the template's font at the new DPI. The function is looked up, as older
// systems lack it.
void KeepDialogFromRescaling(HWND window) {
  using SetBehavior = BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
  // The module is already loaded in a program with windows, and this call takes no reference, so
  // there is nothing to free.
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) {
    return;
  }
  if (auto set = reinterpret_cast<SetBehavior>(
          reinterpret_cast<void*>(GetProcAddress(user32, "SetDialogDpiChangeBehavior")))) {
    // The value is passed as both mask and setting: the mask picks the two bits to change, and the
    // setting turns them on.
    constexpr auto kOwnLayout =
        static_cast<DIALOG_DPI_CHANGE_BEHAVIORS>(DDC_DISABLE_RESIZE | DDC_DISABLE_CONTROL_RELAYOUT);
    set(window, kOwnLayout, kOwnLayout);
  }
}

// Translates the low word of a scroll message. SB_ENDSCROLL and unknown codes share the default,
// EndScroll.
ScrollRequest ScrollRequestOf(int code) {
  switch (code) {
    case SB_LINEUP:
      return ScrollRequest::LineUp;
    case SB_LINEDOWN:
      return ScrollRequest::LineDown;
    case SB_PAGEUP:
      return ScrollRequest::PageUp;
    case SB_PAGEDOWN:
      return ScrollRequest::PageDown;
    case SB_THUMBPOSITION:
      return ScrollRequest::ThumbPosition;
    case SB_THUMBTRACK:
      return ScrollRequest::ThumbTrack;
    case SB_TOP:
      return ScrollRequest::Top;
    case SB_BOTTOM:
      return ScrollRequest::Bottom;
    default:
      return ScrollRequest::EndScroll;
  }
}

}  // namespace

CDialogMain::CDialogMain(HINSTANCE instance, std::string documentsFolder, ColorTableUser& user,
                         ScreenSource& screen)
    : instance_(instance),
      user_(user),
      screen_(screen),
      // color.xml keeps names in the system's code page; palette files keep UTF-8.
      state_(std::move(documentsFolder), user, lumen::AnsiCodePage()) {
  // The window is made last, once the members that its message handlers use have been constructed.
  Create(instance, Template::kId);
}

CDialogMain::~CDialogMain() {
  // While the icons, fonts and bitmaps that the window shows are still there.
  Destroy();
}

// True means that the key was used up and must not go on to the dialog manager or the focused
// control. Only WM_KEYDOWN is looked at, so keys that arrive as WM_SYSKEYDOWN, as those pressed
// with Alt do, pass through.
bool CDialogMain::PreTranslateMessage(MSG& message) {
  HWND window = Window();
  if (window == nullptr) {
    return false;
  }
  const bool keyInDialog =
      message.message == WM_KEYDOWN && (message.hwnd == window || IsChild(window, message.hwnd));
  if (keyInDialog && message.wParam == VK_RETURN) {
    // Also a held key's repeats: each takes the colour again. Enter never presses a button.
    Apply(state_.OnEnter());
    return true;
  }
  // The clipboard keys are tried only when the nudge did not use the key.
  return keyInDialog && (OnNudgeKey(message) || OnClipboardKey(message));
}

// The result is a dialog procedure's: TRUE for a message dealt with here, FALSE to leave it to the
// dialog manager's default handling.
INT_PTR CDialogMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(Window(), &paint);
      if (IsIconic(Window())) {
        // Minimised, the dialog shows the program's icon in the middle of its client area.
        SendMessageW(Window(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        RECT client{};
        GetClientRect(Window(), &client);
        const int width = GetSystemMetricsForDpi(SM_CXICON, static_cast<UINT>(Dpi()));
        const int height = GetSystemMetricsForDpi(SM_CYICON, static_cast<UINT>(Dpi()));
        // The added 1 rounds an odd remainder up: a client 101 wide and an icon 32 wide give 70 /
        // 2 = 35.
        DrawIconEx(dc, (client.right - width + 1) / 2, (client.bottom - height + 1) / 2,
                   icons_.bigIcon.Get(), width, height, 0, nullptr, DI_NORMAL);
      } else {
        Paint(dc);
      }
      EndPaint(Window(), &paint);
      return TRUE;
    }
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wParam));
      return TRUE;
    case WM_TIMER:
      if (wParam == kStatusTimer) {
        HideStatus();
      } else if (wParam == kAnnounceTimer) {
        OnAnnounceTimer();
      } else {
        // The status tip and the announcement have their own ids, so the sampler's timer is what
        // is left.
        OnTimer();
      }
      return TRUE;
    case WM_CONTEXTMENU:
      OnContextMenu(lParam);
      return TRUE;
    case WM_LBUTTONDOWN: {
      const PixelPoint at = Layout(lParam);
      // A press goes to the list and to the pick test alike; neither outcome suppresses the other.
      Apply(state_.OnListPress(at));
      if (InPickRegion(at.x, at.y)) {
        PickScreenColor();
      }
      return TRUE;
    }
    case WM_MOUSEMOVE: {
      const PixelPoint at = Layout(lParam);
      // Moving with the button held picks again at each move, so the new colour follows a drag
      // inside the pick region.
      if ((wParam & MK_LBUTTON) != 0 && InPickRegion(at.x, at.y)) {
        PickScreenColor();
      }
      return TRUE;
    }
    case WM_VSCROLL:
      if (reinterpret_cast<HWND>(lParam) == Item(Template::kListScrollBar.id)) {
        OnVerticalScroll(static_cast<int>(wParam));
      }
      return TRUE;
    case WM_QUERYDRAGICON:
      // This is one of the few messages whose answer a dialog procedure returns directly instead
      // of through DWLP_MSGRESULT.
      return reinterpret_cast<INT_PTR>(icons_.bigIcon.Get());
    case WM_DESTROY:
      // The timers are stopped while the window handle is still valid, and the fields are reset so
      // that they do not claim a running timer. KillTimer does no harm for a timer that is not
      // set.
      if (timerId_ != 0) {
        KillTimer(Window(), timerId_);
        timerId_ = 0;
      }
      KillTimer(Window(), kAnnounceTimer);
      announceTimerRunning_ = false;
      return FALSE;
    default:
      return FALSE;
  }
}

// The font, icons and picture are all sized from Dpi(), so each is made anew. The whole client
// area is then erased and repainted, because everything painted has moved.
void CDialogMain::OnDpiChanged() {
  LayOut();
  CreateListFont();
  SetIcons();
  SetPalettePicture();
  InvalidateRect(Window(), nullptr, TRUE);
}

// The order matters. The added windows must exist before LayOut, which places them only if list_
// is set; the dialog must have its final size before PlaceOnOpening centres it; and the update
// from OnStart is applied last, as Apply uses list_ without a check and writes into the controls.
INT_PTR CDialogMain::OnInitDialog() {
  // Only the desktop implementation has an owner window to set; any other ColorTableUser is left
  // as it is.
  if (auto* desktopUser = dynamic_cast<DesktopColorTableUser*>(&user_)) {
    desktopUser->SetOwner(Window());
  }
  KeepDialogFromRescaling(Window());
  CreateAddedWindows();
  LayOut();
  PlaceOnOpening();
  CreateListFont();
  SetPalettePicture();
  const EditorUpdate loaded = state_.OnStart();
  SetIcons();
  CheckDlgButton(Window(), Template::kSamplerCheck.id, BST_CHECKED);
  timerId_ = SetTimer(Window(), kSamplerTimer, kSamplerPeriodMs, nullptr);
  // The EN_CHANGE that this raises is ignored by OnCommand, which follows only the three channel
  // fields.
  SetWindowTextW(Item(Template::kNameEdit.id), lumen::WideFromCodePage(kInitialColorName).c_str());
  Apply(loaded);
  return TRUE;
}

// Centres the dialog in a work area, the part of a monitor that taskbars leave free. The area
// under the pointer is optional: there is none if the pointer cannot be read or lies on no
// monitor. Without a primary area the dialog stays where it was created.
void CDialogMain::PlaceOnOpening() {
  const auto workArea = [](HMONITOR monitor) -> std::optional<PixelRect> {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) {
      return std::nullopt;
    }
    return PixelRect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
  };
  POINT pointer{};
  const std::optional<PixelRect> underPointer =
      GetCursorPos(&pointer) ? workArea(MonitorFromPoint(pointer, MONITOR_DEFAULTTONULL))
                             : std::nullopt;
  const std::optional<PixelRect> primary =
      workArea(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY));
  if (!primary) {
    return;
  }
  RECT frame{};
  GetWindowRect(Window(), &frame);
  const PixelPoint origin = CentredWindowOrigin(OpeningWorkArea(underPointer, *primary),
                                                frame.right - frame.left, frame.bottom - frame.top);
  SetWindowPos(Window(), nullptr, origin.x, origin.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// EN_CHANGE is sorted out first because it comes from edit fields; after that only BN_CLICKED
// counts. Its value is 0, which is also the code that the dialog manager sends with IDCANCEL for
// Escape.
void CDialogMain::OnCommand(int id, int code) {
  if (code == EN_CHANGE) {
    if (id == Template::kRedEdit.id || id == Template::kGreenEdit.id ||
        id == Template::kBlueEdit.id) {
      OnColorEditChanged(id);
    }
    return;
  }
  if (code != BN_CLICKED) {
    return;
  }
  switch (id) {
    case IDOK:  // Exit
      Apply(state_.OnExit());
      break;
    case IDCANCEL:  // Escape and the close box leave at once, without saving
      End(IDCANCEL);
      break;
    case Template::kAddButton.id:
      OnAdd();
      break;
    case Template::kRemoveButton.id:
      Apply(state_.OnRemove());
      break;
    case Template::kUpButton.id:
      Apply(state_.OnMoveUp());
      break;
    case Template::kDownButton.id:
      Apply(state_.OnMoveDown());
      break;
    case Template::kTopButton.id:
      Apply(state_.OnMoveToTop());
      break;
    case Template::kBottomButton.id:
      Apply(state_.OnMoveToBottom());
      break;
    case Template::kImportButton.id:
      Apply(state_.OnImport());
      break;
    case Template::kExportButton.id:
      Apply(state_.OnExport());
      break;
    case Template::kSaveButton.id:
      Apply(state_.OnSave());
      break;
    case Template::kResetStartupButton.id:
      Apply(state_.OnResetToStartup());
      break;
    case Template::kResetFactoryButton.id:
      Apply(state_.OnResetToFactory());
      break;
    default:
      break;
  }
}

// Brings the window in line with state_, touching only the parts that the update flags. It can run
// inside another message, for instance while an edit field reports a change, so writes to the
// channel fields are bracketed in WriteChannelEdits.
void CDialogMain::Apply(const EditorUpdate& update) {
  if (update.scrollBar) {
    HWND bar = Item(Template::kListScrollBar.id);
    // The range goes first: Windows clamps a position to the current range, so a position beyond
    // the old maximum would be cut if it were set before.
    SetScrollRange(bar, SB_CTL, 0, state_.ScrollBar().maximum, TRUE);
    SetScrollPos(bar, SB_CTL, state_.ScrollPosition(), TRUE);
  }
  if (update.list) {
    InvalidateList();
    list_->ListChanged();
  }
  if (update.channelTexts) {
    WriteChannelEdits();
  }
  if (update.panel) {
    Invalidate(kColorPanelArea, false);
  }
  // Done once even if both flags are set.
  if (update.panel || update.list) {
    ShowReadouts();
  }
  if (update.sampler) {
    ShowSampledFields();
  }
  if (!update.status.empty()) {
    ShowStatus(update.status);
  }
  // This has to stay last, since End destroys the window that the steps above work on.
  if (update.end) {
    End(IDOK);
  }
}

// The result is stored before the window goes, so that it is in place for whatever runs during or
// after the destruction.
void CDialogMain::End(int result) {
  result_ = result;
  Destroy();
}

// Places the template's controls by walking the child windows in step with kControls, so the two
// orders must agree and windows added later must come after the template's. Then it sizes the
// dialog around the scaled client area without moving it.
void CDialogMain::LayOut() {
  // The children come in the template's order.
  HWND child = GetWindow(Window(), GW_CHILD);
  for (const TemplateControl& control : Template::kControls) {
    if (child == nullptr) {
      break;
    }
    PixelRect place = ClientRectOf(control.rect);
    // The picture takes its size from the palette's pixels, not from the template's rectangle, of
    // which only the top-left corner is used.
    if (control.kind == ControlKind::Picture) {
      place.right = place.left + kPaletteWidth;
      place.bottom = place.top + kPaletteHeight;
    }
    const RECT device = Device(place);
    SetWindowPos(child, nullptr, device.left, device.top, device.right - device.left,
                 device.bottom - device.top, SWP_NOZORDER | SWP_NOACTIVATE);
    child = GetWindow(child, GW_HWNDNEXT);
  }
  if (list_) {
    LayOutAddedWindows();
  }
  // The rectangle starts as the client area and grows outwards by the caption and borders, so its
  // left and top can become negative. Only the differences are used: with borders of 8, a client
  // 400 wide runs from -8 to 408 and gives a window 416 wide.
  RECT frame{0, 0, Device(kClientWidth), Device(kClientHeight)};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(Window(), GWL_STYLE)),
                           FALSE, static_cast<DWORD>(GetWindowLongPtrW(Window(), GWL_EXSTYLE)),
                           static_cast<UINT>(Dpi()));
  SetWindowPos(Window(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDialogMain::SetIcons() {
  // The icons shown so far go once the new ones are set.
  icons_ = lumen::SetWindowIcons(Window(), instance_, Template::kIconId, static_cast<UINT>(Dpi()));
}

void CDialogMain::SetPalettePicture() {
  // At 96 dots per inch the picture shows bitmap 129 as the template loaded it; elsewhere a copy
  // scaled as the rest of the layout, each of its pixels a block.
  if (Dpi() == 96 && !palette_) {
    // The test on palette_ matters on a return to 96 DPI: by then the control shows a scaled copy,
    // so a new one at the original size has to replace it.
    return;
  }
  const lumen::BitmapHandle source(static_cast<HBITMAP>(
      LoadImageW(instance_, MAKEINTRESOURCEW(Template::kPaletteBitmapId), IMAGE_BITMAP, 0, 0, 0)));
  if (!source) {
    return;
  }
  const int width = Device(kPaletteWidth);
  const int height = Device(kPaletteHeight);
  // Declared outside the block below, whose end releases the selections and device contexts before
  // the control receives the bitmap. A bitmap can be selected into only one device context at a
  // time.
  lumen::BitmapHandle scaled;
  {
    const lumen::WindowDc screen(Window());
    scaled.Reset(CreateCompatibleBitmap(screen.Get(), width, height));
    const lumen::MemoryDc from(screen.Get());
    const lumen::MemoryDc to(screen.Get());
    const lumen::SelectedObject fromSource(from.Get(), source.Get());
    const lumen::SelectedObject toScaled(to.Get(), scaled.Get());
    // This mode drops or repeats pixels instead of blending them, so the scaled palette shows no
    // mixed colours.
    SetStretchBltMode(to.Get(), COLORONCOLOR);
    StretchBlt(to.Get(), 0, 0, width, height, from.Get(), 0, 0, kPaletteWidth, kPaletteHeight,
               SRCCOPY);
  }
  HWND picture = Item(Template::kPalette.id);
  SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(scaled.Get()));
  // The picture no longer shows the copy made for the DPI before, which goes; the bitmap that the
  // template loaded belongs to the control.
  palette_ = std::move(scaled);
  const RECT place = Device(ClientRectOf(Template::kPalette.rect));
  // A picture control may resize itself to the image it is given, so its place and size are set
  // again.
  SetWindowPos(picture, nullptr, place.left, place.top, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDialogMain::CreateListFont() {
  // A positive height asks for the character cell, ascent and descent together.
  lumen::FontHandle font(CreateFontW(Device(kListFontHeight), 0, 0, 0, kListFontWeight, FALSE,
                                     FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, L"Arial"));
  // If the font cannot be made, the previous one stays in use.
  if (font) {
    listFont_ = std::move(font);
  }
}

RECT CDialogMain::Device(const PixelRect& rect) const {
  const PixelRect scaled = ScaleToDpi(rect, Dpi());
  return {scaled.left, scaled.top, scaled.right, scaled.bottom};
}

int CDialogMain::Device(int pixels) const {
  return ScaleToDpi(pixels, Dpi());
}

// The inverse of Device for a mouse position: at 144 DPI, the client point (150, 75) becomes (100,
// 50). GET_X_LPARAM and GET_Y_LPARAM keep the sign, so points left of or above the client area
// stay negative.
PixelPoint CDialogMain::Layout(LPARAM clientPoint) const {
  return {UnscaleFromDpi(GET_X_LPARAM(clientPoint), Dpi()),
          UnscaleFromDpi(GET_Y_LPARAM(clientPoint), Dpi())};
}

void CDialogMain::Invalidate(const PixelRect& area, bool erase) {
  const RECT device = Device(area);
  InvalidateRect(Window(), &device, erase ? TRUE : FALSE);
}

// Takes the lock that OnTimer also takes. It is recursive, so the same thread can enter again if a
// message sent while drawing leads to another paint.
void CDialogMain::Paint(HDC dc) {
  const std::lock_guard<std::recursive_mutex> lock(drawLock_);
  DrawColorList(dc);
  // Every repaint samples the screen, so the fields follow the cursor also without the timer.
  DrawSampler(dc);
  DrawColorPanel(dc);
}

// An opaque text call with no text fills the rectangle with the background colour, which saves
// creating and deleting a brush. The old background colour is put back for the next drawing step.
void CDialogMain::FillLayoutRect(HDC dc, const PixelRect& rect, ColorValue color) const {
  const RECT device = Device(rect);
  const COLORREF previous = SetBkColor(dc, ToColorRef(color));
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &device, nullptr, 0, nullptr);
  SetBkColor(dc, previous);
}

// The outline is split into bands in layout units and each is scaled when filled, so its thickness
// grows with the DPI.
void CDialogMain::DrawOutline(HDC dc, const PixelRect& rect, int penWidth, ColorValue color) const {
  for (const PixelRect& band : OutlineBands(rect, penWidth)) {
    FillLayoutRect(dc, band, color);
  }
}

// Draws from back to front: a black rectangle, a smaller one in the scheme's background that
// leaves the frame visible, the header, the scheme swatches and then the rows. The text colour and
// background mode are restored, as the same device context goes on to the sampler and the colour
// panel.
void CDialogMain::DrawColorList(HDC dc) {
  const ListScheme& scheme = ListSchemes[static_cast<std::size_t>(state_.BackgroundScheme())];
  const ColorTableModel& tableModel = state_.TableModel();
  FillLayoutRect(dc, kListArea, 0x000000);
  FillLayoutRect(dc,
                 {kListArea.left + kListFramePen, kListArea.top + kListFramePen,
                  kListArea.right - kListFramePen, kListArea.bottom - kListFramePen},
                 scheme.background);

  const int previousMode = SetBkMode(dc, TRANSPARENT);
  const lumen::SelectedObject listFont(dc, listFont_.Get());
  const COLORREF previousText = SetTextColor(dc, ToColorRef(scheme.text));
  const int count = static_cast<int>(tableModel.currentColors.size());
  const std::wstring countText = Decimal(count);
  TextOutW(dc, Device(kCountTextAt.x), Device(kCountTextAt.y), countText.c_str(),
           static_cast<int>(countText.size()));
  TextOutW(dc, Device(kLetterTextAt.x), Device(kLetterTextAt.y), state_.ShowsCodes() ? L"C" : L"N",
           1);

  for (int i = 0; i < static_cast<int>(ListSchemes.size()); ++i) {
    FillLayoutRect(dc, SchemeSwatchRect(i), ListSchemes[static_cast<std::size_t>(i)].background);
  }
  DrawOutline(dc, ChosenSchemeOutline(state_.BackgroundScheme()), kChosenSchemePen, scheme.text);

  // Row text is cut off at this rectangle, so a long name does not run out of the text area.
  const RECT clip = Device(kRowTextClip);
  const auto rowText = [&](int column, int y, const std::wstring& text) {
    ExtTextOutW(dc, Device(column), Device(y), ETO_CLIPPED, &clip, text.c_str(),
                static_cast<UINT>(text.size()), nullptr);
  };
  // Stops at the last visible row or the last entry, whichever comes first. With 8 entries and
  // scroll position 5, rows 0 to 2 show entries 5 to 7, if that many rows fit.
  int index = state_.ScrollPosition();
  for (int row = 0; row < VisibleRows && index < count; ++row, ++index) {
    const int y = RowTop(row);
    const ColorEntry& entry = tableModel.currentColors[static_cast<std::size_t>(index)];
    // The highlight is filled before the swatch and the text, which are drawn over it.
    if (index == tableModel.selectedIndex) {
      FillLayoutRect(dc, RowHighlightRect(y), kHighlightColor);
    }
    FillLayoutRect(dc, RowSwatchRect(y), entry.color);
    if (!state_.ShowsCodes()) {
      rowText(kRowTextColumns[0], y, lumen::WideFromCodePage(entry.name));
    } else {
      const int channels[] = {RedOf(entry.color), GreenOf(entry.color), BlueOf(entry.color)};
      for (std::size_t k = 0; k < kRowTextColumns.size(); ++k) {
        rowText(kRowTextColumns[k], y, Decimal(channels[k]));
      }
    }
  }
  SetTextColor(dc, previousText);
  SetBkMode(dc, previousMode);
  // DrawFocusRect inverts pixels, so drawing it twice would remove it. The list area has just been
  // filled afresh, so one call shows it.
  if (list_ && list_->HasFocus()) {
    // Inside the outline, around the header and the rows.
    const int inset = kListFramePen + 2;
    RECT focus = Device({kListArea.left + inset, kListArea.top + inset, kListArea.right - inset,
                         kListArea.bottom - inset});
    DrawFocusRect(dc, &focus);
  }
}

// Passes a scroll bar message on with the thumb's place. That place has a meaning only for the two
// thumb requests, though it is handed over with the others too.
void CDialogMain::OnVerticalScroll(int request) {
  HWND bar = Item(Template::kListScrollBar.id);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_TRACKPOS;
  GetScrollInfo(bar, SB_CTL, &info);
  // The request carries 16 bits of the thumb's place; a longer range needs the 32-bit one.
  const int carried = HIWORD(static_cast<DWORD>(request));
  // For a thumb at 65540 the message would carry 65540 - 65536 = 4, whereas nTrackPos has the full
  // number. Up to a maximum of 0xFFFF the carried value is exact.
  const int track = info.nMax > 0xFFFF ? info.nTrackPos : carried;
  Apply(state_.OnScroll(ScrollRequestOf(LOWORD(static_cast<DWORD>(request))), track));
}

void CDialogMain::InvalidateList() {
  Invalidate(kListArea, true);
}

void CDialogMain::OnAdd() {
  // color.xml keeps names in the system's code page, which may lack some of the name's
  // characters.
  Apply(state_.OnAdd(lumen::CodePageFromWide(WindowTextOf(Item(Template::kNameEdit.id)))));
}

// The related colours are worked out at each paint from the new colour, so there is no stored copy
// to keep in step.
void CDialogMain::DrawColorPanel(HDC dc) {
  FillLayoutRect(dc, CurrentColorBox(), state_.NewColor());
  const std::array<ColorValue, 10> related = RelatedColors(state_.NewColor());
  for (std::size_t k = 0; k < related.size(); ++k) {
    FillLayoutRect(dc, RelatedColorBox(static_cast<int>(k)), related[k]);
  }
}

// Takes the screen's pixel under the cursor at the time of the call, not at the point that the
// mouse message carried.
void CDialogMain::PickScreenColor() {
  Apply(state_.OnPick(ReadCursorPixel(screen_)));
}

// SetWindowTextW sends EN_CHANGE before it returns, which leads straight into OnColorEditChanged.
// The Begin and End calls around the loop tell state_ that the program, not the user, is writing;
// without them each write would count as typing.
void CDialogMain::WriteChannelEdits() {
  const std::array<std::string, 3> texts = state_.NewColorTexts();
  const int ids[] = {Template::kRedEdit.id, Template::kGreenEdit.id, Template::kBlueEdit.id};
  state_.BeginSettingEdits();
  for (std::size_t k = 0; k < texts.size(); ++k) {
    SetWindowTextW(Item(ids[k]), lumen::WideFromCodePage(texts[k]).c_str());
  }
  state_.EndSettingEdits();
}

// Hands state_ the texts of all three fields and which one was edited. The position in ids is cast
// to Channel, so the ids must stay in that enumeration's order.
void CDialogMain::OnColorEditChanged(int id) {
  const int ids[] = {Template::kRedEdit.id, Template::kGreenEdit.id, Template::kBlueEdit.id};
  std::array<std::string, 3> texts;
  std::size_t edited = 0;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    texts[k] = ChannelText(ids[k]);
    if (ids[k] == id) {
      edited = k;
    }
  }
  const EditorUpdate changes = state_.OnChannelEdited(static_cast<Channel>(edited), texts);
  // Only the edited field is rewritten, again between the Begin and End calls so that the
  // correction is not taken for another edit.
  if (changes.correctedText) {
    state_.BeginSettingEdits();
    SetWindowTextW(Item(id), lumen::WideFromCodePage(*changes.correctedText).c_str());
    state_.EndSettingEdits();
  }
  Apply(changes);
}

// Gives one byte for each UTF-16 unit, so positions in the result match those in the field: 12
// followed by an accented letter becomes 12 and a question mark.
std::string CDialogMain::ChannelText(int id) const {
  // Characters beyond the code page end the number as any other non-digit does.
  const std::wstring text = WindowTextOf(Item(id));
  std::string narrow;
  narrow.reserve(text.size());
  for (wchar_t c : text) {
    narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return narrow;
}

// Makes one sampler pass: fetch a block of pixels, tell state_ the cursor's colour or that there
// is none, then draw the view, the frames and the swatch. state_ is told first because the view's
// text, the swatch and the fields are all read back from it.
void CDialogMain::DrawSampler(HDC dc) {
  const SamplerLayout layout = SamplerLayoutOf(kSamplerSource);
  const std::optional<SamplerBlock> block = samplerPasses_.ForPaint(screen_);
  // The fields follow at the end of the pass, with the swatch.
  state_.OnSamplerPass(block ? std::optional<ColorValue>(block->cursorColor) : std::nullopt);
  if (block) {
    // The square's pixels in a 20 x 20 bitmap, stretched 4 times (and by the DPI) as a plain
    // copy, each pixel a block.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSamplerSquare;
    // A negative height stores the top row first, so rows here count as they do in block->At.
    info.bmiHeader.biHeight = -kSamplerSquare;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const lumen::BitmapHandle square(
        CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const lumen::MemoryDc memory(square ? dc : nullptr);
    if (square && memory) {
      auto* pixels = static_cast<std::uint32_t*>(bits);
      for (int row = 0; row < kSamplerSquare; ++row) {
        for (int column = 0; column < kSamplerSquare; ++column) {
          const ColorValue color = block->At(column, row);
          // The bitmap wants red in bits 16 to 23 and blue lowest, the reverse of a ColorValue:
          // pure red 0x0000FF is stored as 0xFF0000.
          pixels[row * kSamplerSquare + column] =
              static_cast<std::uint32_t>(RedOf(color) << 16 | GreenOf(color) << 8 | BlueOf(color));
        }
      }
      const lumen::SelectedObject selected(memory.Get(), square.Get());
      const RECT view = Device(layout.view);
      const int previousMode = SetStretchBltMode(dc, COLORONCOLOR);
      StretchBlt(dc, view.left, view.top, view.right - view.left, view.bottom - view.top,
                 memory.Get(), 0, 0, kSamplerSquare, kSamplerSquare, SRCCOPY);
      SetStretchBltMode(dc, previousMode);
    }
    DrawOutline(dc, layout.marker, kSamplerPen, 0x000000);
  } else {
    // Without a block the view is filled with grey and a text takes the place of the picture; the
    // marker is left out.
    FillLayoutRect(dc, layout.view, kUnreadableFill);
    DrawViewText(dc, layout.view, state_.SamplerViewText());
  }
  DrawOutline(dc, layout.viewFrame, kSamplerPen, 0x000000);
  DrawOutline(dc, layout.swatchFrame, kSamplerPen, 0x000000);
  FillLayoutRect(dc, layout.swatch,
                 state_.ScreenReadable() ? state_.SampledColor() : kUnreadableFill);
  ShowSampledFields();
}

// Writes the sampled colour's texts and schedules an announcement when the colour differs from the
// one last noted. Both DrawSampler and Apply call it, so it has to be cheap when nothing changed.
void CDialogMain::ShowSampledFields() {
  const std::array<std::string, 3> texts = state_.SampledFieldTexts();
  const int ids[] = {Template::kSampledRedEdit.id, Template::kSampledGreenEdit.id,
                     Template::kSampledBlueEdit.id};
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::wstring text = lumen::WideFromCodePage(texts[k]);
    // Only a changed text is written, so that an unchanged field is not repainted at every pass.
    HWND field = Item(ids[k]);
    if (WindowTextOf(field) != text) {
      SetWindowTextW(field, text.c_str());
    }
  }
  const std::optional<ColorValue> sample =
      state_.ScreenReadable() ? std::optional<ColorValue>(state_.SampledColor()) : std::nullopt;
  // Two empty values compare equal, so a screen that stays unreadable is announced once, not at
  // each pass. Until samplerArea_ exists namedSample_ is left alone, and the difference is still
  // there to be found later.
  if (sample != namedSample_ && samplerArea_) {
    namedSample_ = sample;
    AnnounceLater();
  }
}

void CDialogMain::DrawViewText(HDC dc, const PixelRect& view, std::string_view text) const {
  // White on the grey, centred and broken into lines as the view's width needs, in the
  // dialog's font, which the dialog manager made from the template at the window's DPI.
  const std::wstring wide = lumen::WideFromCodePage(text);
  RECT area = Device(view);
  // A copy, because measuring overwrites the rectangle while the original is still needed for the
  // centring.
  RECT measured = area;
  const lumen::SelectedObject dialogFont(
      dc, reinterpret_cast<HFONT>(SendMessageW(Window(), WM_GETFONT, 0, 0)));
  const int previousMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF previousColor = SetTextColor(dc, RGB(255, 255, 255));
  constexpr UINT kFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
  // DT_CALCRECT draws nothing; it sets the rectangle to the height that the wrapped text needs.
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &measured, kFormat | DT_CALCRECT);
  // Vertical centring is done by hand because DT_VCENTER works for single lines only. In a view 80
  // high, a text 32 high moves the top down by (80 - 32) / 2 = 24.
  area.top += (area.bottom - area.top - (measured.bottom - measured.top)) / 2;
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &area, kFormat);
  SetTextColor(dc, previousColor);
  SetBkMode(dc, previousMode);
}

// Moves the mouse pointer by an arrow key for a finer choice of the pixel. True is returned only
// when the pointer was moved; in other cases the key goes on to the focused control.
bool CDialogMain::OnNudgeKey(const MSG& message) {
  std::optional<ArrowKey> arrow;
  switch (message.wParam) {
    case VK_LEFT:
      arrow = ArrowKey::Left;
      break;
    case VK_UP:
      arrow = ArrowKey::Up;
      break;
    case VK_RIGHT:
      arrow = ArrowKey::Right;
      break;
    case VK_DOWN:
      arrow = ArrowKey::Down;
      break;
    default:
      return false;
  }
  // GetKeyState sets the top bit for a key that is down, which makes the result negative. It tells
  // the state as of the message being handled, not of this moment.
  const auto held = [](int key) { return GetKeyState(key) < 0; };
  // The move is the last condition tested below, since it has an effect of its own and must not
  // happen when the key is unsuitable or the sampler is off.
  const std::optional<PixelPoint> step = NudgeStep(*arrow, held(VK_CONTROL), held(VK_SHIFT),
                                                   held(VK_MENU) || held(VK_LWIN) || held(VK_RWIN));
  // Only a live view has a pick point to move; otherwise the key stays the control's.
  if (!step || IsDlgButtonChecked(Window(), Template::kSamplerCheck.id) != BST_CHECKED ||
      !screen_.MovePointerBy(step->x, step->y)) {
    return false;
  }
  // Refreshes the view at once instead of waiting up to 50 ms for the next timer message.
  OnTimer();
  return true;
}

// One timed pass, also run by OnNudgeKey. Clearing the check box does not stop the timer; its
// messages just end here.
void CDialogMain::OnTimer() {
  if (IsDlgButtonChecked(Window(), Template::kSamplerCheck.id) != BST_CHECKED) {
    return;
  }
  // Taken before NeedsPaint, as samplerPasses_ is also used by Paint under this lock.
  const std::lock_guard<std::recursive_mutex> lock(drawLock_);
  // A still screen leaves the view as it is.
  if (!samplerPasses_.NeedsPaint(screen_)) {
    return;
  }
  // Draws straight into the window instead of invalidating it, so a pass does not repaint the list
  // and the colour panel.
  const lumen::WindowDc dc(Window());
  if (dc) {
    DrawSampler(dc.Get());
  }
}

}  // namespace velmora
