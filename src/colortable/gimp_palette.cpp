#include "colortable/gimp_palette.h"

#include <algorithm>

namespace velmora {
namespace {

constexpr std::string_view kHeader = "GIMP Palette";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsRowSpace(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view TrimRowSpace(std::string_view text) {
  while (!text.empty() && IsRowSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && IsRowSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

std::string_view WithoutByteOrderMark(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark))
    bytes.remove_prefix(kByteOrderMark.size());
  return bytes;
}

// Splits text into lines ending in LF, CR LF or CR.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  bool Next(std::string_view& line) {
    if (at_ >= text_.size())
      return false;
    const std::size_t end = text_.find_first_of("\r\n", at_);
    if (end == std::string_view::npos) {
      line = text_.substr(at_);
      at_ = text_.size();
    } else {
      line = text_.substr(at_, end - at_);
      at_ = end + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1);
    }
    ++number_;
    return true;
  }
  std::size_t Number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t number_ = 0;
};

// Reads one channel at `at`: digits, then white space or the line's end. Values far beyond 255
// stop growing, so no run of digits overflows.
GimpPaletteError ReadChannel(std::string_view line, std::size_t& at, int& value) {
  const std::size_t start = at;
  long number = 0;
  while (at < line.size() && IsDigit(line[at])) {
    number = std::min<long>(number * 10 + (line[at] - '0'), 1000);
    ++at;
  }
  if (at == start || (at < line.size() && !IsRowSpace(line[at])))
    return GimpPaletteError::BadRow;
  if (number > 255)
    return GimpPaletteError::ValueAbove255;
  value = static_cast<int>(number);
  while (at < line.size() && IsRowSpace(line[at]))
    ++at;
  return GimpPaletteError::None;
}

std::string OnOneLine(std::string_view text) {
  std::string line(text);
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return line;
}

void AppendPadded(std::string& text, int value) {
  const std::string digits = std::to_string(value);
  text.append(3 - std::min<std::size_t>(digits.size(), 3), ' ');
  text += digits;
}

}  // namespace

bool StartsAsGimpPalette(std::string_view bytes) {
  return WithoutByteOrderMark(bytes).starts_with(kHeader);
}

GimpPaletteReading ParseGimpPalette(std::string_view bytes, ColorTable& target) {
  Lines lines(WithoutByteOrderMark(bytes));
  std::string_view line;
  if (!lines.Next(line) || !line.starts_with(kHeader))
    return {GimpPaletteError::NoHeader, 1};
  ColorTable table;
  while (lines.Next(line)) {
    const std::string_view content = TrimRowSpace(line);
    if (content.empty() || content.front() == '#' || line.starts_with("Name:") ||
        line.starts_with("Columns:")) {
      continue;
    }
    std::size_t at = 0;
    int channels[3] = {0, 0, 0};
    for (int& channel : channels) {
      const GimpPaletteError error = ReadChannel(content, at, channel);
      if (error != GimpPaletteError::None)
        return {error, lines.Number()};
    }
    std::string name = StorableColorName(content.substr(at));
    // Without its zero bytes and final backslashes a name may have white space at either end
    // again, and trimming it may leave a backslash at the end.
    name.erase(0, std::min(name.find_first_not_of(" \t\v\f"), name.size()));
    while (!name.empty() && (IsRowSpace(name.back()) || name.back() == '\\'))
      name.pop_back();
    table.push_back(
        ColorEntry{std::move(name), channels[0] | channels[1] << 8 | channels[2] << 16});
  }
  target = std::move(table);
  return {};
}

std::string StorableColorName(std::string_view name) {
  std::string storable;
  storable.reserve(name.size());
  for (const char c : name) {
    if (c == '\0')
      continue;
    // The markup format ends a value at a double quote unless a backslash stands before it.
    storable += c == '"' && (storable.empty() || storable.back() != '\\') ? '\'' : c;
  }
  // A backslash at the end would hide the closing quote.
  while (!storable.empty() && storable.back() == '\\')
    storable.pop_back();
  return storable;
}

std::string FormatGimpPalette(const ColorTable& table, std::string_view paletteName) {
  std::string text;
  text.reserve(64 + table.size() * 32);
  text += kHeader;
  text += "\nName: ";
  text += OnOneLine(paletteName);
  text += "\n#\n";
  for (const ColorEntry& entry : table) {
    AppendPadded(text, entry.color & 0xFF);
    text += ' ';
    AppendPadded(text, entry.color >> 8 & 0xFF);
    text += ' ';
    AppendPadded(text, entry.color >> 16 & 0xFF);
    text += '\t';
    text += OnOneLine(entry.name);
    text += '\n';
  }
  return text;
}

}  // namespace velmora
