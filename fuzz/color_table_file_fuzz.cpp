// The colour-table file read on any bytes: it either gives a table or fails and leaves the
// target alone. What it reads can be written again: every name the reader gives passes the
// editor's check of storable names (unless it holds a zero byte, which the writer cuts), and
// every colour that is not negative keeps its value through its text form.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "colortable/color_table_file.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using lumen_fuzz::Require;
  using namespace velmora;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const ColorTable untouched{{"kept", 0x123456}};
  ColorTable table = untouched;
  if (!ParseColorTableText(bytes, table)) {
    Require(table == untouched, "a failed read leaves the table alone");
    return 0;
  }
  ColorTable again;
  Require(ParseColorTableText(bytes, again) && again == table, "reading is deterministic");
  for (const ColorEntry& entry : table) {
    if (entry.name.find('\0') == std::string_view::npos)
      Require(CanStoreColorName(entry.name), "a name that was read can be stored");
    if (entry.color >= 0)
      Require(ParseColor(FormatColor(entry.color)) == entry.color, "colour text round trip");
  }
  return 0;
}
