// The palette exchange formats: GIMP palettes read and written, CSS custom properties written,
// which format a file gets, and Import and Export through them.
#include "colortable/palette_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "colortable/color_table_file.h"
#include "colortable/css_palette.h"
#include "colortable/gimp_palette.h"
#include "files/file_system.h"
#include "markup/markup_document.h"
#include "support/file_bytes.h"
#include "support/file_faults.h"
#include "support/named_rows.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using namespace std::string_literals;
using lumen_test::FailStep;
using lumen_test::PrintTo;
using lumen_test::ReadBytes;
using lumen_test::ReadFixture;
using lumen_test::RowName;
using lumen_test::ScopedFaultHook;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;
using Messages = std::vector<std::string>;

// The tests compare the whole message list with these texts, so a reworded, missing or additional
// message fails them.
constexpr const char* kImported = "Imported successfully.";
constexpr const char* kExported = "Exported successfully.";
constexpr const char* kSaveFailed = "Fail to save the color table.";

// Red goes into the lowest byte and blue into the third: Rgb(65, 105, 225) is 0xE16941. Nothing is
// masked, so a channel above 255 would spill into the next one.
constexpr ColorValue Rgb(int red, int green, int blue) {
  return red | green << 8 | blue << 16;
}

// Gives the path itself, for the import tests, where ImportColorTable opens the file; the parser
// tests take the bytes through ReadFixture instead.
std::string FixturePath(const std::string& name) {
  return std::string(LUMEN_TEST_DATA) + "/palettes/" + name;
}

// What odd_rows.gpl holds.
const ColorTable kOddRows{{"red", Rgb(255, 0, 0)},
                          {"green leaf", Rgb(0, 128, 0)},
                          {"blue", Rgb(0, 0, 255)},
                          {"", Rgb(255, 255, 255)},
                          {"say 'hi'", Rgb(12, 34, 56)},
                          {"C:\\temp", Rgb(1, 2, 3)},
                          {"caf\xc3\xa9 \xe2\x98\x95", Rgb(200, 100, 50)},
                          {"leading zeros", Rgb(7, 8, 9)}};

// What written.gpl and written.css are made from.
const ColorTable kWritten{{"black", Rgb(0, 0, 0)},
                          {"gray(deep)", Rgb(85, 85, 85)},
                          {"Royal Blue", Rgb(65, 105, 225)},
                          {"Royal-Blue", Rgb(65, 105, 226)},
                          {"", Rgb(255, 255, 255)},
                          {"caf\xc3\xa9", Rgb(111, 78, 55)},
                          {"line\nbreak", Rgb(1, 2, 3)},
                          {"a*/b", static_cast<ColorValue>(0x7F000000) | Rgb(10, 20, 30)}};

// Plays the user of Import and Export.
class User : public ColorTableUser {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  // No test here expects a question, not even an import over an edited table, so being asked fails
  // the test. The failure is not fatal, and Cancel lets the call under test come to its end.
  Answer Ask(const std::string& question, bool) override {
    ADD_FAILURE() << "unexpected question: " << question;
    return Answer::Cancel;
  }
  std::optional<std::string> ChooseImportFile() override { return importChoice; }
  std::optional<ExportChoice> ChooseExportFile() override { return exportChoice; }

  // Kept in the order shown and never cleared, so two exports through one User leave two entries.
  Messages messages;
  std::optional<std::string> importChoice;
  std::optional<ExportChoice> exportChoice;
};

// The table starts with an entry of its own, so the comparison also shows that a successful
// reading replaces the table rather than adding to it.
TEST(GimpPaletteFile, ReadsHeaderLinesCommentsAndRowsWithAnyWhiteSpace) {
  ColorTable table{{"old", 1}};
  const GimpPaletteReading reading = ParseGimpPalette(ReadFixture("palettes/odd_rows.gpl"), table);
  EXPECT_EQ(reading.error, GimpPaletteError::None);
  EXPECT_EQ(table, kOddRows);
}

TEST(GimpPaletteFile, NamesAreTrimmedOnceTheyCanBeStored) {
  ColorTable table;
  // The s suffix is needed because the text holds a zero byte; as a plain literal it would end
  // there and the third row would lose its name.
  ASSERT_EQ(
      ParseGimpPalette("GIMP Palette\n1 2 3 say \"hi\" \\\n4 5 6 a\\ \\\n7 8 9 \0 b\n"s, table)
          .error,
      GimpPaletteError::None);
  EXPECT_EQ(table,
            (ColorTable{{"say 'hi'", Rgb(1, 2, 3)}, {"a", Rgb(4, 5, 6)}, {"b", Rgb(7, 8, 9)}}));
}

// The header needs no line end after it. A palette without rows is a success, not an error, and
// therefore empties the table.
TEST(GimpPaletteFile, HeaderAloneIsAnEmptyPalette) {
  ColorTable table{{"old", 1}};
  EXPECT_EQ(ParseGimpPalette("GIMP Palette", table).error, GimpPaletteError::None);
  EXPECT_TRUE(table.empty());
}

// `line` counts from 1 and includes the header, comments and empty lines, so it is the number a
// text editor would show.
struct BrokenCase {
  const char* name;
  std::string bytes;
  GimpPaletteError error;
  std::size_t line;
};

class BrokenGimpPalette : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenGimpPalette, NamesTheFaultAndLeavesTheTable) {
  const ColorTable untouched{{"old", 1}};
  ColorTable table = untouched;
  const GimpPaletteReading reading = ParseGimpPalette(GetParam().bytes, table);
  EXPECT_EQ(reading.error, GetParam().error);
  EXPECT_EQ(reading.line, GetParam().line);
  EXPECT_EQ(table, untouched);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenGimpPalette,
    ::testing::Values(
        BrokenCase{"Empty", "", GimpPaletteError::NoHeader, 1},
        BrokenCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF", GimpPaletteError::NoHeader, 1},
        BrokenCase{"HeaderInOtherCase", "GIMP palette\n", GimpPaletteError::NoHeader, 1},
        BrokenCase{"HeaderNotFirst", "Name: x\nGIMP Palette\n", GimpPaletteError::NoHeader, 1},
        BrokenCase{"ColorTable", "<?xml version=\"1.0\"?>\r\n", GimpPaletteError::NoHeader, 1},
        BrokenCase{"TwoChannels", "GIMP Palette\n1 2\n", GimpPaletteError::BadRow, 2},
        BrokenCase{"NameTouchingTheBlue", "GIMP Palette\n1 2 3x\n", GimpPaletteError::BadRow, 2},
        BrokenCase{"NegativeChannel", "GIMP Palette\n-1 2 3\n", GimpPaletteError::BadRow, 2},
        BrokenCase{"SignedChannel", "GIMP Palette\n+1 2 3\n", GimpPaletteError::BadRow, 2},
        BrokenCase{"FractionalChannel", "GIMP Palette\n1.5 2 3\n", GimpPaletteError::BadRow, 2},
        BrokenCase{"NameFirst", "GIMP Palette\nred 1 2 3\n", GimpPaletteError::BadRow, 2},
        BrokenCase{"IndentedHeaderLine", "GIMP Palette\n Name: x\n", GimpPaletteError::BadRow, 2},
        BrokenCase{"ValueAbove255", "GIMP Palette\n#\n1 2 256 x\n", GimpPaletteError::ValueAbove255,
                   3},
        BrokenCase{"LongRunOfDigits", "GIMP Palette\n" + std::string(100, '9') + " 0 0\n",
                   GimpPaletteError::ValueAbove255, 2},
        BrokenCase{"LinesEndingInCarriageReturns", "GIMP Palette\r1 2 3\r\r4 5\r",
                   GimpPaletteError::BadRow, 4},
        BrokenCase{"FaultAfterGoodRows", "GIMP Palette\n1 2 3 a\n4 5 6 b\n7 8\n",
                   GimpPaletteError::BadRow, 4}),
    RowName);

// `colorName` goes in and `storable` is what must come out; where the two are equal, the name has
// to pass through untouched.
struct NameCase {
  const char* name;
  std::string colorName;
  std::string storable;
};

class ImportedName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ImportedName, BecomesStorableWithTheLeastChange) {
  const std::string storable = StorableColorName(GetParam().colorName);
  EXPECT_EQ(storable, GetParam().storable);
  EXPECT_TRUE(CanWriteMarkupText(storable));
  // Ties the change to the need for it: a name stays as it is exactly when it could already be
  // written as markup text. A conversion that altered a valid name, or kept an invalid one, fails
  // here.
  EXPECT_EQ(storable == GetParam().colorName, CanWriteMarkupText(GetParam().colorName));
}

INSTANTIATE_TEST_SUITE_P(
    Names, ImportedName,
    ::testing::Values(NameCase{"Plain", "gray(dark)", "gray(dark)"}, NameCase{"Empty", "", ""},
                      NameCase{"EscapedQuote", "say \\\"hi\\\"", "say \\\"hi\\\""},
                      NameCase{"Quotes", "say \"hi\"", "say 'hi'"},
                      NameCase{"QuoteAfterEscapedQuote", "\\\"\"", "\\\"'"},
                      NameCase{"FinalBackslashes", "C:\\temp\\\\", "C:\\temp"},
                      NameCase{"OnlyBackslashes", "\\\\", ""},
                      NameCase{"ZeroBytes", "a\0b\0"s, "ab"},
                      NameCase{"ZeroByteBetweenBackslashAndQuote", "\\\0\"x"s, "\\\"x"},
                      NameCase{"Utf8", "caf\xc3\xa9", "caf\xc3\xa9"}),
    RowName);

// The fixture pins the exact bytes, and reading them back shows what survives the round trip. The
// second argument is the palette's name, which the bytes in the fixture have to match as well.
TEST(GimpPaletteFile, IsWrittenAsTheFixtureAndReadsBack) {
  const std::string bytes = FormatGimpPalette(kWritten, "written");
  EXPECT_EQ(bytes, ReadFixture("palettes/written.gpl"));
  ColorTable back;
  ASSERT_EQ(ParseGimpPalette(bytes, back).error, GimpPaletteError::None);
  // A line break in a name is all that a row cannot hold; only the low 24 bits are a colour.
  ColorTable expected = kWritten;
  // Index 6 is the name with the line break, which comes back as a blank.
  expected[6].name = "line break";
  // Index 7 carries 0x7F in its top byte: 0x7F1E140A is written as the channels 10, 20 and 30 and
  // comes back as 0x1E140A.
  expected[7].color &= 0xFFFFFF;
  EXPECT_EQ(back, expected);
}

TEST(CssPaletteFile, IsWrittenAsTheFixture) {
  EXPECT_EQ(FormatCssPalette(kWritten), ReadFixture("palettes/written.css"));
  EXPECT_EQ(FormatCssPalette({}), ":root {\n}\n");
}

// `identifier` is the bare form, without the two leading hyphens that CssPropertyNames puts before
// it.
struct IdentifierCase {
  const char* name;
  std::string colorName;
  std::string identifier;
};

class CssIdentifier : public ::testing::TestWithParam<IdentifierCase> {};

TEST_P(CssIdentifier, KeepsWhatCssAllowsAndJoinsTheRestWithAHyphen) {
  EXPECT_EQ(CssIdentifierOf(GetParam().colorName), GetParam().identifier);
}

// A run of characters becomes one hyphen only if something in it is dropped: " - " gives "-",
// while "--" stays. At either end such a run vanishes whole, hyphens included, so "-(x)-" gives
// "x" although "-x" keeps its hyphen. Bytes that are not valid UTF-8 count as dropped characters.
// Literals such as "a\xff" "b" are split because a hexadecimal escape would otherwise take the
// following b as another digit.
INSTANTIATE_TEST_SUITE_P(
    Names, CssIdentifier,
    ::testing::Values(IdentifierCase{"Valid", "snake_case-9", "snake_case-9"},
                      IdentifierCase{"CaseKept", "RoyalBlue", "RoyalBlue"},
                      IdentifierCase{"Space", "Royal Blue", "Royal-Blue"},
                      IdentifierCase{"Parentheses", "gray(deep)", "gray-deep"},
                      IdentifierCase{"SpacesAroundAHyphen", "a - b", "a-b"},
                      IdentifierCase{"DoubleHyphenKept", "a--b", "a--b"},
                      IdentifierCase{"LeadingHyphenKept", "-x", "-x"},
                      IdentifierCase{"TrailingHyphenKept", "x-", "x-"},
                      IdentifierCase{"DroppedAtTheEnds", " (x) ", "x"},
                      IdentifierCase{"HyphenBesideADroppedEnd", "-(x)-", "x"},
                      IdentifierCase{"LeadingDigit", "1st", "1st"},
                      IdentifierCase{"NothingLeft", "!!! ???", ""}, IdentifierCase{"Empty", "", ""},
                      IdentifierCase{"AccentedLetter", "caf\xc3\xa9", "caf\xc3\xa9"},
                      IdentifierCase{"Ideographs", "\xe6\x97\xa5\xe6\x9c\xac",
                                     "\xe6\x97\xa5\xe6\x9c\xac"},
                      IdentifierCase{"EmojiBeyondTheBasicPlane", "smile \xf0\x9f\x98\x80",
                                     "smile-\xf0\x9f\x98\x80"},
                      IdentifierCase{"ZeroWidthJoinerKept",
                                     "a\xe2\x80\x8d"
                                     "b",
                                     "a\xe2\x80\x8d"
                                     "b"},
                      IdentifierCase{"MultiplicationSignDropped",
                                     "a\xc3\x97"
                                     "b",
                                     "a-b"},
                      IdentifierCase{"NoBreakSpaceDropped",
                                     "a\xc2\xa0"
                                     "b",
                                     "a-b"},
                      IdentifierCase{"InvalidByte",
                                     "a\xff"
                                     "b",
                                     "a-b"},
                      IdentifierCase{"OverlongSlash",
                                     "a\xc0\xaf"
                                     "b",
                                     "a-b"},
                      IdentifierCase{"EncodedSurrogate",
                                     "a\xed\xa0\x80"
                                     "b",
                                     "a-b"},
                      IdentifierCase{"CutSequence", "a\xe6\x97", "a"},
                      IdentifierCase{"ControlCharacters", "a\tb\nc", "a-b-c"}),
    RowName);

// Names are given in table order, and each must differ from those before it. The second "a" takes
// --a-2, so the entry really called "a-2" moves on to --a-2-2, and the third "a" finds 2 taken and
// gets 3. An entry without a name is called after its position counted from 1, here color-5, which
// pushes the real "color-5" to --color-5-2.
TEST(CssPropertyNames, AreUniqueAndNameEveryEntry) {
  const ColorTable table{{"a", 1}, {"a", 2}, {"a-2", 3}, {"a", 4}, {"", 5}, {"color-5", 6}};
  EXPECT_EQ(CssPropertyNames(table), (std::vector<std::string>{"--a", "--a-2", "--a-2-2", "--a-3",
                                                               "--color-5", "--color-5-2"}));
}

// The first entry keeps the bare name and the second gets 2, so the number equals the position and
// the last one ends in 5000. The set drops duplicates, so equal sizes mean that no name occurs
// twice.
TEST(CssPropertyNames, StayUniqueForManyEqualNames) {
  const ColorTable table(5000, ColorEntry{"same name", 0});
  const std::vector<std::string> names = CssPropertyNames(table);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), table.size());
  EXPECT_EQ(names.back(), "--same-name-5000");
}

// `selectedFilter` is the file type picked in the dialog, `format` the one that must be written.
struct FormatForCase {
  const char* name;
  std::string path;
  PaletteFormat selectedFilter;
  PaletteFormat format;
};

class ExportFormat : public ::testing::TestWithParam<FormatForCase> {};

// A known extension wins over the filter; without one, the filter decides.
TEST_P(ExportFormat, FollowsTheExtensionThenTheFilter) {
  EXPECT_EQ(ExportFormatFor(GetParam().path, GetParam().selectedFilter), GetParam().format);
}

// In the five rows where a known extension decides, the filter names another format, so following
// the filter would fail them. Only a dot after the last separator starts an extension: /t.gpl/a
// has none and stays with its filter. A backslash separates folders too, whatever the platform.
// The extension is compared whole, so .gpl2 is not .gpl.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExportFormat,
    ::testing::Values(
        FormatForCase{"Xml", "/t/a.xml", PaletteFormat::GimpPalette, PaletteFormat::ColorTable},
        FormatForCase{"Gpl", "/t/a.gpl", PaletteFormat::ColorTable, PaletteFormat::GimpPalette},
        FormatForCase{"Css", "/t/a.css", PaletteFormat::ColorTable, PaletteFormat::CssProperties},
        FormatForCase{"UpperCase", "/t/A.GPL", PaletteFormat::CssProperties,
                      PaletteFormat::GimpPalette},
        FormatForCase{"OtherExtension", "/t/a.txt", PaletteFormat::GimpPalette,
                      PaletteFormat::GimpPalette},
        FormatForCase{"NoExtension", "/t/a", PaletteFormat::CssProperties,
                      PaletteFormat::CssProperties},
        FormatForCase{"LastExtensionCounts", "/t/a.css.xml", PaletteFormat::CssProperties,
                      PaletteFormat::ColorTable},
        FormatForCase{"DotInTheFolder", "/t.gpl/a", PaletteFormat::ColorTable,
                      PaletteFormat::ColorTable},
        FormatForCase{"WindowsFolder", "C:\\t.css\\a", PaletteFormat::GimpPalette,
                      PaletteFormat::GimpPalette},
        FormatForCase{"ExtensionAlmostKnown", "/t/a.gpl2", PaletteFormat::ColorTable,
                      PaletteFormat::ColorTable}),
    RowName);

// Only the last extension goes, so "site.v2.gpl" keeps its ".v2", and a dot in a folder name cuts
// nothing off. Both kinds of slash end the folder part.
TEST(PaletteNameForPath, IsTheFileNameWithoutItsExtension) {
  EXPECT_EQ(PaletteNameForPath("/home/u/Web colors.gpl"), "Web colors");
  EXPECT_EQ(PaletteNameForPath("C:\\Users\\u\\site.v2.gpl"), "site.v2");
  EXPECT_EQ(PaletteNameForPath("/t.d/palette"), "palette");
  EXPECT_EQ(PaletteNameForPath("plain.gpl"), "plain");
}

// A model whose working table differs from its saved one, with an entry selected.
ColorTableModel EditedModel() {
  ColorTableModel model;
  // The saved and the start-up colours agree and only the working table differs, so the model
  // counts as modified.
  model.savedColors = {{"saved", 1}};
  model.startupColors = model.savedColors;
  model.currentColors = {{"working", 2}, {"second", 3}};
  // Points at "second", so a test can tell a selection that was reset from one that was kept.
  model.selectedIndex = 1;
  return model;
}

// The import touches only the working table. The saved colours stay as they were, so the user can
// still go back to them, and the unsaved entries are replaced without a question, since User fails
// the test on one.
TEST(ImportPalette, ReplacesTheWorkingTableWithAGimpPaletteThatCanBeSaved) {
  ColorTableModel model = EditedModel();
  User user;
  user.importChoice = FixturePath("odd_rows.gpl");
  EXPECT_TRUE(ImportColorTable(model, user));
  EXPECT_EQ(user.messages, Messages{kImported});
  EXPECT_EQ(model.currentColors, kOddRows);
  // An index kept from the old table would point at an unrelated entry, or past the end of a
  // shorter table.
  EXPECT_EQ(model.selectedIndex, -1);
  EXPECT_EQ(model.savedColors, (ColorTable{{"saved", 1}}));
  // Save after the import cannot fail because of a name the palette brought.
  TempFolder folder;
  ASSERT_TRUE(WriteColorTableFile(folder / "color.xml", model.currentColors));
  ColorTable back;
  ASSERT_EQ(ReadColorTableFile(folder / "color.xml", back), ReadColorTableResult::Read);
  EXPECT_EQ(back, kOddRows);
}

// The .txt extension says nothing about the format, so the header line has to. The "notes.txt"
// case of FailedImport is the counterpart: without that header the file is taken for a color
// table.
TEST(ImportPalette, KnowsAPaletteByItsFirstLine) {
  TempFolder folder;
  WriteBytes(folder / "palette.txt", "GIMP Palette\n1 2 3 one\n");
  ColorTableModel model = EditedModel();
  User user;
  user.importChoice = folder / "palette.txt";
  EXPECT_TRUE(ImportColorTable(model, user));
  EXPECT_EQ(user.messages, Messages{kImported});
  EXPECT_EQ(model.currentColors, (ColorTable{{"one", Rgb(1, 2, 3)}}));
}

struct FailedImportCase {
  const char* name;
  std::string fileName;
  std::optional<std::string> bytes;  // nothing: no file; empty name: a folder
  std::string message;
};

// One class serves a missing file, a folder in place of a file, and files with unusable content;
// `bytes` chooses between them.
class FailedImport : public ::testing::TestWithParam<FailedImportCase> {};

TEST_P(FailedImport, SaysWhyAndChangesNothing) {
  TempFolder folder;
  const std::string path = folder / GetParam().fileName;
  // An empty string in `bytes` asks for a folder at the path: something that exists but cannot be
  // read as a file. Without a value nothing is created, and any other text becomes the file's
  // content.
  if (GetParam().bytes && GetParam().bytes->empty()) {
    std::filesystem::create_directory(lumen_test::FileSystemPath(path));
  } else if (GetParam().bytes) {
    WriteBytes(path, *GetParam().bytes);
  }
  ColorTableModel model = EditedModel();
  // Copied before the import, so that the comparison below is with the state the user had and not
  // with constants.
  const ColorTableModel before = model;
  User user;
  user.importChoice = path;
  EXPECT_FALSE(ImportColorTable(model, user));
  EXPECT_EQ(user.messages, Messages{GetParam().message});
  EXPECT_EQ(model.currentColors, before.currentColors);
  EXPECT_EQ(model.selectedIndex, before.selectedIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailedImport,
    ::testing::Values(
        FailedImportCase{"MissingPalette", "gone.gpl", std::nullopt,
                         "Fail to load the GIMP palette."},
        FailedImportCase{"FolderNamedAsAPalette", "folder.gpl", "",
                         "Fail to load the GIMP palette."},
        FailedImportCase{"MissingColorTable", "gone.xml", std::nullopt,
                         "Fail to load the color table."},
        FailedImportCase{"PaletteWithoutHeader", "table.gpl", "<?xml version=\"1.0\"?>\r\n",
                         "Fail to load the GIMP palette: its first line is not \"GIMP "
                         "Palette\"."},
        FailedImportCase{"BadRow", "p.gpl", "GIMP Palette\n# one\n1 2\n",
                         "Fail to load the GIMP palette: line 3 is not \"red green blue "
                         "name\"."},
        FailedImportCase{"ValueAbove255", "p.GPL", "GIMP Palette\n300 0 0 x\n",
                         "Fail to load the GIMP palette: line 2 has a value above 255."},
        FailedImportCase{"TextThatIsNeither", "notes.txt", "hello",
                         "Fail to load the color table."}),
    RowName);

// Produces the expected bytes with the color table writer itself. It works in a temporary folder
// of its own, so the listing of the folder under test stays unaffected. The check is an EXPECT
// because a fatal assertion cannot be used in a function that returns a value.
std::string ColorTableBytes(const ColorTable& table) {
  TempFolder folder;
  EXPECT_TRUE(WriteColorTableFile(folder / "t.xml", table));
  return ReadBytes(folder / "t.xml");
}

// `written` differs from `selectedFilter` only where the extension overrules the filter.
struct ExportCase {
  const char* name;
  std::string fileName;
  PaletteFormat selectedFilter;
  PaletteFormat written;
};

class ExportPalette : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportPalette, WritesTheChosenFormatWithoutSavingTheTable) {
  TempFolder folder;
  ColorTableModel model = EditedModel();
  model.currentColors = kWritten;
  User user;
  user.exportChoice = ExportChoice{folder / GetParam().fileName, GetParam().selectedFilter};
  ExportColorTable(model, user);
  EXPECT_EQ(user.messages, Messages{kExported});
  std::string expected;
  // A color table is compared with what saving would write, and CSS with the fixture. A GIMP
  // palette also carries a name, which comes from the chosen file: "t.gpl" must be written as the
  // palette "t".
  switch (GetParam().written) {
    case PaletteFormat::ColorTable:
      expected = ColorTableBytes(kWritten);
      break;
    case PaletteFormat::GimpPalette:
      expected = FormatGimpPalette(kWritten, PaletteNameForPath(GetParam().fileName));
      break;
    case PaletteFormat::CssProperties:
      expected = ReadFixture("palettes/written.css");
      break;
  }
  EXPECT_EQ(ReadBytes(folder / GetParam().fileName), expected);
  // The exported file must be alone in the folder, with no temporary file left beside it.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{GetParam().fileName});
  // Exporting is not saving: the working table still differs from the saved colours, so the model
  // must go on counting as modified.
  EXPECT_TRUE(model.IsModified());
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ExportPalette,
    ::testing::Values(ExportCase{"ColorTable", "t.xml", PaletteFormat::ColorTable,
                                 PaletteFormat::ColorTable},
                      ExportCase{"GimpPalette", "written.gpl", PaletteFormat::GimpPalette,
                                 PaletteFormat::GimpPalette},
                      ExportCase{"CssProperties", "t.css", PaletteFormat::CssProperties,
                                 PaletteFormat::CssProperties},
                      ExportCase{"ExtensionOverFilter", "t.gpl", PaletteFormat::ColorTable,
                                 PaletteFormat::GimpPalette},
                      ExportCase{"FilterForAnotherExtension", "t.txt", PaletteFormat::CssProperties,
                                 PaletteFormat::CssProperties}),
    RowName);

// Both exports use the same filter, so only the extension can make the results differ.
TEST(ExportPalette, WithTheColorTableFilterTheExtensionDecidesAndOthersAreColorTables) {
  TempFolder folder;
  ColorTableModel model;
  model.currentColors = {{"one", Rgb(1, 2, 3)}};
  User user;
  user.exportChoice = ExportChoice{folder / "p.gpl", PaletteFormat::ColorTable};
  ExportColorTable(model, user);
  user.exportChoice = ExportChoice{folder / "p.dat", PaletteFormat::ColorTable};
  ExportColorTable(model, user);
  EXPECT_EQ(user.messages, (Messages{kExported, kExported}));
  EXPECT_EQ(ReadBytes(folder / "p.gpl"), FormatGimpPalette(model.currentColors, "p"));
  EXPECT_EQ(ReadBytes(folder / "p.dat"), ColorTableBytes(model.currentColors));
}

// The name is a std::string, unlike in the other case types, because ExportFaultCases puts it
// together at run time.
struct ExportFaultCase {
  std::string name;
  PaletteFormat format;
  lumen::FileStep step;
};

class ExportUnderFaults : public ::testing::TestWithParam<ExportFaultCase> {};

TEST_P(ExportUnderFaults, KeepsTheOldFileWholeAndSaysSo) {
  TempFolder folder;
  // An extension that names no format, so the filter of the case decides what is written.
  const std::string path = folder / "export.out";
  WriteBytes(path, "old bytes");
  ColorTableModel model;
  model.currentColors = kWritten;
  User user;
  user.exportChoice = ExportChoice{path, GetParam().format};
  {
    // The hook lives only for the export. Its scope ends before the checks, so reading the old
    // file and listing the folder run without the fault.
    ScopedFaultHook hook(FailStep(GetParam().step));
    ExportColorTable(model, user);
  }
  EXPECT_EQ(user.messages, Messages{kSaveFailed});
  EXPECT_EQ(ReadBytes(path), "old bytes");
  // Whatever the step that failed, even the final rename, nothing may remain beside the old file.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"export.out"});
}

// Pairs each of the two formats with each of the five steps, ten cases from GimpCreate to
// CssRename. The parts are plain letters because GoogleTest accepts only letters, digits and
// underscores in case names.
std::vector<ExportFaultCase> ExportFaultCases() {
  const std::pair<PaletteFormat, const char*> formats[] = {{PaletteFormat::GimpPalette, "Gimp"},
                                                           {PaletteFormat::CssProperties, "Css"}};
  const std::pair<lumen::FileStep, const char*> steps[] = {{lumen::FileStep::Create, "Create"},
                                                           {lumen::FileStep::Write, "Write"},
                                                           {lumen::FileStep::Sync, "Sync"},
                                                           {lumen::FileStep::Close, "Close"},
                                                           {lumen::FileStep::Rename, "Rename"}};
  std::vector<ExportFaultCase> cases;
  for (const auto& [format, formatName] : formats) {
    for (const auto& [step, stepName] : steps)
      cases.push_back({std::string(formatName) + stepName, format, step});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, ExportUnderFaults, ::testing::ValuesIn(ExportFaultCases()),
                         RowName);

// The folder must still be empty afterwards: a failed export does not create the missing folder on
// its way.
TEST(ExportPalette, IntoAMissingFolderFails) {
  TempFolder folder;
  User user;
  user.exportChoice = ExportChoice{folder / "missing/p.css", PaletteFormat::CssProperties};
  ExportColorTable(ColorTableModel(), user);
  EXPECT_EQ(user.messages, Messages{kSaveFailed});
  EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace velmora
