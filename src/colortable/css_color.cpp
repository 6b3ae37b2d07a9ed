#include "colortable/css_color.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <system_error>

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

struct NamedColor {
  std::string_view name;
  std::uint32_t rgb;  // 0xrrggbb
};

// CSS Color 4's named colours, sorted by name for a binary search.
constexpr std::array<NamedColor, 148> kNamedColors = {{
    {"aliceblue", 0xf0f8ff},
    {"antiquewhite", 0xfaebd7},
    {"aqua", 0x00ffff},
    {"aquamarine", 0x7fffd4},
    {"azure", 0xf0ffff},
    {"beige", 0xf5f5dc},
    {"bisque", 0xffe4c4},
    {"black", 0x000000},
    {"blanchedalmond", 0xffebcd},
    {"blue", 0x0000ff},
    {"blueviolet", 0x8a2be2},
    {"brown", 0xa52a2a},
    {"burlywood", 0xdeb887},
    {"cadetblue", 0x5f9ea0},
    {"chartreuse", 0x7fff00},
    {"chocolate", 0xd2691e},
    {"coral", 0xff7f50},
    {"cornflowerblue", 0x6495ed},
    {"cornsilk", 0xfff8dc},
    {"crimson", 0xdc143c},
    {"cyan", 0x00ffff},
    {"darkblue", 0x00008b},
    {"darkcyan", 0x008b8b},
    {"darkgoldenrod", 0xb8860b},
    {"darkgray", 0xa9a9a9},
    {"darkgreen", 0x006400},
    {"darkgrey", 0xa9a9a9},
    {"darkkhaki", 0xbdb76b},
    {"darkmagenta", 0x8b008b},
    {"darkolivegreen", 0x556b2f},
    {"darkorange", 0xff8c00},
    {"darkorchid", 0x9932cc},
    {"darkred", 0x8b0000},
    {"darksalmon", 0xe9967a},
    {"darkseagreen", 0x8fbc8f},
    {"darkslateblue", 0x483d8b},
    {"darkslategray", 0x2f4f4f},
    {"darkslategrey", 0x2f4f4f},
    {"darkturquoise", 0x00ced1},
    {"darkviolet", 0x9400d3},
    {"deeppink", 0xff1493},
    {"deepskyblue", 0x00bfff},
    {"dimgray", 0x696969},
    {"dimgrey", 0x696969},
    {"dodgerblue", 0x1e90ff},
    {"firebrick", 0xb22222},
    {"floralwhite", 0xfffaf0},
    {"forestgreen", 0x228b22},
    {"fuchsia", 0xff00ff},
    {"gainsboro", 0xdcdcdc},
    {"ghostwhite", 0xf8f8ff},
    {"gold", 0xffd700},
    {"goldenrod", 0xdaa520},
    {"gray", 0x808080},
    {"green", 0x008000},
    {"greenyellow", 0xadff2f},
    {"grey", 0x808080},
    {"honeydew", 0xf0fff0},
    {"hotpink", 0xff69b4},
    {"indianred", 0xcd5c5c},
    {"indigo", 0x4b0082},
    {"ivory", 0xfffff0},
    {"khaki", 0xf0e68c},
    {"lavender", 0xe6e6fa},
    {"lavenderblush", 0xfff0f5},
    {"lawngreen", 0x7cfc00},
    {"lemonchiffon", 0xfffacd},
    {"lightblue", 0xadd8e6},
    {"lightcoral", 0xf08080},
    {"lightcyan", 0xe0ffff},
    {"lightgoldenrodyellow", 0xfafad2},
    {"lightgray", 0xd3d3d3},
    {"lightgreen", 0x90ee90},
    {"lightgrey", 0xd3d3d3},
    {"lightpink", 0xffb6c1},
    {"lightsalmon", 0xffa07a},
    {"lightseagreen", 0x20b2aa},
    {"lightskyblue", 0x87cefa},
    {"lightslategray", 0x778899},
    {"lightslategrey", 0x778899},
    {"lightsteelblue", 0xb0c4de},
    {"lightyellow", 0xffffe0},
    {"lime", 0x00ff00},
    {"limegreen", 0x32cd32},
    {"linen", 0xfaf0e6},
    {"magenta", 0xff00ff},
    {"maroon", 0x800000},
    {"mediumaquamarine", 0x66cdaa},
    {"mediumblue", 0x0000cd},
    {"mediumorchid", 0xba55d3},
    {"mediumpurple", 0x9370db},
    {"mediumseagreen", 0x3cb371},
    {"mediumslateblue", 0x7b68ee},
    {"mediumspringgreen", 0x00fa9a},
    {"mediumturquoise", 0x48d1cc},
    {"mediumvioletred", 0xc71585},
    {"midnightblue", 0x191970},
    {"mintcream", 0xf5fffa},
    {"mistyrose", 0xffe4e1},
    {"moccasin", 0xffe4b5},
    {"navajowhite", 0xffdead},
    {"navy", 0x000080},
    {"oldlace", 0xfdf5e6},
    {"olive", 0x808000},
    {"olivedrab", 0x6b8e23},
    {"orange", 0xffa500},
    {"orangered", 0xff4500},
    {"orchid", 0xda70d6},
    {"palegoldenrod", 0xeee8aa},
    {"palegreen", 0x98fb98},
    {"paleturquoise", 0xafeeee},
    {"palevioletred", 0xdb7093},
    {"papayawhip", 0xffefd5},
    {"peachpuff", 0xffdab9},
    {"peru", 0xcd853f},
    {"pink", 0xffc0cb},
    {"plum", 0xdda0dd},
    {"powderblue", 0xb0e0e6},
    {"purple", 0x800080},
    {"rebeccapurple", 0x663399},
    {"red", 0xff0000},
    {"rosybrown", 0xbc8f8f},
    {"royalblue", 0x4169e1},
    {"saddlebrown", 0x8b4513},
    {"salmon", 0xfa8072},
    {"sandybrown", 0xf4a460},
    {"seagreen", 0x2e8b57},
    {"seashell", 0xfff5ee},
    {"sienna", 0xa0522d},
    {"silver", 0xc0c0c0},
    {"skyblue", 0x87ceeb},
    {"slateblue", 0x6a5acd},
    {"slategray", 0x708090},
    {"slategrey", 0x708090},
    {"snow", 0xfffafa},
    {"springgreen", 0x00ff7f},
    {"steelblue", 0x4682b4},
    {"tan", 0xd2b48c},
    {"teal", 0x008080},
    {"thistle", 0xd8bfd8},
    {"tomato", 0xff6347},
    {"turquoise", 0x40e0d0},
    {"violet", 0xee82ee},
    {"wheat", 0xf5deb3},
    {"white", 0xffffff},
    {"whitesmoke", 0xf5f5f5},
    {"yellow", 0xffff00},
    {"yellowgreen", 0x9acd32},
}};

static_assert(std::is_sorted(kNamedColors.begin(), kNamedColors.end(),
                             [](const NamedColor& a, const NamedColor& b) {
                               return a.name < b.name;
                             }));

std::optional<CssColor> NamedCssColor(std::string_view text) {
  constexpr std::size_t kLongestName = 20;  // "lightgoldenrodyellow"
  if (text.size() > kLongestName || !std::all_of(text.begin(), text.end(), IsLetter))
    return std::nullopt;
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
  const auto found = std::lower_bound(
      kNamedColors.begin(), kNamedColors.end(), lower,
      [](const NamedColor& entry, const std::string& name) { return entry.name < name; });
  if (found == kNamedColors.end() || found->name != lower)
    return std::nullopt;
  return CssColor{
      RgbValue(static_cast<int>(found->rgb >> 16), static_cast<int>(found->rgb >> 8 & 0xFF),
               static_cast<int>(found->rgb & 0xFF)),
      false};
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
  return CssColor{RgbValue(channels[0], channels[1], channels[2]), channels[3] < 255};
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
  return CssColor{RgbValue(channels[0], channels[1], channels[2]), false};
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
  return CssColor{HslToColor(*hue, percents[0], percents[1]), false};
}

std::optional<CssColor> FunctionCssColor(std::string_view name, std::string_view inside) {
  const bool rgb = EqualsIgnoringCase(name, "rgb") || EqualsIgnoringCase(name, "rgba");
  const bool hsl = EqualsIgnoringCase(name, "hsl") || EqualsIgnoringCase(name, "hsla");
  if (!rgb && !hsl)
    return std::nullopt;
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
  std::optional<CssColor> color = rgb ? RgbFunction(*arguments) : HslFunction(*arguments);
  if (color)
    color->alphaDropped = *alpha < 1;
  return color;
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

std::optional<CssColor> ParseCssColor(std::string_view text) {
  text = TrimCssSpace(text);
  if (!text.empty() && text.back() == ';')
    text = TrimCssSpace(text.substr(0, text.size() - 1));
  if (text.empty())
    return std::nullopt;
  if (text.front() == '#')
    return HexCssColor(text.substr(1));
  if (const std::size_t open = text.find('('); open != std::string_view::npos) {
    if (text.back() != ')')
      return std::nullopt;
    return FunctionCssColor(text.substr(0, open), text.substr(open + 1, text.size() - open - 2));
  }
  if (text.size() == 6 &&
      std::all_of(text.begin(), text.end(), [](char c) { return HexDigitValue(c) >= 0; })) {
    return HexCssColor(text);
  }
  return NamedCssColor(text);
}

ColorValue HslToColor(double hue, double saturation, double lightness) {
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
    return ChannelOf(light - a * std::max(-1.0, std::min({k - 3, 9 - k, 1.0})));
  };
  return RgbValue(channel(0), channel(8), channel(4));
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

}  // namespace velmora
