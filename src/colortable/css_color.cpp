#include "colortable/css_color.h"

#include "colortable/color_spaces.h"
#include "colortable/css_named_colors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <system_error>
#include <utility>

namespace velmora {
namespace {

bool IsCssSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` equals `lower`, a lower-case word, in any letter case.
bool EqualsIgnoringCase(std::string_view text, std::string_view lower) {
  return text.size() == lower.size() &&
         std::equal(text.begin(), text.end(), lower.begin(),
                    [](char a, char b) { return LowerAscii(a) == b; });
}

int HexDigitValue(char c) {
  if (IsDigit(c))
    return c - '0';
  const char lower = LowerAscii(c);
  if (lower >= 'a' && lower <= 'f')
    return lower - 'a' + 10;
  return -1;
}

ColorValue RgbValue(int red, int green, int blue) {
  return red | green << 8 | blue << 16;
}

// The nearest whole number to x, a half going up, for 0 <= x <= 3600 (every caller's range):
// exact, as taking the whole part away from a double is. A value a little below 0 gives 0. (No
// floor: the loops over every colour would spend much of their time calling it.)
long RoundHalfUp(double x) {
  const auto whole = static_cast<long>(x);
  return x - static_cast<double>(whole) >= 0.5 ? whole + 1 : whole;
}

int ChannelOf(double unit) {
  return static_cast<int>(std::clamp<long>(RoundHalfUp(unit * 255), 0, 255));
}

std::optional<CssColor> NamedCssColor(std::string_view text) {
  const CssNamedColor* entry = FindCssNamedColor(text);
  if (entry == nullptr)
    return std::nullopt;
  return CssColor{ColorOfNamedColor(*entry), false, false};
}

// The digits of #rgb, #rgba, #rrggbb or #rrggbbaa, without the '#'.
std::optional<CssColor> HexCssColor(std::string_view digits) {
  if (digits.size() != 3 && digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
    return std::nullopt;
  std::array<int, 4> channels{0, 0, 0, 255};
  const bool shortForm = digits.size() <= 4;
  const std::size_t count = shortForm ? digits.size() : digits.size() / 2;
  for (std::size_t i = 0; i < count; ++i) {
    if (shortForm) {
      const int digit = HexDigitValue(digits[i]);
      if (digit < 0)
        return std::nullopt;
      channels[i] = digit * 17;
    } else {
      const int high = HexDigitValue(digits[2 * i]);
      const int low = HexDigitValue(digits[2 * i + 1]);
      if (high < 0 || low < 0)
        return std::nullopt;
      channels[i] = high * 16 + low;
    }
  }
  return CssColor{RgbValue(channels[0], channels[1], channels[2]), channels[3] < 255, false};
}

// One argument of a colour function, or a separator between them.
struct Component {
  enum class Kind { Number, Percentage, Dimension, None, Comma, Slash };
  Kind kind = Kind::Number;
  double value = 0;
  std::string_view unit;  // of a dimension
};

// The length of the CSS number at the start of `text` and its value; 0 when there is none.
std::size_t ReadNumber(std::string_view text, double& value) {
  std::size_t i = 0;
  const bool plus = !text.empty() && text[0] == '+';
  if (!text.empty() && (text[0] == '+' || text[0] == '-'))
    ++i;
  const std::size_t digitsStart = i;
  while (i < text.size() && IsDigit(text[i]))
    ++i;
  bool digits = i > digitsStart;
  if (i + 1 < text.size() && text[i] == '.' && IsDigit(text[i + 1])) {
    i += 1;
    while (i < text.size() && IsDigit(text[i]))
      ++i;
    digits = true;
  }
  if (!digits)
    return 0;
  // An 'e' is an exponent only with digits after it; otherwise it begins a unit ("5em").
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-'))
      ++j;
    if (j < text.size() && IsDigit(text[j])) {
      i = j;
      while (i < text.size() && IsDigit(text[i]))
        ++i;
    }
  }
  // from_chars takes no '+'. A number beyond a double's range is no colour.
  const char* first = text.data() + (plus ? 1 : 0);
  const auto [end, error] = std::from_chars(first, text.data() + i, value);
  if (error != std::errc() || end != text.data() + i)
    return 0;
  return i;
}

bool IsSeparator(char c) {
  return IsCssSpace(c) || c == ',' || c == '/';
}

// A colour function's arguments and separators; the longest valid list has seven.
struct ComponentList {
  std::array<Component, 7> items;
  std::size_t size = 0;

  const Component* begin() const { return items.data(); }
  const Component* end() const { return items.data() + size; }
};

// The arguments between a colour function's parentheses, or nothing when one is not a number,
// percentage, dimension, `none`, comma or slash, or when there are too many.
std::optional<ComponentList> ReadComponents(std::string_view text) {
  ComponentList components;
  std::size_t at = 0;
  while (true) {
    while (at < text.size() && IsCssSpace(text[at]))
      ++at;
    if (at == text.size())
      return components;
    if (components.size == components.items.size())
      return std::nullopt;
    Component component;
    const std::string_view rest = text.substr(at);
    if (rest[0] == ',' || rest[0] == '/') {
      component.kind = rest[0] == ',' ? Component::Kind::Comma : Component::Kind::Slash;
      at += 1;
      components.items[components.size++] = component;
      continue;
    }
    std::size_t length = ReadNumber(rest, component.value);
    if (length > 0) {
      if (length < rest.size() && rest[length] == '%') {
        component.kind = Component::Kind::Percentage;
        length += 1;
      } else if (length < rest.size() && IsLetter(rest[length])) {
        const std::size_t unitStart = length;
        while (length < rest.size() && IsLetter(rest[length]))
          ++length;
        component.kind = Component::Kind::Dimension;
        component.unit = rest.substr(unitStart, length - unitStart);
      }
    } else {
      while (length < rest.size() && IsLetter(rest[length]))
        ++length;
      if (!EqualsIgnoringCase(rest.substr(0, length), "none"))
        return std::nullopt;
      component.kind = Component::Kind::None;
    }
    if (length < rest.size() && !IsSeparator(rest[length]))
      return std::nullopt;
    at += length;
    components.items[components.size++] = component;
  }
}

// The three values and the alpha of a colour function, in either syntax.
struct Arguments {
  std::array<Component, 3> values;
  std::optional<Component> alpha;
  bool commas = false;
};

std::optional<Arguments> SplitArguments(const ComponentList& components) {
  using Kind = Component::Kind;
  const auto isValue = [](const Component& c) {
    return c.kind != Kind::Comma && c.kind != Kind::Slash;
  };
  Arguments arguments;
  arguments.commas = std::any_of(components.begin(), components.end(),
                                 [](const Component& c) { return c.kind == Kind::Comma; });
  // With commas: v , v , v [, v]. Without: v v v [/ v].
  const Kind separator = arguments.commas ? Kind::Comma : Kind::Slash;
  const std::size_t stride = arguments.commas ? 2 : 1;
  const std::size_t threeValues = arguments.commas ? 5 : 3;
  if (components.size != threeValues && components.size != threeValues + 2)
    return std::nullopt;
  for (std::size_t i = 0; i < components.size; ++i) {
    const bool separatorPlace = arguments.commas ? i % 2 == 1 : i == 3;
    const Component& component = components.items[i];
    if (separatorPlace ? component.kind != separator : !isValue(component))
      return std::nullopt;
  }
  for (std::size_t i = 0; i < 3; ++i)
    arguments.values[i] = components.items[i * stride];
  if (components.size > threeValues)
    arguments.alpha = components.items[components.size - 1];
  // `none` belongs to the syntax without commas.
  if (arguments.commas) {
    const auto none = [](const Component& c) { return c.kind == Kind::None; };
    if (std::any_of(arguments.values.begin(), arguments.values.end(), none) ||
        (arguments.alpha && none(*arguments.alpha))) {
      return std::nullopt;
    }
  }
  return arguments;
}

// An alpha of 0..1 or a percentage; nothing when it is of another kind.
std::optional<double> AlphaOf(const Component& alpha) {
  switch (alpha.kind) {
    case Component::Kind::Number:
      return std::clamp(alpha.value, 0.0, 1.0);
    case Component::Kind::Percentage:
      return std::clamp(alpha.value, 0.0, 100.0) / 100;
    case Component::Kind::None:
      return 0.0;
    default:
      return std::nullopt;
  }
}

std::optional<CssColor> RgbFunction(const Arguments& arguments) {
  using Kind = Component::Kind;
  // With commas the three are all numbers or all percentages.
  if (arguments.commas &&
      !std::all_of(arguments.values.begin(), arguments.values.end(),
                   [&](const Component& c) { return c.kind == arguments.values[0].kind; })) {
    return std::nullopt;
  }
  std::array<int, 3> channels{};
  for (std::size_t i = 0; i < 3; ++i) {
    const Component& value = arguments.values[i];
    switch (value.kind) {
      case Kind::Number:
        channels[i] = static_cast<int>(RoundHalfUp(std::clamp(value.value, 0.0, 255.0)));
        break;
      case Kind::Percentage:
        channels[i] =
            static_cast<int>(RoundHalfUp(std::clamp(value.value, 0.0, 100.0) * 255 / 100));
        break;
      case Kind::None:
        channels[i] = 0;
        break;
      default:
        return std::nullopt;
    }
  }
  return CssColor{RgbValue(channels[0], channels[1], channels[2]), false, false};
}

// The hue in degrees; nothing for another kind or unit, or where a unit's conversion overflows.
std::optional<double> HueOf(const Component& hue) {
  double degrees = 0;
  switch (hue.kind) {
    case Component::Kind::Number:
      degrees = hue.value;
      break;
    case Component::Kind::None:
      degrees = 0;
      break;
    case Component::Kind::Dimension:
      if (EqualsIgnoringCase(hue.unit, "deg")) {
        degrees = hue.value;
      } else if (EqualsIgnoringCase(hue.unit, "grad")) {
        degrees = hue.value * 360 / 400;
      } else if (EqualsIgnoringCase(hue.unit, "rad")) {
        degrees = hue.value * 180 / std::numbers::pi;
      } else if (EqualsIgnoringCase(hue.unit, "turn")) {
        degrees = hue.value * 360;
      } else {
        return std::nullopt;
      }
      break;
    default:
      return std::nullopt;
  }
  if (!std::isfinite(degrees))
    return std::nullopt;
  return degrees;
}

std::optional<CssColor> HslFunction(const Arguments& arguments) {
  using Kind = Component::Kind;
  const std::optional<double> hue = HueOf(arguments.values[0]);
  if (!hue)
    return std::nullopt;
  std::array<double, 2> percents{};
  for (std::size_t i = 0; i < 2; ++i) {
    const Component& value = arguments.values[i + 1];
    // Plain numbers and `none` belong to the syntax without commas.
    if (value.kind == Kind::Percentage || (!arguments.commas && value.kind == Kind::Number)) {
      percents[i] = value.value;
    } else if (value.kind != Kind::None) {
      return std::nullopt;
    }
  }
  return CssColor{HslToColor(*hue, percents[0], percents[1]), false, false};
}

// The channels (0..1) of CSS Color 4's hslToRgb, the hue wrapped into 0..360 and saturation and
// lightness clamped to 0..100 percent.
std::array<double, 3> HslChannels(double hue, double saturation, double lightness) {
  if (hue < 0 || hue >= 360) {
    hue = std::fmod(hue, 360.0);
    if (hue < 0)
      hue += 360;
  }
  const double sat = std::clamp(saturation, 0.0, 100.0) / 100;
  const double light = std::clamp(lightness, 0.0, 100.0) / 100;
  const double a = sat * std::min(light, 1 - light);
  const auto channel = [&](double n) {
    // k = (n + hue / 30) mod 12. The sum lies in 0..20, so one exact subtraction takes the
    // remainder, without fmod's cost in a loop over every colour.
    double k = n + hue / 30;
    if (k >= 12)
      k -= 12;
    return light - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0}));
  };
  return {channel(0), channel(8), channel(4)};
}

// Whiteness and blackness as percentages or plain numbers meaning percent.
std::optional<CssColor> HwbFunction(const Arguments& arguments) {
  using Kind = Component::Kind;
  const std::optional<double> hue = HueOf(arguments.values[0]);
  if (!hue)
    return std::nullopt;
  std::array<double, 2> shares{};
  for (std::size_t i = 0; i < 2; ++i) {
    const Component& value = arguments.values[i + 1];
    if (value.kind == Kind::Percentage || value.kind == Kind::Number) {
      shares[i] = std::clamp(value.value, 0.0, 100.0) / 100;
    } else if (value.kind != Kind::None) {
      return std::nullopt;
    }
  }
  const double white = shares[0];
  const double black = shares[1];
  if (white + black >= 1) {
    const int grey = ChannelOf(white / (white + black));
    return CssColor{RgbValue(grey, grey, grey), false, false};
  }
  const std::array<double, 3> pure = HslChannels(*hue, 100, 50);
  const auto channel = [&](double c) { return ChannelOf(c * (1 - white - black) + white); };
  return CssColor{RgbValue(channel(pure[0]), channel(pure[1]), channel(pure[2])), false, false};
}

// Coordinates beyond this are taken as this, so that every conversion stays finite.
constexpr double kLargestCoordinate = 1e6;

// A number, or a percentage of `hundredPercent`; `none` is 0. Nothing for another kind.
std::optional<double> CoordinateOf(const Component& component, double hundredPercent) {
  double value = 0;
  switch (component.kind) {
    case Component::Kind::Number:
      value = component.value;
      break;
    case Component::Kind::Percentage:
      value = component.value / 100 * hundredPercent;
      break;
    case Component::Kind::None:
      break;
    default:
      return std::nullopt;
  }
  return std::clamp(value, -kLargestCoordinate, kLargestCoordinate);
}

// A colour of `space` in sRGB: its own channels for sRGB, converted through XYZ otherwise, then
// mapped into the gamut and rounded.
CssColor ColorOfCoordinates(CssColorSpace space, const ColorCoords& coords) {
  const ColorCoords srgb = space == CssColorSpace::Srgb
                               ? coords
                               : FromXyzD65(CssColorSpace::Srgb, ToXyzD65(space, coords));
  const SrgbInGamut inGamut = MapIntoSrgb(srgb);
  return CssColor{ColorOfSrgb(inGamut.srgb), false, inGamut.mapped};
}

// oklch() with L 0..1, as its reader takes it; FormatCssOklch checks its texts with it too.
CssColor OklchColor(double lightness, double chroma, double hue) {
  return ColorOfCoordinates(CssColorSpace::Oklch,
                            {std::clamp(lightness, 0.0, 1.0), std::max(chroma, 0.0), hue});
}

// lab(), lch(), oklab() and oklch(): `lightnessRange` is L at 100%, `range` a and b or C at 100%.
std::optional<CssColor> LabLikeFunction(const Arguments& arguments, CssColorSpace space,
                                        double lightnessRange, double range) {
  const bool polar = space == CssColorSpace::Lch || space == CssColorSpace::Oklch;
  const std::optional<double> lightness = CoordinateOf(arguments.values[0], lightnessRange);
  const std::optional<double> second = CoordinateOf(arguments.values[1], range);
  const std::optional<double> third =
      polar ? HueOf(arguments.values[2]) : CoordinateOf(arguments.values[2], range);
  if (!lightness || !second || !third)
    return std::nullopt;
  if (space == CssColorSpace::Oklch)
    return OklchColor(*lightness, *second, *third);
  return ColorOfCoordinates(space, {std::clamp(*lightness, 0.0, lightnessRange),
                                    polar ? std::max(*second, 0.0) : *second, *third});
}

struct NamedSpace {
  std::string_view name;
  CssColorSpace space;
};

constexpr std::array<NamedSpace, 9> kColorFunctionSpaces = {{
    {"srgb", CssColorSpace::Srgb},
    {"srgb-linear", CssColorSpace::SrgbLinear},
    {"display-p3", CssColorSpace::DisplayP3},
    {"a98-rgb", CssColorSpace::A98Rgb},
    {"prophoto-rgb", CssColorSpace::ProphotoRgb},
    {"rec2020", CssColorSpace::Rec2020},
    {"xyz", CssColorSpace::XyzD65},
    {"xyz-d50", CssColorSpace::XyzD50},
    {"xyz-d65", CssColorSpace::XyzD65},
}};

// The arguments of a colour function and their alpha; nothing when they are none of the
// syntaxes or the alpha is of another kind.
std::optional<std::pair<Arguments, double>> ArgumentsAndAlpha(std::string_view inside) {
  const std::optional<ComponentList> components = ReadComponents(inside);
  if (!components)
    return std::nullopt;
  const std::optional<Arguments> arguments = SplitArguments(*components);
  if (!arguments)
    return std::nullopt;
  std::optional<double> alpha = 1.0;
  if (arguments->alpha)
    alpha = AlphaOf(*arguments->alpha);
  if (!alpha)
    return std::nullopt;
  return std::pair{*arguments, *alpha};
}

// The text between color()'s parentheses: the space's name, white space, three channels.
std::optional<CssColor> ColorFunction(std::string_view inside) {
  inside = TrimCssSpace(inside);
  std::size_t nameEnd = 0;
  while (nameEnd < inside.size() && !IsSeparator(inside[nameEnd]))
    ++nameEnd;
  if (nameEnd == inside.size() || !IsCssSpace(inside[nameEnd]))
    return std::nullopt;
  const std::string_view name = inside.substr(0, nameEnd);
  const auto space =
      std::find_if(kColorFunctionSpaces.begin(), kColorFunctionSpaces.end(),
                   [&](const NamedSpace& entry) { return EqualsIgnoringCase(name, entry.name); });
  if (space == kColorFunctionSpaces.end())
    return std::nullopt;
  const auto argumentsAndAlpha = ArgumentsAndAlpha(inside.substr(nameEnd));
  if (!argumentsAndAlpha || argumentsAndAlpha->first.commas)
    return std::nullopt;
  ColorCoords coords{};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::optional<double> value = CoordinateOf(argumentsAndAlpha->first.values[i], 1);
    if (!value)
      return std::nullopt;
    coords[i] = *value;
  }
  CssColor color = ColorOfCoordinates(space->space, coords);
  color.alphaDropped = argumentsAndAlpha->second < 1;
  return color;
}

enum class ColorFunctionName { Rgb, Hsl, Hwb, Lab, Lch, Oklab, Oklch };

struct NamedFunction {
  std::string_view name;
  ColorFunctionName function;
};

constexpr std::array<NamedFunction, 9> kColorFunctions = {{
    {"rgb", ColorFunctionName::Rgb},
    {"rgba", ColorFunctionName::Rgb},
    {"hsl", ColorFunctionName::Hsl},
    {"hsla", ColorFunctionName::Hsl},
    {"hwb", ColorFunctionName::Hwb},
    {"lab", ColorFunctionName::Lab},
    {"lch", ColorFunctionName::Lch},
    {"oklab", ColorFunctionName::Oklab},
    {"oklch", ColorFunctionName::Oklch},
}};

std::optional<CssColor> FunctionCssColor(std::string_view name, std::string_view inside) {
  if (EqualsIgnoringCase(name, "color"))
    return ColorFunction(inside);
  const auto function = std::find_if(
      kColorFunctions.begin(), kColorFunctions.end(),
      [&](const NamedFunction& entry) { return EqualsIgnoringCase(name, entry.name); });
  if (function == kColorFunctions.end())
    return std::nullopt;
  const auto argumentsAndAlpha = ArgumentsAndAlpha(inside);
  if (!argumentsAndAlpha)
    return std::nullopt;
  const Arguments& arguments = argumentsAndAlpha->first;
  // Commas belong to the syntax that rgb() and hsl() kept from CSS's first levels.
  const bool legacy =
      function->function == ColorFunctionName::Rgb || function->function == ColorFunctionName::Hsl;
  if (arguments.commas && !legacy)
    return std::nullopt;
  std::optional<CssColor> color;
  switch (function->function) {
    case ColorFunctionName::Rgb:
      color = RgbFunction(arguments);
      break;
    case ColorFunctionName::Hsl:
      color = HslFunction(arguments);
      break;
    case ColorFunctionName::Hwb:
      color = HwbFunction(arguments);
      break;
    case ColorFunctionName::Lab:
      color = LabLikeFunction(arguments, CssColorSpace::Lab, 100, 125);
      break;
    case ColorFunctionName::Lch:
      color = LabLikeFunction(arguments, CssColorSpace::Lch, 100, 150);
      break;
    case ColorFunctionName::Oklab:
      color = LabLikeFunction(arguments, CssColorSpace::Oklab, 1, 0.4);
      break;
    case ColorFunctionName::Oklch:
      color = LabLikeFunction(arguments, CssColorSpace::Oklch, 1, 0.4);
      break;
  }
  if (color)
    color->alphaDropped = argumentsAndAlpha->second < 1;
  return color;
}

// Keywords that are colours of CSS but none that a table could hold.
constexpr std::array<std::string_view, 2> kKeywordsWithoutColor = {"transparent", "currentcolor"};

// CSS Color 4's system colours, then its deprecated ones, as it spells them.
constexpr std::array<std::string_view, 42> kSystemColors = {
    "AccentColor",
    "AccentColorText",
    "ActiveText",
    "ButtonBorder",
    "ButtonFace",
    "ButtonText",
    "Canvas",
    "CanvasText",
    "Field",
    "FieldText",
    "GrayText",
    "Highlight",
    "HighlightText",
    "LinkText",
    "Mark",
    "MarkText",
    "SelectedItem",
    "SelectedItemText",
    "VisitedText",
    "ActiveBorder",
    "ActiveCaption",
    "AppWorkspace",
    "Background",
    "ButtonHighlight",
    "ButtonShadow",
    "CaptionText",
    "InactiveBorder",
    "InactiveCaption",
    "InactiveCaptionText",
    "InfoBackground",
    "InfoText",
    "Menu",
    "MenuText",
    "Scrollbar",
    "ThreeDDarkShadow",
    "ThreeDFace",
    "ThreeDHighlight",
    "ThreeDLightShadow",
    "ThreeDShadow",
    "Window",
    "WindowFrame",
    "WindowText",
};

bool EqualsInAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return LowerAscii(x) == LowerAscii(y);
         });
}

// A refused keyword's reading; nothing for text that is no such keyword.
std::optional<CssColorReading> RefusedKeyword(std::string_view text) {
  for (const std::string_view keyword : kKeywordsWithoutColor) {
    if (EqualsInAnyCase(text, keyword))
      return CssColorReading{std::nullopt, CssColorRefusal::NoColorOfItsOwn, keyword};
  }
  for (const std::string_view keyword : kSystemColors) {
    if (EqualsInAnyCase(text, keyword))
      return CssColorReading{std::nullopt, CssColorRefusal::SystemColor, keyword};
  }
  return std::nullopt;
}

std::string_view HexPair(int value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  static const std::array<std::array<char, 2>, 256> pairs = [] {
    std::array<std::array<char, 2>, 256> table{};
    for (int i = 0; i < 256; ++i)
      table[static_cast<std::size_t>(i)] = {kDigits[i >> 4], kDigits[i & 15]};
    return table;
  }();
  return {pairs[static_cast<std::size_t>(value)].data(), 2};
}

void AppendWhole(std::string& text, long value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  text.append(digits, result.ptr);
}

// A value given in tenths, with its decimal when it has one.
void AppendTenths(std::string& text, long tenths) {
  AppendWhole(text, tenths / 10);
  if (tenths % 10 != 0) {
    text += '.';
    text += static_cast<char>('0' + tenths % 10);
  }
}

// CSS Color 4's rgbToHsl: hue in degrees 0..360, saturation and lightness in percent.
std::array<double, 3> ExactHsl(int red, int green, int blue) {
  const double r = red / 255.0;
  const double g = green / 255.0;
  const double b = blue / 255.0;
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  const double light = (min + max) / 2;
  const double d = max - min;
  double hue = 0;
  double sat = 0;
  if (d != 0) {
    sat = (light == 0 || light == 1) ? 0 : (max - light) / std::min(light, 1 - light);
    if (max == r) {
      hue = (g - b) / d + (g < b ? 6 : 0);
    } else if (max == g) {
      hue = (b - r) / d + 2;
    } else {
      hue = (r - g) / d + 4;
    }
    hue *= 60;
  }
  return {hue, sat * 100, light * 100};
}

}  // namespace

std::string_view TrimCssSpace(std::string_view text) {
  while (!text.empty() && IsCssSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsCssSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

CssColorReading ReadCssColor(std::string_view text) {
  const auto colorOrRefusal = [](std::optional<CssColor> color) {
    return CssColorReading{color, CssColorRefusal::NotAColor, {}};
  };
  text = TrimCssSpace(text);
  if (!text.empty() && text.back() == ';')
    text = TrimCssSpace(text.substr(0, text.size() - 1));
  if (text.empty())
    return colorOrRefusal(std::nullopt);
  if (text.front() == '#')
    return colorOrRefusal(HexCssColor(text.substr(1)));
  if (const std::size_t open = text.find('('); open != std::string_view::npos) {
    if (text.back() != ')')
      return colorOrRefusal(std::nullopt);
    return colorOrRefusal(
        FunctionCssColor(text.substr(0, open), text.substr(open + 1, text.size() - open - 2)));
  }
  if (text.size() == 6 &&
      std::all_of(text.begin(), text.end(), [](char c) { return HexDigitValue(c) >= 0; })) {
    return colorOrRefusal(HexCssColor(text));
  }
  if (std::optional<CssColor> named = NamedCssColor(text))
    return colorOrRefusal(named);
  if (std::optional<CssColorReading> refused = RefusedKeyword(text))
    return *refused;
  return colorOrRefusal(std::nullopt);
}

std::optional<CssColor> ParseCssColor(std::string_view text) {
  return ReadCssColor(text).color;
}

ColorValue HslToColor(double hue, double saturation, double lightness) {
  const std::array<double, 3> channels = HslChannels(hue, saturation, lightness);
  return RgbValue(ChannelOf(channels[0]), ChannelOf(channels[1]), ChannelOf(channels[2]));
}

std::string FormatCssHex(ColorValue color) {
  std::string text;
  text.reserve(7);
  text += '#';
  text += HexPair(color & 0xFF);
  text += HexPair(color >> 8 & 0xFF);
  text += HexPair(color >> 16 & 0xFF);
  return text;
}

std::string FormatCssRgb(ColorValue color) {
  std::string text = "rgb(";
  AppendWhole(text, color & 0xFF);
  text += ", ";
  AppendWhole(text, color >> 8 & 0xFF);
  text += ", ";
  AppendWhole(text, color >> 16 & 0xFF);
  text += ')';
  return text;
}

std::string FormatCssHsl(ColorValue color) {
  const ColorValue target = color & 0xFFFFFF;
  const std::array<double, 3> exact = ExactHsl(color & 0xFF, color >> 8 & 0xFF, color >> 16 & 0xFF);
  // Each value in tenths, rounded to a whole number and to one decimal.
  std::array<long, 3> whole{};
  std::array<long, 3> decimal{};
  for (std::size_t i = 0; i < 3; ++i) {
    whole[i] = RoundHalfUp(exact[i]) * 10;
    decimal[i] = RoundHalfUp(exact[i] * 10);
  }
  // A hue of 360 is written as 0.
  whole[0] %= 3600;
  decimal[0] %= 3600;
  // Bit 0: the hue has a decimal; bit 1 the saturation; bit 2 the lightness. Fewest first, and
  // the lightness before the saturation before the hue.
  constexpr std::array<unsigned, 8> kDecimalSets = {0b000, 0b100, 0b010, 0b001,
                                                    0b110, 0b101, 0b011, 0b111};
  // A number whose rounding to one decimal is whole takes no decimal: sets that differ only in
  // it were tried before.
  unsigned useless = 0;
  for (std::size_t i = 0; i < 3; ++i)
    useless |= (whole[i] == decimal[i] ? 1u : 0u) << i;
  std::array<long, 3> chosen = decimal;
  for (const unsigned set : kDecimalSets) {
    if ((set & useless) != 0)
      continue;
    std::array<long, 3> tenths{};
    for (std::size_t i = 0; i < 3; ++i)
      tenths[i] = (set >> i & 1) != 0 ? decimal[i] : whole[i];
    // tenths / 10.0 is the double nearest to the decimal text, which is what reading it gives.
    if (HslToColor(tenths[0] / 10.0, tenths[1] / 10.0, tenths[2] / 10.0) == target) {
      chosen = tenths;
      break;
    }
  }
  std::string text;
  text.reserve(32);
  text += "hsl(";
  AppendTenths(text, chosen[0]);
  text += ", ";
  AppendTenths(text, chosen[1]);
  text += "%, ";
  AppendTenths(text, chosen[2]);
  text += "%)";
  return text;
}

namespace {

// `value` rounded to `decimals` decimals as a reader takes it: its text, and the number that text
// reads as. A text whose last decimal is 0 is marked, as fewer decimals write the same number.
struct RoundedNumber {
  std::array<char, 32> digits{};
  std::size_t length = 0;
  double value = 0;
  bool trailingZero = false;

  std::string_view Text() const { return {digits.data(), length}; }
};

RoundedNumber RoundNumber(double value, int decimals) {
  RoundedNumber rounded;
  const auto written = std::to_chars(rounded.digits.data(), rounded.digits.data() + 32, value,
                                     std::chars_format::fixed, decimals);
  rounded.length = static_cast<std::size_t>(written.ptr - rounded.digits.data());
  // A value just below 0 must not be written as "-0".
  if (rounded.Text().find_first_not_of("-0.") == std::string_view::npos) {
    rounded.digits[0] = '0';
    rounded.length = 1;
  }
  std::from_chars(rounded.digits.data(), rounded.digits.data() + rounded.length, rounded.value);
  rounded.trailingZero = decimals > 0 && rounded.digits[rounded.length - 1] == '0';
  return rounded;
}

}  // namespace

std::string FormatCssOklch(ColorValue color) {
  color &= 0xFFFFFF;
  const ColorCoords oklch =
      FromXyzD65(CssColorSpace::Oklch, ToXyzD65(CssColorSpace::Srgb, SrgbOfColor(color)));
  const double lightness = std::clamp(oklch[0] * 100, 0.0, 100.0);
  // Enough for every colour: the search below never needs the last of these.
  constexpr int kMostLightnessDecimals = 4;
  constexpr int kMostChromaDecimals = 6;
  constexpr int kMostHueDecimals = 4;
  const auto text = [](const RoundedNumber& l, const RoundedNumber& c, std::string_view hue) {
    std::string written = "oklch(";
    written += l.Text();
    written += "% ";
    written += c.Text();
    written += ' ';
    written += hue;
    written += ')';
    return written;
  };
  for (int total = 0; total <= kMostLightnessDecimals + kMostChromaDecimals + kMostHueDecimals;
       ++total) {
    for (int l = 0; l <= std::min(total, kMostLightnessDecimals); ++l) {
      const RoundedNumber lRounded = RoundNumber(lightness, l);
      if (lRounded.trailingZero)
        continue;
      for (int c = 0; c <= std::min(total - l, kMostChromaDecimals); ++c) {
        const int h = total - l - c;
        if (h > kMostHueDecimals)
          continue;
        const RoundedNumber cRounded = RoundNumber(oklch[1], c);
        // A chroma of 0 leaves the hue without effect: it is written as 0.
        const bool grey = cRounded.value == 0;
        if (cRounded.trailingZero || (grey && h > 0))
          continue;
        RoundedNumber hRounded = RoundNumber(grey ? 0.0 : oklch[2], h);
        if (hRounded.trailingZero)
          continue;
        // A hue rounded up to 360 is written as 0, the same angle.
        if (hRounded.value >= 360)
          hRounded = RoundNumber(0.0, 0);
        const CssColor back = OklchColor(lRounded.value / 100, cRounded.value, hRounded.value);
        if (back.color == color && !back.mapped)
          return text(lRounded, cRounded, hRounded.Text());
      }
    }
  }
  return text(RoundNumber(lightness, kMostLightnessDecimals),
              RoundNumber(oklch[1], kMostChromaDecimals),
              RoundNumber(oklch[2], kMostHueDecimals).Text());
}

}  // namespace velmora
