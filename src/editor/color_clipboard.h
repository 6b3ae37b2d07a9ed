// Copy and paste of colours as CSS text: what goes on the clipboard, which control the copy and
// paste keys serve, and the short status the window shows afterwards. Every front-end of the
// editor follows these rules; it only reaches the clipboard and shows the texts.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "colortable/color_table.h"
#include "editor/pixel_rect.h"

namespace velmora {

enum class CopyFormat { Hex, Rgb, Hsl, Oklch };

// The context menu's entries, in their order.
inline constexpr std::array<CopyFormat, 4> kCopyFormats = {CopyFormat::Hex, CopyFormat::Rgb,
                                                           CopyFormat::Hsl, CopyFormat::Oklch};
// The colour whose context menu a right-click at client point `at` opens: the entry of the list
// row there (the list scrolled to `scrollPosition`), or `newColor` on the current-colour box;
// nothing elsewhere, also on a row below the last entry, where no menu opens.
std::optional<ColorValue> ContextMenuColor(PixelPoint at, int scrollPosition,
                                           const ColorTable& table, ColorValue newColor);

// What the copy key puts on the clipboard.
inline constexpr CopyFormat kCopyKeyFormat = CopyFormat::Hex;

// FormatCssHex, FormatCssRgb, FormatCssHsl or FormatCssOklch of the colour.
std::string CopyText(CopyFormat format, ColorValue color);
// The context menu's caption for the colour: "Copy " and the text, as "Copy #ff8000".
std::string CopyMenuCaption(CopyFormat format, ColorValue color);
// The status after a copy of `copied`: "Copied " and the text.
std::string CopyStatusText(std::string_view copied);

// The control that holds the keyboard focus when a copy or paste key is pressed.
struct FocusedControl {
  bool isTextField = false;   // editable or read-only
  bool hasSelection = false;  // a text field with selected text
};

// The copy key (Ctrl+C) copies the new colour, unless the focus is in a text field with
// selected text: that field copies its selection.
bool CopyKeyCopiesNewColor(const FocusedControl& focus);
// The paste key (Ctrl+V) reads the clipboard as the new colour, unless the focus is in a text
// field: the key is that field's, also where it is read-only and takes nothing.
bool PasteKeySetsNewColor(const FocusedControl& focus);

struct PasteResult {
  // The new colour (bits 24-31 zero); nothing when the text is no colour and nothing changes.
  std::optional<ColorValue> color;
  // UTF-8: "Pasted #rrggbb", followed by " (mapped into sRGB)" when the colour lay outside sRGB,
  // " (alpha ignored)" when the text had an opacity below 1, or " (mapped into sRGB, alpha
  // ignored)" for both; "The clipboard holds no text." when it holds nothing but white space;
  // "transparent has no color of its own." (or "currentcolor ...") for those keywords;
  // "Canvas is a system color, which has no fixed value." for a system colour, named as CSS
  // spells it; otherwise "Not a color: " and the text in double quotes, cut after 32 characters
  // (then "...") and with control characters as spaces.
  std::string status;
};

// The clipboard's text (UTF-8) read as the new colour by ReadCssColor.
PasteResult PasteColorText(std::string_view clipboardText);

// How long a status stays up. The window shows it briefly beside the controls, never in a box
// that has to be closed.
inline constexpr int kStatusShownMilliseconds = 4000;

}  // namespace velmora
