#include "colortable/palette_files.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "colortable/color_table_file.h"
#include "colortable/css_palette.h"
#include "colortable/gimp_palette.h"
#include "files/file_system.h"

namespace velmora {
namespace {

// The file's name: what follows the last '/' or '\'. Both count, as a path from either kind of
// system may come here.
std::string_view FileNameOf(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

// The file name's extension without its dot, or empty.
std::string_view ExtensionOf(std::string_view path) {
  const std::string_view name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// `extension` is `lower`, a lower-case extension, in any letter case.
bool ExtensionIs(std::string_view path, std::string_view lower) {
  const std::string_view extension = ExtensionOf(path);
  return std::equal(extension.begin(), extension.end(), lower.begin(), lower.end(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; });
}

PaletteReadError ReadErrorOf(GimpPaletteError error) {
  switch (error) {
    case GimpPaletteError::None:
      break;
    case GimpPaletteError::NoHeader:
      return PaletteReadError::GimpNoHeader;
    case GimpPaletteError::BadRow:
      return PaletteReadError::GimpBadRow;
    case GimpPaletteError::ValueAbove255:
      return PaletteReadError::GimpValueAbove255;
  }
  return PaletteReadError::None;
}

// `table` with its names, which `names` holds, as UTF-8.
ColorTable WithUtf8Names(const ColorTable& table, const lumen::TextCodePage& names) {
  ColorTable converted = table;
  for (ColorEntry& entry : converted)
    entry.name = names.ToUtf8(entry.name);
  return converted;
}

}  // namespace

PaletteFormat ExportFormatFor(std::string_view path, PaletteFormat selectedFilter) {
  if (ExtensionIs(path, "xml"))
    return PaletteFormat::ColorTable;
  if (ExtensionIs(path, "gpl"))
    return PaletteFormat::GimpPalette;
  if (ExtensionIs(path, "css"))
    return PaletteFormat::CssProperties;
  return selectedFilter;
}

std::string PaletteNameForPath(std::string_view path) {
  const std::string_view name = FileNameOf(path);
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

PaletteReadResult ReadPaletteFile(const std::string& path, ColorTable& target,
                                  const lumen::TextCodePage& names) {
  const bool gimpByName = ExtensionIs(path, "gpl");
  const PaletteReadResult cannotRead{
      gimpByName ? PaletteFormat::GimpPalette : PaletteFormat::ColorTable,
      PaletteReadError::CannotRead};
  // A file too large for the memory left (a damaged disk image, a sparse file) is one that
  // cannot be read; it must not end the program with its unsaved edits.
  try {
    std::string bytes;
    if (lumen::ReadWholeFile(path, bytes) != lumen::ReadOutcome::Read)
      return cannotRead;
    if (gimpByName || StartsAsGimpPalette(bytes)) {
      ColorTable palette;
      const GimpPaletteReading reading = ParseGimpPalette(bytes, palette);
      if (reading.error != GimpPaletteError::None)
        return {PaletteFormat::GimpPalette, ReadErrorOf(reading.error), reading.line};
      // The table keeps names as color.xml does, in its code page, where the layout editor
      // reads them.
      for (ColorEntry& entry : palette) {
        std::optional<std::string> name = names.FromUtf8(entry.name);
        if (!name)
          return {PaletteFormat::GimpPalette, PaletteReadError::NameOutsideCodePage};
        entry.name = std::move(*name);
      }
      target = std::move(palette);
      return {PaletteFormat::GimpPalette};
    }
    if (!ParseColorTableText(bytes, target))
      return {PaletteFormat::ColorTable, PaletteReadError::NotAColorTable};
    return {PaletteFormat::ColorTable};
  } catch (const std::exception&) {
    return cannotRead;
  }
}

std::string ReadFailureText(const PaletteReadResult& result) {
  if (result.error == PaletteReadError::NameOutsideCodePage)
    return std::string(kNameOutsideCodePageMessage);
  if (result.format != PaletteFormat::GimpPalette)
    return "Fail to load the color table.";
  const std::string line = std::to_string(result.line);
  switch (result.error) {
    case PaletteReadError::GimpNoHeader:
      return "Fail to load the GIMP palette: its first line is not \"GIMP Palette\".";
    case PaletteReadError::GimpBadRow:
      return "Fail to load the GIMP palette: line " + line + " is not \"red green blue name\".";
    case PaletteReadError::GimpValueAbove255:
      return "Fail to load the GIMP palette: line " + line + " has a value above 255.";
    default:
      return "Fail to load the GIMP palette.";
  }
}

bool WritePaletteFile(const std::string& path, const ColorTable& table, PaletteFormat format,
                      const lumen::TextCodePage& names) {
  try {
    std::string bytes;
    switch (format) {
      case PaletteFormat::ColorTable:
        return WriteColorTableFile(path, table);
      case PaletteFormat::GimpPalette:
        // The palette's name comes from the path, which is UTF-8 already.
        bytes = FormatGimpPalette(WithUtf8Names(table, names), PaletteNameForPath(path));
        break;
      case PaletteFormat::CssProperties:
        bytes = FormatCssPalette(WithUtf8Names(table, names));
        break;
    }
    return lumen::ReplaceFileAtomically(path, bytes) == lumen::SaveOutcome::Saved;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace velmora
