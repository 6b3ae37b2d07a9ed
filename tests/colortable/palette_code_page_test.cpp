// Palette files hold UTF-8 names while the table keeps them in its code page (the system's ANSI
// code page on Windows): Import converts into it and refuses what it cannot hold, Export converts
// out of it. Every row runs with a stand-in for code page 1252, and on Windows with the system's
// own when that is 1252.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "colortable/color_table_file.h"
#include "colortable/palette_files.h"
#include "files/text_code_page.h"
#include "support/fake_code_page.h"
#include "support/file_bytes.h"
#include "support/named_rows.h"
#include "support/temp_folder.h"
#include "support/velmora/scripted_user.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace velmora {
namespace {

using lumen_test::PrintTo;
using lumen_test::ReadBytes;
using lumen_test::RowName;
using lumen_test::ScriptedUser;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;
using Messages = std::vector<std::string>;

struct ImportRow {
  const char* name;
  std::string fileBytes;
  // The table in the code page's bytes; nothing: refused, as the code page cannot hold a name.
  std::optional<ColorTable> table;
};

const ImportRow kImportRows[] = {
    {"LatinLettersAndEuro", "GIMP Palette\n0 128 0 Gr\xC3\xBCn\n1 2 3 Caf\xC3\xA9 \xE2\x82\xAC\n",
     ColorTable{{"Gr\xFCn", 0x008000}, {"Caf\xE9 \x80", 0x030201}}},
    {"AsciiAsItIs", "GIMP Palette\n255 0 0 red\n", ColorTable{{"red", 0x0000ff}}},
    {"OneNameOutsideRefusesAll", "GIMP Palette\n1 2 3 ok\n4 5 6 \xE6\x97\xA5\xE6\x9C\xAC\n",
     std::nullopt},
    {"LetterWithoutAFormThere", "GIMP Palette\n1 2 3 \xC4\x80\n", std::nullopt},
    {"BytesThatAreNoUtf8",
     "GIMP Palette\n1 2 3 a\xFF"
     "b\n",
     std::nullopt},
};

void CheckImport(const ImportRow& row, const lumen::TextCodePage& codePage) {
  TempFolder folder;
  WriteBytes(folder / "p.gpl", row.fileBytes);
  ColorTableModel model;
  model.currentColors = {{"kept", 7}};
  ScriptedUser user;
  user.importChoices.push_back(folder / "p.gpl");
  EXPECT_EQ(ImportColorTable(model, user, codePage), row.table.has_value());
  if (row.table) {
    EXPECT_EQ(user.messages, Messages{"Imported successfully."});
    EXPECT_EQ(model.currentColors, *row.table);
  } else {
    // The same words as Add's refusal of such a name.
    EXPECT_EQ(user.messages, Messages{std::string(kNameOutsideCodePageMessage)});
    EXPECT_EQ(model.currentColors, (ColorTable{{"kept", 7}}));
  }
}

struct ExportRow {
  const char* name;
  std::string fileName;
  ColorTable table;  // names in the code page's bytes
  std::string fileBytes;
};

const ExportRow kExportRows[] = {
    {"GimpPalette",
     "Farben.gpl",
     {{"Gr\xFCn", 0x008000}, {"\x80 sign", 0x030201}},
     "GIMP Palette\nName: Farben\n#\n  0 128   0\tGr\xC3\xBCn\n  1   2   3\t\xE2\x82\xAC sign\n"},
    {"CssProperties",
     "t.css",
     {{"Caf\xE9", 0x374e6f}, {"Caf\xE9 au lait", 0x010203}},
     ":root {\n  --Caf\xC3\xA9: #6f4e37;\n  --Caf\xC3\xA9-au-lait: #030201; /* Caf\xC3\xA9 au lait "
     "*/\n}\n"},
};

void CheckExport(const ExportRow& row, const lumen::TextCodePage& codePage) {
  TempFolder folder;
  ColorTableModel model;
  model.currentColors = row.table;
  ScriptedUser user;
  user.exportChoices.push_back(folder / row.fileName);
  ExportColorTable(model, user, codePage);
  EXPECT_EQ(user.messages, Messages{"Exported successfully."});
  EXPECT_EQ(ReadBytes(folder / row.fileName), row.fileBytes);
}

// Exported as a GIMP palette and imported again, a table of non-ASCII names comes back equal.
void CheckRoundTrip(const lumen::TextCodePage& codePage) {
  const ColorTable table{{"Gr\xFCn", 0x008000}, {"Caf\xE9 \x80", 0x374e6f}, {"plain", 1}};
  TempFolder folder;
  ColorTableModel model;
  model.currentColors = table;
  ScriptedUser user;
  user.exportChoices.push_back(folder / "round.gpl");
  ExportColorTable(model, user, codePage);
  model.currentColors.clear();
  user.importChoices.push_back(folder / "round.gpl");
  EXPECT_TRUE(ImportColorTable(model, user, codePage));
  EXPECT_EQ(model.currentColors, table);
  EXPECT_EQ(user.messages, (Messages{"Exported successfully.", "Imported successfully."}));
}

const lumen_test::FakeCodePage1252 kFakeCodePage;

class PaletteImportInCodePage : public ::testing::TestWithParam<ImportRow> {};
TEST_P(PaletteImportInCodePage, ConvertsNamesOrRefusesThePalette) {
  CheckImport(GetParam(), kFakeCodePage);
}
INSTANTIATE_TEST_SUITE_P(Names, PaletteImportInCodePage, ::testing::ValuesIn(kImportRows), RowName);

class PaletteExportInCodePage : public ::testing::TestWithParam<ExportRow> {};
TEST_P(PaletteExportInCodePage, WritesNamesAsUtf8) {
  CheckExport(GetParam(), kFakeCodePage);
}
INSTANTIATE_TEST_SUITE_P(Names, PaletteExportInCodePage, ::testing::ValuesIn(kExportRows), RowName);

TEST(PaletteRoundTripInCodePage, GivesTheSameNames) {
  CheckRoundTrip(kFakeCodePage);
}

TEST(PaletteFilesWithoutCodePage, TakeNamesAsTheyAre) {
  // Where the table keeps UTF-8 too, a name that no code page is asked about comes in whole.
  const ImportRow row{"Identity", "GIMP Palette\n1 2 3 \xE6\x97\xA5\n",
                      ColorTable{{"\xE6\x97\xA5", 0x030201}}};
  CheckImport(row, lumen::IdentityCodePage());
  CheckExport({"Identity",
               "t.gpl",
               {{"\xE6\x97\xA5", 0x030201}},
               "GIMP Palette\nName: t\n#\n  1   2   3\t\xE6\x97\xA5\n"},
              lumen::IdentityCodePage());
}

#ifdef _WIN32
// The same rows with the system's code page, when it is the one they are written for.
class SystemCodePage : public ::testing::Test {
 protected:
  void SetUp() override {
    if (GetACP() != 1252)
      GTEST_SKIP() << "the rows are written for code page 1252, the system has " << GetACP();
  }
};

TEST_F(SystemCodePage, ImportsExportsAndRoundTripsAsTheStandIn) {
  for (const ImportRow& row : kImportRows) {
    SCOPED_TRACE(row.name);
    CheckImport(row, lumen::AnsiCodePage());
  }
  for (const ExportRow& row : kExportRows) {
    SCOPED_TRACE(row.name);
    CheckExport(row, lumen::AnsiCodePage());
  }
  CheckRoundTrip(lumen::AnsiCodePage());
}
#endif

}  // namespace
}  // namespace velmora
