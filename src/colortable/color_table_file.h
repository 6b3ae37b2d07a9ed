// The colour table on disk: color.xml in the documents folder, Save, Import, Export, the two
// resets and the question on Exit.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "colortable/color_table.h"
#include "colortable/palette_files.h"

namespace velmora {

// The user's side of the storage commands: the window shows these with its toolkit, tests
// script them.
class ColorTableUser {
 public:
  enum class Answer { Yes, No, Cancel };

  virtual ~ColorTableUser() = default;
  // A message with only an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // A question with the question icon: Yes and No, plus Cancel when `withCancel`.
  virtual Answer Ask(const std::string& question, bool withCancel) = 0;
  // The Import chooser (existing files only, with kImportFilters), starting with the file name
  // kImportInitialFileName; nothing when cancelled.
  virtual std::optional<std::string> ChooseImportFile() = 0;
  // The Export chooser, titled "Export as", with kExportFilters, the colour-table filter
  // selected at first; it adds the selected filter's extension to a name typed without one and
  // asks before replacing a file. Gives the file and the filter selected at the end; nothing
  // when cancelled.
  virtual std::optional<ExportChoice> ChooseExportFile() = 0;
};

// What the Import chooser's file name box holds when it opens.
inline constexpr std::string_view kImportInitialFileName = "*.xml";

// `documentsFolder` is the user's documents folder; the table lives in its "Lumenframe" folder.
// An empty `documentsFolder` means that the system could not give one: the commands below then
// read and write nothing and fail.
std::string ColorTableFolder(const std::string& documentsFolder);
std::string ColorTablePath(const std::string& documentsFolder);

// The folder exists now, creating it and any missing parent as needed.
bool EnsureFolder(const std::string& path);

// "%06x" of the unsigned 32-bit value.
std::string FormatColor(ColorValue color);
// strtol base 16 on a 32-bit long: clamps to 0x7FFFFFFF / -0x80000000, text without digits is 0.
ColorValue ParseColor(std::string_view text);

enum class ReadColorTableResult {
  Read,
  // Nothing is there, as before the first start: the only case in which a file may be created.
  Missing,
  // Something is there that could not be opened or read, or is no markup document: it is the
  // user's and is not to be replaced.
  Unreadable,
};

// Replaces `target` with the file's table when the result is Read; otherwise `target` is
// unchanged.
ReadColorTableResult ReadColorTableFile(const std::string& path, ColorTable& target);
// The same for `bytes`, the content of a colour-table file: true when they read as a table.
bool ParseColorTableText(std::string_view bytes, ColorTable& target);
// False when the file cannot be written, or when a name cannot be stored in the format
// (CanWriteMarkupText): then no file is created or changed. What is written reads back equal.
bool WriteColorTableFile(const std::string& path, const ColorTable& table);
// Writes the factory table as color.xml, creating the folder; failures are ignored.
void WriteDefaultColorTableFile(const std::string& documentsFolder);

// Writes the factory table first only where color.xml is missing; any other failure shows the
// load message and leaves the file as it is.
void LoadAtStartup(ColorTableModel& model, const std::string& documentsFolder,
                   ColorTableUser& user);
// Shows whether it saved, and gives it.
bool SaveColorTable(ColorTableModel& model, const std::string& documentsFolder,
                    ColorTableUser& user);
// Import reads a colour table or a GIMP palette (ReadPaletteFile) and reports whether the
// working table was replaced; a failure shows ReadFailureText. `names` is the code page of the
// table's names (the system's on Windows, where color.xml keeps them in it).
bool ImportColorTable(ColorTableModel& model, ColorTableUser& user,
                      const lumen::TextCodePage& names = lumen::IdentityCodePage());
// Export writes the working table in the format ExportFormatFor gives for the chosen file, with
// its names in `names` (WritePaletteFile).
void ExportColorTable(const ColorTableModel& model, ColorTableUser& user,
                      const lumen::TextCodePage& names = lumen::IdentityCodePage());
// Each reports whether the working table was replaced.
bool ResetToStartup(ColorTableModel& model, ColorTableUser& user);
bool ResetToFactory(ColorTableModel& model, ColorTableUser& user);
// Whether the dialog may close: not after Cancel, and not when the save that Yes asked for
// failed, so that the edits stay.
bool ConfirmExit(ColorTableModel& model, const std::string& documentsFolder, ColorTableUser& user);

}  // namespace velmora
