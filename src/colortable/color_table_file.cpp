/*
 * Turns colour tables into markup documents and back, and runs the storage commands on a
 * ColorTableModel, with the dialogs reached through ColorTableUser. Exceptions raised while
 * reading or writing a table file end here as result values. Loading and saving bring savedColors
 * level with currentColors, while import and the resets replace only currentColors, so IsModified
 * can report them and ConfirmExit can offer to save. Commands that replace the table also clear
 * the selection, since the old index may lie outside the new one.
 */
#include "colortable/color_table_file.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <vector>

#include "colortable/factory_colors.h"
#include "files/file_system.h"
#include "markup/markup_document.h"

namespace velmora {
namespace {

// Gives -1 for a character that is no hex digit, which ParseColor takes as the end of the number.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// The range from '\t' to '\r' also covers line feed, vertical tab and form feed, the set isspace
// accepts in the C locale.
bool IsCSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The table of a colour-table document: the entries of its first ColorList, in order.
ColorTable TableOfDocument(const MarkupDocument& document) {
  // A document without a ColorList gives an empty table, which the callers still count as read
  // successfully.
  ColorTable table;
  if (const MarkupElement* list = FindChild(document.root, "ColorList")) {
    table.reserve(list->children.size());
    for (const MarkupElement& element : list->children) {
      const MarkupAttribute* name = FindAttribute(element, "Name");
      const MarkupAttribute* color = FindAttribute(element, "Color");
      // An entry lacking either attribute is dropped and the rest are kept. The element's own name
      // is not checked.
      if (name == nullptr || color == nullptr)
        continue;
      table.push_back(ColorEntry{name->value, ParseColor(color->value)});
    }
  }
  return table;
}

void ReplaceTable(ColorTableModel& model, const ColorTable& source) {
  model.selectedIndex = -1;
  model.currentColors = source;
}

}  // namespace

std::string ColorTableFolder(const std::string& documentsFolder) {
  return documentsFolder + lumen::kPathSeparator + "Lumenframe";
}

std::string ColorTablePath(const std::string& documentsFolder) {
  return ColorTableFolder(documentsFolder) + lumen::kPathSeparator + "color.xml";
}

// For "/a/b/c" where only "/a" exists, the climb notes "/a/b/c" and then "/a/b", and the way back
// creates "/a/b" first, as a folder needs its parent. The path gets shorter on every pass, so the
// climb ends.
bool EnsureFolder(const std::string& path) {
  // Climb until a folder exists or can be made, then create the missing ones on the way back
  // down. A loop rather than recursion, so that no path can exhaust the stack.
  std::vector<std::string> missing;
  std::string current = path;
  bool exists = false;
  for (;;) {
    const lumen::PathKind kind = lumen::KindOfPath(current);
    if (kind != lumen::PathKind::Missing) {
      // Something other than a folder in the way makes the whole call fail, and nothing is created
      // below it.
      exists = kind == lumen::PathKind::Folder;
      break;
    }
    if (lumen::CreateOneFolder(current)) {
      exists = true;
      break;
    }
    const std::size_t slash = current.find_last_of(lumen::kPathSeparators);
    if (slash == std::string::npos)
      break;
    missing.push_back(current);
    current.resize(slash);
  }
  for (auto folder = missing.rbegin(); exists && folder != missing.rend(); ++folder) {
    exists = lumen::CreateOneFolder(*folder);
  }
  return exists;
}

// Red is in the low byte, so the text runs blue, green, red: pure red, 0x0000FF, becomes "0000ff".
// Six digits are a minimum; a negative value takes eight, which the buffer holds.
std::string FormatColor(ColorValue color) {
  char text[16];
  std::snprintf(text, sizeof text, "%06x",
                static_cast<unsigned>(static_cast<std::uint32_t>(color)));
  return text;
}

// Reading stops at the first character that is no hex digit, so "ff00zz" gives 0xFF00. A value too
// large is clamped, not wrapped: "ffffffff" gives 0x7FFFFFFF.
ColorValue ParseColor(std::string_view text) {
  // strtol in base 16 where long has 32 bits, as on Windows, where these files are also read.
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i]))
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // A "0x" without a digit after it reads as the number 0, whether or not it is taken as a prefix.
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
    i += 2;
  constexpr std::uint64_t kLimit = std::uint64_t{1} << 32;  // beyond both ends of the range
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexDigitValue(text[i]);
    if (digit < 0)
      break;
    magnitude = magnitude * 16 + static_cast<unsigned>(digit);
    // Capping inside the loop keeps the next multiplication by 16 within 64 bits however many
    // digits follow, and the capped value still fails the range tests below.
    if (magnitude > kLimit)
      magnitude = kLimit;
  }
  constexpr std::int64_t kLongMax = 0x7FFFFFFF;
  // Written as a subtraction because the literal 0x80000000 is unsigned where int has 32 bits, and
  // negating it would leave it positive.
  constexpr std::int64_t kLongMin = -kLongMax - 1;
  const std::int64_t value =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  if (value > kLongMax)
    return static_cast<ColorValue>(kLongMax);
  if (value < kLongMin)
    return static_cast<ColorValue>(kLongMin);
  return static_cast<ColorValue>(value);
}

ReadColorTableResult ReadColorTableFile(const std::string& path, ColorTable& target) {
  try {
    MarkupDocument document;
    ReadMarkupDocument(path, document);
    // The assignment comes after everything that can throw while reading, so a failure leaves the
    // caller's table as it was.
    target = TableOfDocument(document);
    return ReadColorTableResult::Read;
  } catch (const MarkupError& error) {
    // Handlers are tried in order, so this one comes first to see the error code; LoadAtStartup
    // creates a file only for FileNotFound.
    return error.code == MarkupErrorCode::FileNotFound ? ReadColorTableResult::Missing
                                                       : ReadColorTableResult::Unreadable;
  } catch (const std::exception&) {
    return ReadColorTableResult::Unreadable;
  }
}

bool ParseColorTableText(std::string_view bytes, ColorTable& target) {
  try {
    MarkupDocument document;
    ParseMarkupDocument(bytes, document);
    target = TableOfDocument(document);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool WriteColorTableFile(const std::string& path, const ColorTable& table) {
  try {
    MarkupDocument document;
    // The document is built completely in memory before WriteMarkupDocument gets the path, so a
    // failure while building does not touch the file.
    document.root = MarkupElement("PlumvantorColorListXML");
    document.root.AppendAttribute(MarkupAttribute("Version", "1.0"));
    MarkupElement list("ColorList");
    list.children.reserve(table.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
      // The numbers start at 1 and follow the table order: Color1, Color2 and so on. Reading
      // relies on the order of the elements, not on these numbers.
      MarkupElement element("Color" + std::to_string(i + 1));
      element.attributes.reserve(2);
      element.AppendAttribute(MarkupAttribute("Name", table[i].name));
      element.AppendAttribute(MarkupAttribute("Color", FormatColor(table[i].color)));
      list.AppendChild(std::move(element));
    }
    document.root.AppendChild(std::move(list));
    WriteMarkupDocument(path, document);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Both results are dropped; LoadAtStartup learns whether this worked by reading the file again.
void WriteDefaultColorTableFile(const std::string& documentsFolder) {
  EnsureFolder(ColorTableFolder(documentsFolder));
  ColorTable factory;
  BuildFactoryTable(factory);
  WriteColorTableFile(ColorTablePath(documentsFolder), factory);
}

void LoadAtStartup(ColorTableModel& model, const std::string& documentsFolder,
                   ColorTableUser& user) {
  model.selectedIndex = -1;
  // Starting as Unreadable sends an empty documentsFolder down the failure path without touching
  // the disk.
  ReadColorTableResult read = ReadColorTableResult::Unreadable;
  if (!documentsFolder.empty()) {
    const std::string path = ColorTablePath(documentsFolder);
    read = ReadColorTableFile(path, model.currentColors);
    // Only a file that is not there is created: one that is there but cannot be opened or read
    // (no permission, held by another program, a disk error) is the user's and stays untouched.
    if (read == ReadColorTableResult::Missing) {
      WriteDefaultColorTableFile(documentsFolder);
      read = ReadColorTableFile(path, model.currentColors);
    }
  }
  if (read != ReadColorTableResult::Read) {
    user.ShowMessage("Fail to load color table, please close this program and execute again.");
    return;
  }
  // Reached only after a successful read. From here startupColors keeps this state for
  // ResetToStartup, while savedColors moves on with each save.
  model.savedColors = model.currentColors;
  model.startupColors = model.currentColors;
}

bool SaveColorTable(ColorTableModel& model, const std::string& documentsFolder,
                    ColorTableUser& user) {
  // The empty test must come first, as the path built from an empty folder would begin at the
  // separator and name some other place.
  if (documentsFolder.empty() ||
      !WriteColorTableFile(ColorTablePath(documentsFolder), model.currentColors)) {
    user.ShowMessage("Fail to save the color table.");
    return false;
  }
  // Updated only once the file is written, so after a failed save IsModified still reports the
  // edits.
  model.savedColors = model.currentColors;
  user.ShowMessage("Successfully saved.");
  return true;
}

bool ImportColorTable(ColorTableModel& model, ColorTableUser& user,
                      const lumen::TextCodePage& names) {
  const std::optional<std::string> path = user.ChooseImportFile();
  if (!path)
    return false;
  const PaletteReadResult read = ReadPaletteFile(*path, model.currentColors, names);
  if (read.error != PaletteReadError::None) {
    user.ShowMessage(ReadFailureText(read));
    return false;
  }
  // savedColors is left alone, so an imported table that differs from it still has to be saved to
  // reach color.xml.
  model.selectedIndex = -1;
  user.ShowMessage("Imported successfully.");
  return true;
}

// The model is const: exporting does not count as saving, and ConfirmExit still asks about unsaved
// edits afterwards.
void ExportColorTable(const ColorTableModel& model, ColorTableUser& user,
                      const lumen::TextCodePage& names) {
  const std::optional<ExportChoice> choice = user.ChooseExportFile();
  if (!choice)
    return;
  const PaletteFormat format = ExportFormatFor(choice->path, choice->selectedFilter);
  user.ShowMessage(WritePaletteFile(choice->path, model.currentColors, format, names)
                       ? "Exported successfully."
                       : "Fail to save the color table.");
}

bool ResetToStartup(ColorTableModel& model, ColorTableUser& user) {
  // Any answer but Yes leaves the table and the selection as they are.
  if (user.Ask("Do you want to reset the color table to the default value of startup?", false) !=
      ColorTableUser::Answer::Yes) {
    return false;
  }
  ReplaceTable(model, model.startupColors);
  return true;
}

bool ResetToFactory(ColorTableModel& model, ColorTableUser& user) {
  if (user.Ask("Do you want to reset the color table to the default value of factory?", false) !=
      ColorTableUser::Answer::Yes) {
    return false;
  }
  ReplaceTable(model, model.factoryColors);
  return true;
}

// Takes the model as non-const because answering Yes saves, which updates savedColors.
bool ConfirmExit(ColorTableModel& model, const std::string& documentsFolder, ColorTableUser& user) {
  if (!model.IsModified())
    return true;
  switch (user.Ask("The color table is modified, Save before exit?", true)) {
    case ColorTableUser::Answer::Yes:
      // A failed save keeps the dialog open with its edits; the message has told the user.
      return SaveColorTable(model, documentsFolder, user);
    case ColorTableUser::Answer::No:
      // The edits are given up by closing; color.xml keeps its last saved content.
      return true;
    case ColorTableUser::Answer::Cancel:
      return false;
  }
  // Reached only if Ask returns a value outside the enumeration; the dialog then stays open.
  return false;
}

}  // namespace velmora
