/*
 * Turns a text colour and a background into WCAG contrast levels, an APCA lightness contrast and
 * the finished text that shows them. Each measure has its own luminance function, and the two must
 * not be swapped. ContrastLineText joins the measures and the formatters into one line;
 * ContrastLines repeats it per background, while ContrastRowText packs white and black into a
 * single row. Red is the lowest byte of a colour, and bits above 23 have no effect on the results.
 */
#include "colortable/color_contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "colortable/css_color.h"

namespace velmora {
namespace {

constexpr ColorValue kWhite = 0xFFFFFF;
constexpr ColorValue kBlack = 0;

// `channel` is 0..255, so the straight piece near black covers channels 0 to 10 (10 / 255 =
// 0.0392) and the power curve starts at 11 (0.0431).
double WcagLinear(int channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// APCA's screen luminance Y: a plain 2.4 exponent and its own coefficients.
double ApcaLuminance(ColorValue color) {
  constexpr double kMainTrc = 2.4;
  // Unlike WcagLinear this has no straight piece near black; ApcaContrast lifts dark luminances
  // itself afterwards.
  const auto linear = [](int channel) { return std::pow(channel / 255.0, kMainTrc); };
  return 0.2126729 * linear(color & 0xFF) + 0.7151522 * linear(color >> 8 & 0xFF) +
         0.0721750 * linear(color >> 16 & 0xFF);
}

const char* LevelText(WcagLevel level) {
  switch (level) {
    case WcagLevel::AAA:
      return "AAA";
    case WcagLevel::AA:
      return "AA";
    case WcagLevel::Fail:
      break;
  }
  return "fail";
}

std::string BackgroundName(ColorValue background) {
  // The high bits go first, or white with a bit set above bit 23 would miss the comparison with
  // kWhite.
  background &= 0xFFFFFF;
  if (background == kWhite)
    return "white";
  if (background == kBlack)
    return "black";
  return FormatCssHex(background);
}

}  // namespace

double RelativeLuminance(ColorValue color) {
  return 0.2126 * WcagLinear(color & 0xFF) + 0.7152 * WcagLinear(color >> 8 & 0xFF) +
         0.0722 * WcagLinear(color >> 16 & 0xFF);
}

double ContrastRatio(ColorValue a, ColorValue b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

WcagVerdict JudgeContrast(double ratio) {
  const auto level = [ratio](double aa, double aaa) {
    // The stricter limit is tested first, since a ratio that meets it meets the other too. A ratio
    // of 5 gives AA for normal text (below 7) and AAA for large text (from 4.5).
    return ratio >= aaa ? WcagLevel::AAA : ratio >= aa ? WcagLevel::AA : WcagLevel::Fail;
  };
  return {level(4.5, 7), level(3, 4.5)};
}

std::string FormatContrastRatio(double ratio) {
  // The tiny addition keeps a ratio that is whole in exact arithmetic, such as black on white,
  // from showing as 20.99 after the rounding errors of its computation.
  const auto hundredths = static_cast<long>(std::floor(ratio * 100 + 1e-7));
  std::string text = std::to_string(hundredths / 100);
  // 454 splits into 4 and 54 and gives "4.54". 405 gives "4.05", as the tens digit is written even
  // when it is 0, and 450 drops its last 0 to give "4.5".
  const long fraction = hundredths % 100;
  if (fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0)
      text += static_cast<char>('0' + fraction % 10);
  }
  return text + ":1";
}

double ApcaContrast(ColorValue text, ColorValue background) {
  constexpr double kNormBg = 0.56;
  constexpr double kNormTxt = 0.57;
  constexpr double kRevTxt = 0.62;
  constexpr double kRevBg = 0.65;
  constexpr double kBlkThrs = 0.022;
  constexpr double kBlkClmp = 1.414;
  constexpr double kScaleBoW = 1.14;
  constexpr double kScaleWoB = 1.14;
  constexpr double kLoBoWoffset = 0.027;
  constexpr double kLoWoBoffset = 0.027;
  constexpr double kDeltaYmin = 0.0005;
  constexpr double kLoClip = 0.1;
  // Near black, luminance is lifted softly: displays and eyes flare there.
  const auto softClamp = [](double y) {
    return y > kBlkThrs ? y : y + std::pow(kBlkThrs - y, kBlkClmp);
  };
  const double textY = softClamp(ApcaLuminance(text));
  const double backgroundY = softClamp(ApcaLuminance(background));
  if (std::abs(backgroundY - textY) < kDeltaYmin)
    return 0;
  double contrast = 0;
  // The background comes first in the subtraction, which sets the sign, and each polarity has its
  // own exponents. For black text on white, black is lifted to about 0.0045, the scaled difference
  // is about 1.087, and less the offset this is 1.060, so Lc 106.0.
  if (backgroundY > textY) {
    const double sapc = (std::pow(backgroundY, kNormBg) - std::pow(textY, kNormTxt)) * kScaleBoW;
    // The offset pulls the value towards 0 only after the clip, so the result jumps from 0 to
    // about 7.3 (0.1 - 0.027, times 100) with nothing between.
    contrast = sapc < kLoClip ? 0 : sapc - kLoBoWoffset;
  } else {
    const double sapc = (std::pow(backgroundY, kRevBg) - std::pow(textY, kRevTxt)) * kScaleWoB;
    contrast = sapc > -kLoClip ? 0 : sapc + kLoWoBoffset;
  }
  return contrast * 100;
}

std::vector<ColorValue> ContrastBackgrounds(std::optional<ColorValue> selectedEntryColor) {
  if (selectedEntryColor)
    return {*selectedEntryColor & 0xFFFFFF};
  return {kWhite, kBlack};
}

namespace {

// APCA's Lc with one decimal: tenths rounded half away from zero, written without the C
// library's locale-dependent decimal point; "-0.0" never shows.
std::string ApcaText(ColorValue text, ColorValue background) {
  const long tenths = std::lround(ApcaContrast(text, background) * 10);
  // The sign is written on its own because the division would lose it between -1 and 0, where -5 /
  // 10 is 0. -702 becomes "-", 70 and 2.
  std::string written = tenths < 0 ? "-" : "";
  written += std::to_string(std::labs(tenths) / 10);
  written += '.';
  written += std::to_string(std::labs(tenths) % 10);
  return written;
}

}  // namespace

std::string ContrastLineText(ColorValue text, ColorValue background) {
  const double ratio = ContrastRatio(text, background);
  const WcagVerdict verdict = JudgeContrast(ratio);
  // The space after each \xB7 is needed: a hex escape runs on through any hex digits that follow
  // it.
  return "On " + BackgroundName(background) + ": " + FormatContrastRatio(ratio) + " " +
         LevelText(verdict.normalText) + " \xC2\xB7 large " + LevelText(verdict.largeText) +
         " \xC2\xB7 Lc " + ApcaText(text, background);
}

std::vector<std::string> ContrastLines(ColorValue newColor,
                                       std::optional<ColorValue> selectedEntryColor) {
  std::vector<std::string> lines;
  for (const ColorValue background : ContrastBackgrounds(selectedEntryColor))
    lines.push_back(ContrastLineText(newColor, background));
  return lines;
}

std::string ContrastRowText(ColorValue newColor, std::optional<ColorValue> selectedEntryColor) {
  if (selectedEntryColor)
    return ContrastLineText(newColor, *selectedEntryColor);
  std::string row;
  std::string lc = " \xC2\xB7 Lc ";
  for (const ColorValue background : ContrastBackgrounds(std::nullopt)) {
    const double ratio = ContrastRatio(newColor, background);
    std::string name = BackgroundName(background);
    // This works only for a name that starts with a lower-case letter, which holds here because
    // the backgrounds without a selection are white and black, never a #rrggbb name.
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    row += (row.empty() ? "" : " \xC2\xB7 ") + name + " " + FormatContrastRatio(ratio) + " " +
           LevelText(JudgeContrast(ratio).normalText);
    // `lc` ends in "Lc " only before the first value; after that it ends in a digit, and a slash
    // is due.
    lc += (lc.ends_with("Lc ") ? "" : " / ") + ApcaText(newColor, background);
  }
  return row + lc;
}

}  // namespace velmora
