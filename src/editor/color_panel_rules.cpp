/*
 * Pure functions with no state of their own, so they can be called in any order. RelatedColors and
 * RelatedColorBox share one index k. For a typed channel, DecimalFromText gives the number,
 * CorrectedChannelText says whether the text must be replaced, and ColorFromChannelTexts parses
 * the texts again to build the colour.
 */
#include "editor/color_panel_rules.h"

#include <algorithm>
#include <climits>

#include "editor/color_value.h"
#include "editor/dialog_template.h"

namespace velmora {

namespace {

constexpr int kCurrentBoxSize = 70;
constexpr int kRelatedBoxSize = 30;
constexpr int kRelatedBoxPitch = 35;

bool IsBlank(char c) {
  // Works for any char, also the negative values that UTF-8 bytes can have, for which std::isspace
  // is undefined.
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

ColorValue Lighter(ColorValue color, int amount) {
  return MakeColorValue(std::min(RedOf(color) + amount, 255),
                        std::min(GreenOf(color) + amount, 255),
                        std::min(BlueOf(color) + amount, 255));
}

ColorValue Darker(ColorValue color, int amount) {
  return MakeColorValue(std::max(RedOf(color) - amount, 0), std::max(GreenOf(color) - amount, 0),
                        std::max(BlueOf(color) - amount, 0));
}

}  // namespace

std::array<ColorValue, 10> RelatedColors(ColorValue color) {
  const int r = RedOf(color);
  const int g = GreenOf(color);
  const int b = BlueOf(color);
  return {MakeColorValue(255 - r, 255 - g, 255 - b),
          MakeColorValue(g, r, b),
          MakeColorValue(b, g, r),
          MakeColorValue(g, b, r),
          Lighter(color, 100),
          Lighter(color, 50),
          Lighter(color, 25),
          Darker(color, 25),
          Darker(color, 50),
          Darker(color, 100)};
}

PixelRect CurrentColorBox() {
  const int left = kColorPanelArea.left + 11;
  const int top = kColorPanelArea.top + 4;
  // The last two values are the far edges, start plus size, not a width and height.
  return {left, top, left + kCurrentBoxSize, top + kCurrentBoxSize};
}

PixelRect RelatedColorBox(int k) {
  // Box 4 starts again at column 0 of the lower row; box 9 is column 5, so it lies 107 + 35 * 5 =
  // 282 right of the panel's left edge.
  const int column = k < 4 ? k : k - 4;
  const int left = kColorPanelArea.left + 107 + kRelatedBoxPitch * column;
  const int top = kColorPanelArea.top + (k < 4 ? 5 : 42);
  return {left, top, left + kRelatedBoxSize, top + kRelatedBoxSize};
}

bool InPickRegion(int x, int y) {
  return 250 < x && x < 600 && 20 < y && y < 250;
}

int DecimalFromText(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && IsBlank(text[at])) {
    ++at;
  }
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  long long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    // Saturate rather than overflow; a long run of digits stays far beyond any channel.
    value = std::min<long long>(value * 10 + (text[at] - '0'), 1LL + INT_MAX);
  }
  if (negative) {
    value = -value;
  }
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The views point at string literals, so they outlive the call. Both corrections are themselves in
// range, so correcting a corrected text gives nothing.
std::optional<std::string_view> CorrectedChannelText(int value) {
  if (value < 0) {
    return "0";
  }
  if (value > 255) {
    return "255";
  }
  return std::nullopt;
}

ColorValue ColorFromChannelTexts(std::string_view red, std::string_view green,
                                 std::string_view blue) {
  // The mask keeps MakeColorValue's 0..255 precondition for any number: 256 becomes 0 and -1
  // becomes 255.
  return MakeColorValue(DecimalFromText(red) & 0xFF, DecimalFromText(green) & 0xFF,
                        DecimalFromText(blue) & 0xFF);
}

}  // namespace velmora
