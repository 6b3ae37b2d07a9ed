// A GIMP palette read from any bytes: it gives a table or names a line and leaves the target
// alone. Every name it gives can be saved as color.xml, the palette written from the table reads
// back equal, and the CSS export gives every entry its own valid custom property.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "colortable/css_palette.h"
#include "colortable/gimp_palette.h"
#include "fuzz_check.h"
#include "markup/markup_document.h"

namespace {

// Takes an unsigned byte because a plain char may be signed, and then a byte such as 0xC3 would be
// negative and miss the last test.
bool IsAsciiIdentifierByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c >= 0x80;
}

bool IsRowSpace(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using lumen_fuzz::Require;
  using namespace velmora;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const ColorTable untouched{{"kept", 0x123456}};
  // The table starts with a known entry, so a failed parse that cleared it or added rows to it
  // would show up in the comparison below.
  ColorTable table = untouched;
  const GimpPaletteReading reading = ParseGimpPalette(bytes, table);
  if (reading.error != GimpPaletteError::None) {
    Require(table == untouched, "a failed read leaves the table alone");
    Require(reading.line >= 1, "a failure names a line");
    return 0;
  }
  // This one starts empty while table started with an entry, so equality also shows that a
  // successful parse replaces the old contents instead of adding to them.
  ColorTable again;
  Require(ParseGimpPalette(bytes, again).error == GimpPaletteError::None && again == table,
          "reading is deterministic");
  for (const ColorEntry& entry : table) {
    Require(CanWriteMarkupText(entry.name), "a name that was read can be stored");
    Require(entry.name.find_first_of("\r\n") == std::string::npos, "a name is one line");
    // The empty name is let through first because front() and back() need at least one character.
    Require(
        entry.name.empty() || (!IsRowSpace(entry.name.front()) && !IsRowSpace(entry.name.back())),
        "a name is trimmed");
    // Any bit above the low 24 fails: 0x123456 passes, 0x1000000 does not, nor does a negative
    // value.
    Require((entry.color & ~0xFFFFFF) == 0, "a colour has three channels");
  }

  ColorTable back;
  Require(ParseGimpPalette(FormatGimpPalette(table, "fuzz"), back).error == GimpPaletteError::None,
          "a written palette reads");
  Require(back == table, "a written palette reads back equal");

  const std::vector<std::string> names = CssPropertyNames(table);
  Require(names.size() == table.size(), "every entry gets a custom property");
  std::unordered_set<std::string> seen;
  for (const std::string& name : names) {
    Require(name.size() > 2 && name.starts_with("--"), "a custom property begins with --");
    for (const char c : name)
      Require(IsAsciiIdentifierByte(static_cast<unsigned char>(c)), "a name is an identifier");
    Require(seen.insert(name).second, "custom properties are unique");
  }
  const std::string css = FormatCssPalette(table);
  for (std::size_t end = css.find("*/"); end != std::string::npos; end = css.find("*/", end + 2))
    Require(end + 2 < css.size() && css[end + 2] == '\n', "a comment ends only at its line's end");
  return 0;
}
