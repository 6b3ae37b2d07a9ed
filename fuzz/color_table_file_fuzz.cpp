// The colour-table file read on any bytes: it either gives a table or fails and leaves the
// target alone. What it reads can be written again: the table is saved exactly when the format
// can hold all its names (a zero byte is the one thing the reader takes that it cannot), and the
// saved file reads back with the same names and with every colour that is not negative.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "colortable/color_table_file.h"
#include "fuzz_check.h"
#include "markup/markup_document.h"
#include "scratch_folder.h"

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
  bool storable = true;
  for (const ColorEntry& entry : table) {
    const bool hasZero = entry.name.find('\0') != std::string::npos;
    Require(CanWriteMarkupText(entry.name) != hasZero, "a name that was read can be stored");
    storable = storable && !hasZero;
    if (entry.color >= 0)
      Require(ParseColor(FormatColor(entry.color)) == entry.color, "colour text round trip");
  }

  const std::string path = lumen_fuzz::Scratch().path() + "/color.xml";
  Require(WriteColorTableFile(path, table) == storable, "saved exactly when storable");
  if (!storable)
    return 0;
  ColorTable back;
  Require(ReadColorTableFile(path, back) == ReadColorTableResult::Read, "a saved table reads");
  Require(back.size() == table.size(), "a saved table keeps its entries");
  for (std::size_t i = 0; i < table.size(); ++i) {
    Require(back[i].name == table[i].name, "a saved table keeps its names");
    if (table[i].color >= 0)
      Require(back[i].color == table[i].color, "a saved table keeps its colours");
  }
  return 0;
}
