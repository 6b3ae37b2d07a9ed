// The editor's readouts (the new colour's contrast and nearest CSS name), the name edit's menu
// that takes that name, and the windows that screen readers find over the painted list and
// colours. The texts are EditorState's; this file only shows them with Win32.
#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include <string>
#include <vector>

#include "editor/color_list_rules.h"
#include "editor/color_panel_rules.h"
#include "editor/dialog_template.h"
#include "editor/palette_image.h"
#include "editor/spoken_texts.h"
#include "editor/win32/dialog_main.h"
#include "editor/win32/window_text.h"
#include "editor/window_texts.h"

namespace velmora {

namespace {

using Template = MainDialogTemplate;

// The contrast tip's lines are about as wide as the row; wider, a line would break.
constexpr int kContrastTipWidth = 480;

// "<what>, #rrggbb, ≈ royalblue": a colour as a screen reader says it.
std::wstring SpokenColor(std::string_view what, ColorValue color) {
  return lumen::WideFromUtf8(SpokenColorText(what, color));
}

TTTOOLINFOW ContrastTool(HWND dialog, HWND readout) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = dialog;
  tool.uId = reinterpret_cast<UINT_PTR>(readout);
  return tool;
}

void AddToBottom(HWND window) {
  SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

}  // namespace

void CDialogMain::CreateAddedWindows() {
  // After the template's controls, in this order, so that the list comes last in the Tab order.
  const auto font = static_cast<WPARAM>(SendMessageW(Window(), WM_GETFONT, 0, 0));
  const auto readout = [this, font](DWORD style) {
    HWND text = CreateWindowExW(
        0, WC_STATICW, L"",
        WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE | SS_ENDELLIPSIS | style, 0,
        0, 0, 0, Window(), nullptr, instance_, nullptr);
    SendMessageW(text, WM_SETFONT, font, FALSE);
    AddToBottom(text);
    return text;
  };
  // SS_NOTIFY: the contrast row sees the pointer, so that its tip shows.
  contrastReadout_ = readout(SS_NOTIFY);
  nearestNameReadout_ = readout(0);
  contrastTip_ =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                      WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                      CW_USEDEFAULT, CW_USEDEFAULT, Window(), nullptr, instance_, nullptr);
  if (contrastTip_ != nullptr) {
    TTTOOLINFOW tool = ContrastTool(Window(), contrastReadout_);
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(contrastTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Long enough that a tip of several lines stays up to be read.
    SendMessageW(contrastTip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 20000);
  }

  currentColorArea_ = std::make_unique<NamedArea>(Window(), instance_, ROLE_SYSTEM_GRAPHIC);
  for (auto& area : relatedColorAreas_) {
    area = std::make_unique<NamedArea>(Window(), instance_, ROLE_SYSTEM_GRAPHIC);
  }
  paletteArea_ = std::make_unique<NamedArea>(Window(), instance_, ROLE_SYSTEM_GRAPHIC);
  samplerArea_ = std::make_unique<NamedArea>(Window(), instance_, ROLE_SYSTEM_GRAPHIC);

  ColorListWindow::Handlers handlers;
  handlers.press = [this](LPARAM dialogPoint) { Apply(state_.OnListPress(Layout(dialogPoint))); };
  handlers.key = [this](ListKey key) { Apply(state_.OnListKey(key)); };
  handlers.focusChanged = [this] { InvalidateList(); };
  handlers.select = [this](int index) { return SelectForScreenReader(index); };
  list_ = std::make_unique<ColorListWindow>(Window(), instance_, state_, std::move(handlers));

  SetWindowSubclass(Item(Template::kNameEdit.id), NameEditProc, 0,
                    reinterpret_cast<DWORD_PTR>(this));
}

void CDialogMain::LayOutAddedWindows() {
  const auto place = [this](HWND window, const PixelRect& rect) {
    const RECT device = Device(rect);
    SetWindowPos(window, nullptr, device.left, device.top, device.right - device.left,
                 device.bottom - device.top, SWP_NOZORDER | SWP_NOACTIVATE);
  };
  place(contrastReadout_, kContrastRow);
  place(nearestNameReadout_, kNearestNameArea);
  place(currentColorArea_->Window(), CurrentColorBox());
  for (std::size_t k = 0; k < relatedColorAreas_.size(); ++k) {
    place(relatedColorAreas_[k]->Window(), RelatedColorBox(static_cast<int>(k)));
  }
  const PixelRect palette = ClientRectOf(Template::kPalette.rect);
  place(paletteArea_->Window(),
        {palette.left, palette.top, palette.left + kPaletteWidth, palette.top + kPaletteHeight});
  place(samplerArea_->Window(), SamplerLayoutOf(kSamplerSource).view);
  place(list_->Window(), kListArea);
  if (contrastTip_ != nullptr) {
    SendMessageW(contrastTip_, TTM_SETMAXTIPWIDTH, 0, Device(kContrastTipWidth));
  }
}

void CDialogMain::ShowReadouts() {
  const auto show = [](HWND readout, const std::wstring& text) {
    if (WindowTextOf(readout) != text) {
      SetWindowTextW(readout, text.c_str());
    }
  };
  show(contrastReadout_, lumen::WideFromUtf8(state_.ContrastText()));
  // The end of a name too long for its place gives way to an ellipsis (SS_ENDELLIPSIS); the
  // window's text, which screen readers read, stays whole.
  show(nearestNameReadout_, lumen::WideFromUtf8(state_.NearestNameText()));
  std::wstring details;
  for (const std::string& line : state_.ContrastDetails()) {
    if (!details.empty()) {
      details += L"\r\n";
    }
    details += lumen::WideFromUtf8(line);
  }
  if (contrastTip_ != nullptr && details != contrastTipText_) {
    contrastTipText_ = std::move(details);
    TTTOOLINFOW tool = ContrastTool(Window(), contrastReadout_);
    tool.lpszText = contrastTipText_.data();
    SendMessageW(contrastTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  AnnounceLater();
}

void CDialogMain::AnnounceLater() {
  if (announceTimerRunning_) {
    announcePending_ = true;
    return;
  }
  Announce();
  announceTimerRunning_ = SetTimer(Window(), kAnnounceTimer, kAnnouncePeriodMs, nullptr) != 0;
}

void CDialogMain::OnAnnounceTimer() {
  if (announcePending_) {
    // The timer runs on, so that a steady stream of changes is heard once per period.
    announcePending_ = false;
    Announce();
    return;
  }
  KillTimer(Window(), kAnnounceTimer);
  announceTimerRunning_ = false;
}

void CDialogMain::Announce() {
  const auto nameChanged = [](HWND window) {
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, CHILDID_SELF);
  };
  const auto readout = [&](HWND window, std::wstring& heard) {
    std::wstring text = WindowTextOf(window);
    if (text != heard) {
      heard = std::move(text);
      nameChanged(window);
    }
  };
  readout(contrastReadout_, announcedContrast_);
  readout(nearestNameReadout_, announcedNearestName_);
  // The areas' names are for screen readers alone: they change only here.
  const auto area = [&](NamedArea& named, const std::wstring& name) {
    if (named.SetName(name)) {
      nameChanged(named.Window());
    }
  };
  const ColorValue color = state_.NewColor();
  area(*currentColorArea_, SpokenColor(kCurrentColorLabel, color));
  const std::array<ColorValue, 10> related = RelatedColors(color);
  for (std::size_t k = 0; k < related.size(); ++k) {
    area(*relatedColorAreas_[k], SpokenColor(RelatedColorLabel(k), related[k]));
  }
  area(*paletteArea_, SpokenColor(kPaletteLabel, color));
  area(*samplerArea_, lumen::WideFromUtf8(SpokenSamplerText(namedSample_)));
}

bool CDialogMain::SelectForScreenReader(int index) {
  // As a press on the entry's row, brought into view first as a key would bring it.
  if (index < 0 || index >= static_cast<int>(state_.TableModel().currentColors.size())) {
    return false;
  }
  const int shown =
      ScrollPositionShowing(index, state_.ScrollPosition(), state_.ScrollBar().maximum);
  if (shown != state_.ScrollPosition()) {
    Apply(state_.OnScrollBarMoved(shown));
  }
  const int row = index - state_.ScrollPosition();
  if (row < 0 || row >= VisibleRows) {
    return false;
  }
  const PixelRect place = RowHighlightRect(RowTop(row));
  Apply(state_.OnListPress({(place.left + place.right) / 2, (place.top + place.bottom) / 2}));
  return state_.TableModel().selectedIndex == index;
}

LRESULT CALLBACK CDialogMain::NameEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR id, DWORD_PTR dialog) {
  if (message == WM_CONTEXTMENU) {
    reinterpret_cast<CDialogMain*>(dialog)->OnNameEditMenu(lParam);
    return 0;
  }
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(edit, NameEditProc, id);
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

void CDialogMain::OnNameEditMenu(LPARAM screenPoint) {
  HWND edit = Item(Template::kNameEdit.id);
  POINT at{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  if (screenPoint == static_cast<LPARAM>(-1)) {
    // Asked for from the keyboard: under the field's left end.
    RECT field{};
    GetWindowRect(edit, &field);
    at = {field.left, field.bottom};
  }
  if (GetFocus() != edit) {
    SetFocus(edit);
  }
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  const auto length = static_cast<DWORD>(GetWindowTextLengthW(edit));
  const bool selection = start != end;

  // The edit's own commands, as its standard menu has them, then the nearest name.
  enum : UINT { kUndo = 1, kCut, kCopy, kPaste, kDelete, kSelectAll, kUseNearestName };
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr) {
    return;
  }
  const auto add = [menu](UINT command, const wchar_t* caption, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), command, caption);
  };
  add(kUndo, L"&Undo", SendMessageW(edit, EM_CANUNDO, 0, 0) != 0);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kCut, L"Cu&t", selection);
  add(kCopy, L"&Copy", selection);
  add(kPaste, L"&Paste", IsClipboardFormatAvailable(CF_UNICODETEXT) != 0);
  add(kDelete, L"&Delete", selection);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  add(kSelectAll, L"Select &All", length > 0 && (start > 0 || end < length));
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  const std::wstring nearest = lumen::WideFromUtf8(state_.NearestName());
  add(kUseNearestName, lumen::WideFromUtf8(UseNearestNameCaption(state_.NearestName())).c_str(),
      true);
  const auto chosen = static_cast<UINT>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, edit, nullptr));
  DestroyMenu(menu);
  switch (chosen) {
    case kUndo:
      SendMessageW(edit, EM_UNDO, 0, 0);
      break;
    case kCut:
      SendMessageW(edit, WM_CUT, 0, 0);
      break;
    case kCopy:
      SendMessageW(edit, WM_COPY, 0, 0);
      break;
    case kPaste:
      SendMessageW(edit, WM_PASTE, 0, 0);
      break;
    case kDelete:
      SendMessageW(edit, WM_CLEAR, 0, 0);
      break;
    case kSelectAll:
      SendMessageW(edit, EM_SETSEL, 0, -1);
      break;
    case kUseNearestName:
      // A replacement of the whole text, which Undo takes back.
      SendMessageW(edit, EM_SETSEL, 0, -1);
      SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(nearest.c_str()));
      break;
    default:
      break;
  }
}

}  // namespace velmora
