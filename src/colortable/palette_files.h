// The file formats of Import and Export: colour tables, GIMP palettes and CSS custom properties.
// Which format a file is read or written in, the choosers' filters, and the messages.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "colortable/color_table.h"
#include "files/text_code_page.h"

namespace velmora {

enum class PaletteFormat { ColorTable, GimpPalette, CssProperties };

// A chooser's filter: the description shown, and the pattern of the files it lists.
struct FileFilter {
  std::string_view description;
  std::string_view pattern;
};

inline constexpr FileFilter kColorTableFilter = {"Lumenframe Color Table XML File(*.xml)", "*.xml"};
inline constexpr FileFilter kGimpPaletteFilter = {"GIMP Palette File(*.gpl)", "*.gpl"};
inline constexpr FileFilter kCssPropertiesFilter = {"CSS Custom Properties File(*.css)", "*.css"};

// Import's filters, the colour-table filter first and selected. Import reads any file it is
// given, whatever the filter (ReadPaletteFile).
inline constexpr std::array<FileFilter, 3> kImportFilters = {kColorTableFilter, kGimpPaletteFilter,
                                                             FileFilter{"All Files(*)", "*"}};

// Export's filters, indexed by PaletteFormat; the colour-table filter first and selected.
inline constexpr std::array<FileFilter, 3> kExportFilters = {kColorTableFilter, kGimpPaletteFilter,
                                                             kCssPropertiesFilter};

// What the Export chooser gives: the file, and the format of the filter selected in it.
struct ExportChoice {
  std::string path;
  PaletteFormat selectedFilter = PaletteFormat::ColorTable;
};

// The format an exported file is written in: the one its name's extension names (".xml", ".gpl"
// or ".css", in any letter case), otherwise the selected filter's. So a name typed with another
// format's extension gets that format, and a name with another extension the filter's.
PaletteFormat ExportFormatFor(std::string_view path, PaletteFormat selectedFilter);

// The palette name that a GIMP palette exported to `path` carries: the file's name without the
// folder (up to the last '/' or '\') and without its last extension.
std::string PaletteNameForPath(std::string_view path);

enum class PaletteReadError {
  None,
  CannotRead,      // the file cannot be opened or read
  NotAColorTable,  // a colour table that is no readable markup document
  GimpNoHeader,    // a .gpl file whose first line is not "GIMP Palette"
  GimpBadRow,      // a palette line that is not "red green blue name"
  GimpValueAbove255,
  NameOutsideCodePage,  // a palette name that the code page of the table's names cannot hold
};

// Add of a name with a character outside the system's code page, in which the file keeps names,
// and Import of a palette with such a name.
inline constexpr std::string_view kNameOutsideCodePageMessage =
    "The name cannot be stored: it holds a character that the system's code page cannot "
    "represent.";

struct PaletteReadResult {
  PaletteFormat format = PaletteFormat::ColorTable;
  PaletteReadError error = PaletteReadError::None;
  std::size_t line = 0;  // the palette line of GimpBadRow and GimpValueAbove255
};

// Reads the file at `path` into `target`, which is replaced on success and unchanged otherwise.
// A file whose name ends in ".gpl" (any case) or whose first line begins with "GIMP Palette" is
// a GIMP palette (ParseGimpPalette); every other file is a colour table (ParseColorTableText),
// read as colour tables always are. A palette's names (UTF-8) are converted to `names`, the code
// page in which the table keeps them; a name that it cannot hold refuses the whole palette.
PaletteReadResult ReadPaletteFile(const std::string& path, ColorTable& target,
                                  const lumen::TextCodePage& names = lumen::IdentityCodePage());

// The message for a failed read. A colour table's is always "Fail to load the color table.";
// a palette's says what is wrong: "Fail to load the GIMP palette." (the file cannot be read),
// "Fail to load the GIMP palette: its first line is not \"GIMP Palette\".",
// "Fail to load the GIMP palette: line N is not \"red green blue name\"." and
// "Fail to load the GIMP palette: line N has a value above 255."; a name outside the code page
// gives kNameOutsideCodePageMessage, as Add does.
std::string ReadFailureText(const PaletteReadResult& result);

// Writes `table` in `format` to `path`, replacing an existing file atomically: false when the
// file cannot be written, and then the old file is unchanged. A colour table is written by
// WriteColorTableFile (which also refuses names the format cannot hold); a GIMP palette by
// FormatGimpPalette with PaletteNameForPath's name; CSS by FormatCssPalette. The table's names
// are in `names` and go into a GIMP palette or CSS as UTF-8; a colour table keeps them as they are.
bool WritePaletteFile(const std::string& path, const ColorTable& table, PaletteFormat format,
                      const lumen::TextCodePage& names = lumen::IdentityCodePage());

}  // namespace velmora
