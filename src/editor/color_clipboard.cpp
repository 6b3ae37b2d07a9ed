/*
 * Turns colours into clipboard text and clipboard text into colours, with the caption and status
 * texts around both; reaching the clipboard is left to the caller. ContextMenuColor picks the
 * colour under a pointer position, and CopyText formats it; CopyMenuCaption wraps that same text,
 * so caption and copied text agree. PasteColorText goes the other way and gives either a colour or
 * the reason for refusing the text. No state is kept between calls.
 */
#include "editor/color_clipboard.h"

#include "colortable/css_color.h"
#include "editor/color_list_rules.h"
#include "editor/color_panel_rules.h"

namespace velmora {
namespace {

constexpr std::size_t kQuotedCharacters = 32;

bool IsUtf8Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The text as the status quotes it: trimmed, its first characters only, on one line.
std::string QuotedExcerpt(std::string_view text) {
  std::string excerpt;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A character begins at every byte that does not continue a UTF-8 sequence.
    if (!IsUtf8Continuation(c) && ++characters > kQuotedCharacters) {
      // Only the start of a 33rd character gets here, so a text of exactly 32 is quoted whole, and
      // the cut never splits a UTF-8 sequence.
      excerpt += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(c);
    // Bytes from 0x80 up pass unchanged, which keeps multi-byte characters intact.
    excerpt += byte < 0x20 || byte == 0x7F ? ' ' : c;
  }
  return "\"" + excerpt + "\"";
}

}  // namespace

std::optional<ColorValue> ContextMenuColor(PixelPoint at, int scrollPosition,
                                           const ColorTable& table, ColorValue newColor) {
  const ListHit hit = ListHitAt(at.x, at.y, scrollPosition);
  if (hit.kind == ListHit::Kind::SelectEntry) {
    // Rows below a short table still count as hits: with 5 entries and no scrolling, the eighth
    // row gives 7. Only the upper end is tested, so scrollPosition must not be negative.
    if (hit.value < static_cast<int>(table.size()))
      return table[static_cast<std::size_t>(hit.value)].color;
    return std::nullopt;
  }
  if (CurrentColorBox().Contains(at))
    return newColor;
  return std::nullopt;
}

std::string CopyText(CopyFormat format, ColorValue color) {
  switch (format) {
    case CopyFormat::Hex:
      return FormatCssHex(color);
    case CopyFormat::Rgb:
      return FormatCssRgb(color);
    case CopyFormat::Hsl:
      return FormatCssHsl(color);
    case CopyFormat::Oklch:
      return FormatCssOklch(color);
  }
  // Reached only by a value that is none of the enumerators.
  return FormatCssHex(color);
}

std::string CopyMenuCaption(CopyFormat format, ColorValue color) {
  return "Copy " + CopyText(format, color);
}

std::string CopyStatusText(std::string_view copied) {
  return "Copied " + std::string(copied);
}

bool CopyKeyCopiesNewColor(const FocusedControl& focus) {
  return !(focus.isTextField && focus.hasSelection);
}

bool PasteKeySetsNewColor(const FocusedControl& focus) {
  return !focus.isTextField;
}

PasteResult PasteColorText(std::string_view clipboardText) {
  const CssColorReading reading = ReadCssColor(clipboardText);
  if (const std::optional<CssColor>& color = reading.color) {
    std::string status = "Pasted " + FormatCssHex(color->color);
    if (color->mapped && color->alphaDropped) {
      status += " (mapped into sRGB, alpha ignored)";
    } else if (color->mapped) {
      status += " (mapped into sRGB)";
    } else if (color->alphaDropped) {
      status += " (alpha ignored)";
    }
    return {color->color, status};
  }
  switch (reading.refusal) {
    case CssColorRefusal::NoColorOfItsOwn:
      return {std::nullopt, std::string(reading.keyword) + " has no color of its own."};
    case CssColorRefusal::SystemColor:
      return {std::nullopt,
              std::string(reading.keyword) + " is a system color, which has no fixed value."};
    case CssColorRefusal::NotAColor:
      break;
  }
  // Trimming first makes a clipboard of blanks count as empty and spends none of the 32 quoted
  // characters on leading blanks.
  const std::string_view text = TrimCssSpace(clipboardText);
  if (text.empty())
    return {std::nullopt, "The clipboard holds no text."};
  return {std::nullopt, "Not a color: " + QuotedExcerpt(text)};
}

}  // namespace velmora
