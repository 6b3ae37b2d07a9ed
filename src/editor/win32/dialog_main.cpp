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
#include "editor/win32/desktop_color_table_user.h"
#include "editor/win32/window_text.h"
#include "editor/window_place.h"
#include "editor/window_texts.h"
#include "files/text_code_page.h"
#include "markup/markup_document.h"

namespace velmora {

namespace {

using Template = MainDialogTemplate;

constexpr UINT kSamplerPeriodMs = 50;
constexpr UINT_PTR kSamplerTimer = 1;
// What the sampler shows where the screen cannot be read.
constexpr ColorValue kUnreadableFill = 0x808080;

COLORREF ToColorRef(ColorValue color) {
  // Bits 24-31, which a table read from a file may carry, play no part in what is shown.
  return static_cast<COLORREF>(color & 0xFFFFFF);
}

std::wstring Decimal(int value) {
  return std::to_wstring(value);
}

// The dialog manager would scale the controls again at a change of DPI; the dialog places them
// itself. The function is looked up, as older systems lack it.
void KeepDialogFromRescaling(HWND window) {
  using SetBehavior = BOOL(WINAPI*)(HWND, DIALOG_DPI_CHANGE_BEHAVIORS, DIALOG_DPI_CHANGE_BEHAVIORS);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) {
    return;
  }
  if (auto set = reinterpret_cast<SetBehavior>(
          reinterpret_cast<void*>(GetProcAddress(user32, "SetDialogDpiChangeBehavior")))) {
    set(window, DDC_DISABLE_ALL, DDC_DISABLE_ALL);
  }
}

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
  CreateDialogParamW(instance, MAKEINTRESOURCEW(Template::kId), nullptr, DialogProc,
                     reinterpret_cast<LPARAM>(this));
}

CDialogMain::~CDialogMain() {
  if (window_ != nullptr) {
    DestroyWindow(window_);
  }
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(listFont_), static_cast<HGDIOBJ>(dialogFont_),
                         static_cast<HGDIOBJ>(palette_)}) {
    if (object != nullptr) {
      DeleteObject(object);
    }
  }
  if (bigIcon_ != nullptr) {
    DestroyIcon(bigIcon_);
  }
  if (smallIcon_ != nullptr) {
    DestroyIcon(smallIcon_);
  }
}

void CDialogMain::RunModal() {
  MSG message;
  while (window_ != nullptr && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!PreTranslateMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

bool CDialogMain::PreTranslateMessage(MSG& message) {
  if (window_ == nullptr) {
    return false;
  }
  const bool keyInDialog =
      message.message == WM_KEYDOWN && (message.hwnd == window_ || IsChild(window_, message.hwnd));
  if (keyInDialog && message.wParam == VK_RETURN) {
    // Also a held key's repeats: each takes the colour again. Enter never presses a button.
    Apply(state_.OnEnter());
    return true;
  }
  if (keyInDialog && OnClipboardKey(message)) {
    return true;
  }
  return IsDialogMessageW(window_, &message) != 0;
}

INT_PTR CALLBACK CDialogMain::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<CDialogMain*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    self->window_ = window;
    self->OnInitDialog();
    return TRUE;
  }
  auto* self = reinterpret_cast<CDialogMain*>(GetWindowLongPtrW(window, DWLP_USER));
  if (self == nullptr) {
    return FALSE;
  }
  if (message == WM_NCDESTROY) {
    self->window_ = nullptr;
    return FALSE;
  }
  return self->HandleMessage(message, wParam, lParam);
}

INT_PTR CDialogMain::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window_, &paint);
      if (IsIconic(window_)) {
        // Minimised, the dialog shows the program's icon in the middle of its client area.
        SendMessageW(window_, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        RECT client{};
        GetClientRect(window_, &client);
        const int width = GetSystemMetricsForDpi(SM_CXICON, static_cast<UINT>(dpi_));
        const int height = GetSystemMetricsForDpi(SM_CYICON, static_cast<UINT>(dpi_));
        DrawIconEx(dc, (client.right - width + 1) / 2, (client.bottom - height + 1) / 2, bigIcon_,
                   width, height, 0, nullptr, DI_NORMAL);
      } else {
        Paint(dc);
      }
      EndPaint(window_, &paint);
      return TRUE;
    }
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wParam));
      return TRUE;
    case WM_TIMER:
      if (wParam == kStatusTimer) {
        HideStatus();
      } else {
        OnTimer();
      }
      return TRUE;
    case WM_CONTEXTMENU:
      OnContextMenu(lParam);
      return TRUE;
    case WM_LBUTTONDOWN: {
      const PixelPoint at = Layout(lParam);
      Apply(state_.OnListPress(at));
      if (InPickRegion(at.x, at.y)) {
        PickScreenColor();
      }
      return TRUE;
    }
    case WM_MOUSEMOVE: {
      const PixelPoint at = Layout(lParam);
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
      return reinterpret_cast<INT_PTR>(bigIcon_);
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wParam);
      const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(window_, nullptr, suggested->left, suggested->top,
                   suggested->right - suggested->left, suggested->bottom - suggested->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
      LayOut();
      CreateListFont();
      SetIcons();
      SetPalettePicture();
      InvalidateRect(window_, nullptr, TRUE);
      return TRUE;
    }
    case WM_DESTROY:
      if (timerId_ != 0) {
        KillTimer(window_, timerId_);
        timerId_ = 0;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

void CDialogMain::OnInitDialog() {
  if (auto* desktopUser = dynamic_cast<DesktopColorTableUser*>(&user_)) {
    desktopUser->SetOwner(window_);
  }
  dpi_ = static_cast<int>(GetDpiForWindow(window_));
  KeepDialogFromRescaling(window_);
  LayOut();
  PlaceOnOpening();
  CreateListFont();
  SetPalettePicture();
  const EditorUpdate loaded = state_.OnStart();
  SetIcons();
  CheckDlgButton(window_, Template::kSamplerCheck.id, BST_CHECKED);
  timerId_ = SetTimer(window_, kSamplerTimer, kSamplerPeriodMs, nullptr);
  SetWindowTextW(Item(Template::kNameEdit.id), lumen::WideFromCodePage(kInitialColorName).c_str());
  Apply(loaded);
}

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
  GetWindowRect(window_, &frame);
  const PixelPoint origin = CentredWindowOrigin(OpeningWorkArea(underPointer, *primary),
                                                frame.right - frame.left, frame.bottom - frame.top);
  SetWindowPos(window_, nullptr, origin.x, origin.y, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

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

void CDialogMain::Apply(const EditorUpdate& update) {
  if (update.scrollBar) {
    HWND bar = Item(Template::kListScrollBar.id);
    SetScrollRange(bar, SB_CTL, 0, state_.ScrollBar().maximum, TRUE);
    SetScrollPos(bar, SB_CTL, state_.ScrollPosition(), TRUE);
  }
  if (update.list) {
    InvalidateList();
  }
  if (update.channelTexts) {
    WriteChannelEdits();
  }
  if (update.panel) {
    Invalidate(kColorPanelArea, false);
  }
  if (update.sampler) {
    ShowSampledFields();
  }
  if (!update.status.empty()) {
    ShowStatus(update.status);
  }
  if (update.end) {
    End(IDOK);
  }
}

void CDialogMain::End(int result) {
  result_ = result;
  DestroyWindow(window_);
}

void CDialogMain::LayOut() {
  // The children come in the template's order.
  HWND child = GetWindow(window_, GW_CHILD);
  for (const TemplateControl& control : Template::kControls) {
    if (child == nullptr) {
      break;
    }
    PixelRect place = ClientRectOf(control.rect);
    if (control.kind == ControlKind::Picture) {
      place.right = place.left + kPaletteWidth;
      place.bottom = place.top + kPaletteHeight;
    }
    const RECT device = Device(place);
    SetWindowPos(child, nullptr, device.left, device.top, device.right - device.left,
                 device.bottom - device.top, SWP_NOZORDER | SWP_NOACTIVATE);
    child = GetWindow(child, GW_HWNDNEXT);
  }
  RECT frame{0, 0, Device(kClientWidth), Device(kClientHeight)};
  AdjustWindowRectExForDpi(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)),
                           static_cast<UINT>(dpi_));
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The template's 8-point shell font at this DPI.
  HFONT font = CreateFontW(-MulDiv(8, dpi_, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg");
  if (font != nullptr) {
    for (HWND each = GetWindow(window_, GW_CHILD); each != nullptr;
         each = GetWindow(each, GW_HWNDNEXT)) {
      SendMessageW(each, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    if (dialogFont_ != nullptr) {
      DeleteObject(dialogFont_);
    }
    dialogFont_ = font;
  }
}

void CDialogMain::SetIcons() {
  const auto load = [this](int metricX, int metricY) {
    return static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(Template::kIconId), IMAGE_ICON,
                                         GetSystemMetricsForDpi(metricX, static_cast<UINT>(dpi_)),
                                         GetSystemMetricsForDpi(metricY, static_cast<UINT>(dpi_)),
                                         LR_DEFAULTCOLOR));
  };
  HICON big = load(SM_CXICON, SM_CYICON);
  HICON small = load(SM_CXSMICON, SM_CYSMICON);
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  if (bigIcon_ != nullptr) {
    DestroyIcon(bigIcon_);
  }
  if (smallIcon_ != nullptr) {
    DestroyIcon(smallIcon_);
  }
  bigIcon_ = big;
  smallIcon_ = small;
}

void CDialogMain::SetPalettePicture() {
  // At 96 dots per inch the picture shows bitmap 129 as the template loaded it; elsewhere a copy
  // scaled as the rest of the layout, each of its pixels a block.
  if (dpi_ == 96 && palette_ == nullptr) {
    return;
  }
  HBITMAP source = static_cast<HBITMAP>(
      LoadImageW(instance_, MAKEINTRESOURCEW(Template::kPaletteBitmapId), IMAGE_BITMAP, 0, 0, 0));
  if (source == nullptr) {
    return;
  }
  const int width = Device(kPaletteWidth);
  const int height = Device(kPaletteHeight);
  HDC screen = GetDC(window_);
  HBITMAP scaled = CreateCompatibleBitmap(screen, width, height);
  HDC from = CreateCompatibleDC(screen);
  HDC to = CreateCompatibleDC(screen);
  HGDIOBJ oldFrom = SelectObject(from, source);
  HGDIOBJ oldTo = SelectObject(to, scaled);
  SetStretchBltMode(to, COLORONCOLOR);
  StretchBlt(to, 0, 0, width, height, from, 0, 0, kPaletteWidth, kPaletteHeight, SRCCOPY);
  SelectObject(from, oldFrom);
  SelectObject(to, oldTo);
  DeleteDC(from);
  DeleteDC(to);
  ReleaseDC(window_, screen);
  DeleteObject(source);
  HWND picture = Item(Template::kPalette.id);
  HGDIOBJ previous = reinterpret_cast<HGDIOBJ>(
      SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(scaled)));
  // The one that the template loaded belongs to the control; ours are freed here.
  if (previous != nullptr && previous == palette_) {
    DeleteObject(previous);
  }
  palette_ = scaled;
  const RECT place = Device(ClientRectOf(Template::kPalette.rect));
  SetWindowPos(picture, nullptr, place.left, place.top, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDialogMain::CreateListFont() {
  // A positive height asks for the character cell, ascent and descent together.
  HFONT font = CreateFontW(Device(kListFontHeight), 0, 0, 0, kListFontWeight, FALSE, FALSE, FALSE,
                           ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, L"Arial");
  if (font == nullptr) {
    return;
  }
  if (listFont_ != nullptr) {
    DeleteObject(listFont_);
  }
  listFont_ = font;
}

RECT CDialogMain::Device(const PixelRect& rect) const {
  const PixelRect scaled = ScaleToDpi(rect, dpi_);
  return {scaled.left, scaled.top, scaled.right, scaled.bottom};
}

int CDialogMain::Device(int pixels) const {
  return ScaleToDpi(pixels, dpi_);
}

PixelPoint CDialogMain::Layout(LPARAM clientPoint) const {
  return {UnscaleFromDpi(GET_X_LPARAM(clientPoint), dpi_),
          UnscaleFromDpi(GET_Y_LPARAM(clientPoint), dpi_)};
}

void CDialogMain::Invalidate(const PixelRect& area, bool erase) {
  const RECT device = Device(area);
  InvalidateRect(window_, &device, erase ? TRUE : FALSE);
}

void CDialogMain::Paint(HDC dc) {
  const std::lock_guard<std::recursive_mutex> lock(drawLock_);
  DrawColorList(dc);
  // Every repaint samples the screen, so the fields follow the cursor also without the timer.
  DrawSampler(dc);
  DrawColorPanel(dc);
}

void CDialogMain::FillLayoutRect(HDC dc, const PixelRect& rect, ColorValue color) const {
  const RECT device = Device(rect);
  const COLORREF previous = SetBkColor(dc, ToColorRef(color));
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &device, nullptr, 0, nullptr);
  SetBkColor(dc, previous);
}

void CDialogMain::DrawOutline(HDC dc, const PixelRect& rect, int penWidth, ColorValue color) const {
  for (const PixelRect& band : OutlineBands(rect, penWidth)) {
    FillLayoutRect(dc, band, color);
  }
}

void CDialogMain::DrawColorList(HDC dc) {
  const ListScheme& scheme = ListSchemes[static_cast<std::size_t>(state_.BackgroundScheme())];
  const ColorTableModel& tableModel = state_.TableModel();
  FillLayoutRect(dc, kListArea, 0x000000);
  FillLayoutRect(dc,
                 {kListArea.left + kListFramePen, kListArea.top + kListFramePen,
                  kListArea.right - kListFramePen, kListArea.bottom - kListFramePen},
                 scheme.background);

  const int previousMode = SetBkMode(dc, TRANSPARENT);
  const HGDIOBJ previousFont = SelectObject(dc, listFont_);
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

  const RECT clip = Device(kRowTextClip);
  const auto rowText = [&](int column, int y, const std::wstring& text) {
    ExtTextOutW(dc, Device(column), Device(y), ETO_CLIPPED, &clip, text.c_str(),
                static_cast<UINT>(text.size()), nullptr);
  };
  int index = state_.ScrollPosition();
  for (int row = 0; row < VisibleRows && index < count; ++row, ++index) {
    const int y = RowTop(row);
    const ColorEntry& entry = tableModel.currentColors[static_cast<std::size_t>(index)];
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
  SelectObject(dc, previousFont);
  SetBkMode(dc, previousMode);
}

void CDialogMain::OnVerticalScroll(int request) {
  HWND bar = Item(Template::kListScrollBar.id);
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_TRACKPOS;
  GetScrollInfo(bar, SB_CTL, &info);
  // The request carries 16 bits of the thumb's place; a longer range needs the 32-bit one.
  const int carried = HIWORD(static_cast<DWORD>(request));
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

void CDialogMain::DrawColorPanel(HDC dc) {
  FillLayoutRect(dc, CurrentColorBox(), state_.NewColor());
  const std::array<ColorValue, 10> related = RelatedColors(state_.NewColor());
  for (std::size_t k = 0; k < related.size(); ++k) {
    FillLayoutRect(dc, RelatedColorBox(static_cast<int>(k)), related[k]);
  }
}

void CDialogMain::PickScreenColor() {
  Apply(state_.OnPick(ReadCursorPixel(screen_)));
}

void CDialogMain::WriteChannelEdits() {
  const std::array<std::string, 3> texts = state_.NewColorTexts();
  const int ids[] = {Template::kRedEdit.id, Template::kGreenEdit.id, Template::kBlueEdit.id};
  state_.BeginSettingEdits();
  for (std::size_t k = 0; k < texts.size(); ++k) {
    SetWindowTextW(Item(ids[k]), lumen::WideFromCodePage(texts[k]).c_str());
  }
  state_.EndSettingEdits();
}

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
  if (changes.correctedText) {
    state_.BeginSettingEdits();
    SetWindowTextW(Item(id), lumen::WideFromCodePage(*changes.correctedText).c_str());
    state_.EndSettingEdits();
  }
  Apply(changes);
}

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

void CDialogMain::DrawSampler(HDC dc) {
  const SamplerLayout layout = SamplerLayoutOf(kSamplerSource);
  const std::optional<SamplerBlock> block = ComposeSamplerBlock(screen_);
  // The fields follow at the end of the pass, with the swatch.
  state_.OnSamplerPass(block ? std::optional<ColorValue>(block->cursorColor) : std::nullopt);
  if (block) {
    // The square's pixels in a 20 x 20 bitmap, stretched 4 times (and by the DPI) as a plain
    // copy, each pixel a block.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kSamplerSquare;
    info.bmiHeader.biHeight = -kSamplerSquare;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP square = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = square != nullptr ? CreateCompatibleDC(dc) : nullptr;
    if (memory != nullptr) {
      auto* pixels = static_cast<std::uint32_t*>(bits);
      for (int row = 0; row < kSamplerSquare; ++row) {
        for (int column = 0; column < kSamplerSquare; ++column) {
          const ColorValue color = block->At(column, row);
          pixels[row * kSamplerSquare + column] =
              static_cast<std::uint32_t>(RedOf(color) << 16 | GreenOf(color) << 8 | BlueOf(color));
        }
      }
      HGDIOBJ previous = SelectObject(memory, square);
      const RECT view = Device(layout.view);
      const int previousMode = SetStretchBltMode(dc, COLORONCOLOR);
      StretchBlt(dc, view.left, view.top, view.right - view.left, view.bottom - view.top, memory, 0,
                 0, kSamplerSquare, kSamplerSquare, SRCCOPY);
      SetStretchBltMode(dc, previousMode);
      SelectObject(memory, previous);
      DeleteDC(memory);
    }
    if (square != nullptr) {
      DeleteObject(square);
    }
    DrawOutline(dc, layout.marker, kSamplerPen, 0x000000);
  } else {
    FillLayoutRect(dc, layout.view, kUnreadableFill);
    DrawViewText(dc, layout.view, state_.SamplerViewText());
  }
  DrawOutline(dc, layout.viewFrame, kSamplerPen, 0x000000);
  DrawOutline(dc, layout.swatchFrame, kSamplerPen, 0x000000);
  FillLayoutRect(dc, layout.swatch,
                 state_.ScreenReadable() ? state_.SampledColor() : kUnreadableFill);
  ShowSampledFields();
}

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
}

void CDialogMain::DrawViewText(HDC dc, const PixelRect& view, std::string_view text) const {
  // White on the grey, centred and broken into lines as the view's width needs, in the
  // dialog's font.
  const std::wstring wide = lumen::WideFromCodePage(text);
  RECT area = Device(view);
  RECT measured = area;
  const HGDIOBJ previousFont = SelectObject(dc, dialogFont_);
  const int previousMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF previousColor = SetTextColor(dc, RGB(255, 255, 255));
  constexpr UINT kFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &measured, kFormat | DT_CALCRECT);
  area.top += (area.bottom - area.top - (measured.bottom - measured.top)) / 2;
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &area, kFormat);
  SetTextColor(dc, previousColor);
  SetBkMode(dc, previousMode);
  SelectObject(dc, previousFont);
}

void CDialogMain::OnTimer() {
  if (IsDlgButtonChecked(window_, Template::kSamplerCheck.id) != BST_CHECKED) {
    return;
  }
  const std::lock_guard<std::recursive_mutex> lock(drawLock_);
  HDC dc = GetDC(window_);
  if (dc != nullptr) {
    DrawSampler(dc);
    ReleaseDC(window_, dc);
  }
}

}  // namespace velmora
