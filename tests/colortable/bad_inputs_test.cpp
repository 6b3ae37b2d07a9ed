// Colour tables from bad files and to bad places: each command ends with its message, no file
// is lost or changed that should not be, and nothing else appears beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "colortable/color_table_file.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "support/velmora/export_choice.h"

namespace velmora {
namespace {

using lumen_test::FileSystemPath;
using lumen_test::ReadBytes;
using lumen_test::ReadFixture;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;
using Messages = std::vector<std::string>;

// Runs the colour table's import, start-up load, export and save against real files, folders and
// symbolic links in a temporary folder. A scripted user names the file to open or write and keeps
// the messages that the commands show. A test typically puts its input in place, runs a command on
// a model, then compares the messages, the model's colours and the bytes on disk. Files are
// compared whole, so the texts built here must match the writer's output byte for byte, down to
// the CRLF line ends.
constexpr const char* kLoadFailed =
    "Fail to load color table, please close this program and execute again.";
constexpr const char* kImported = "Imported successfully.";
constexpr const char* kImportFailed = "Fail to load the color table.";
constexpr const char* kExported = "Exported successfully.";
constexpr const char* kSaveFailed = "Fail to save the color table.";
constexpr const char* kSaved = "Successfully saved.";

// Answers from fields that the test sets, so no window is needed. Messages pile up across commands
// in the order shown, so comparing the whole list also catches an extra message or a missing one.
class User : public ColorTableUser {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  // The question is not recorded: a test that compares `messages` does not notice that one was
  // asked.
  Answer Ask(const std::string&, bool) override { return Answer::No; }
  std::optional<std::string> ChooseImportFile() override { return choice; }
  std::optional<ExportChoice> ChooseExportFile() override {
    return lumen_test::ColorTableExport(choice);
  }

  Messages messages;
  // Serves both import and export. A test that reads one file and writes another must set it again
  // between the two commands.
  std::optional<std::string> choice;
};

// Must stay above `kTwoText`: that constant is built at program start by a call that reads this
// string, and the strings of one source file are initialised in the order of their definitions.
const std::string kHeader = "<?xml version=\"1.0\"?>\r\n";

// `colours` brings its own line ends. With rows named Color1, Color2 and so on, the result equals
// a saved or exported file; the reader also takes other element names, as the rows with `<C` show.
std::string TableText(const std::string& colours) {
  return kHeader + "<PlumvantorColorListXML Version=\"1.0\">\r\n<ColorList>\r\n" + colours +
         "</ColorList>\r\n</PlumvantorColorListXML>\r\n";
}

// Opens `depth` elements inside one another and closes them again. A reader that called itself
// once per level could run out of stack on a large depth.
std::string Nested(int depth) {
  std::string text = kHeader;
  // A level takes 7 bytes, 3 for the opening tag and 4 for the closing one, so a depth of
  // 1,000,000 gives about 7 MB. The cast comes before the multiplication, which is then done in
  // size_t rather than int.
  text.reserve(text.size() + static_cast<std::size_t>(depth) * 7);
  for (int i = 0; i < depth; ++i)
    text += "<e>";
  for (int i = 0; i < depth; ++i)
    text += "</e>";
  return text;
}

// What stands where the table file is read from.
enum class Place { File, Folder, LinkToFile };

// One input for both import and start-up. Whether `table` is set decides the expected message as
// well as the expected colours. `bytes` has no effect for a folder.
struct ReadCase {
  // Becomes the end of the test's name, so it must be unique in the list and hold only letters and
  // digits.
  std::string name;
  Place place;
  std::string bytes;
  // The table it reads as; none when it does not read.
  std::optional<ColorTable> table;
};

// GoogleTest finds this through the argument's namespace and prints the row's name in a failure;
// without it the output would be a dump of the object's bytes.
void PrintTo(const ReadCase& row, std::ostream* out) {
  *out << row.name;
}

// Puts the row's file, folder or link (to `linkTarget`) at `path`.
void PlaceAt(const ReadCase& row, const std::string& path, const std::string& linkTarget) {
  // The temporary folder starts without the subfolders that the tests' paths name, and neither
  // writing a file nor making a link creates them.
  std::filesystem::create_directories(FileSystemPath(path).parent_path());
  switch (row.place) {
    case Place::File:
      WriteBytes(path, row.bytes);
      break;
    case Place::Folder:
      std::filesystem::create_directory(FileSystemPath(path));
      break;
    case Place::LinkToFile:
      WriteBytes(linkTarget, row.bytes);
      std::filesystem::create_symlink(linkTarget, path);
      break;
  }
}

// The counterpart of PlaceAt: the same three cases, checked after the command has run.
void ExpectUntouched(const ReadCase& row, const std::string& path, const std::string& target) {
  switch (row.place) {
    case Place::File:
      EXPECT_EQ(ReadBytes(path), row.bytes);
      break;
    case Place::Folder:
      EXPECT_TRUE(std::filesystem::is_directory(FileSystemPath(path)));
      // Also notices a file that the command dropped inside the folder.
      EXPECT_TRUE(std::filesystem::is_empty(FileSystemPath(path)));
      break;
    case Place::LinkToFile:
      // is_symlink looks at the link itself. A command that put a plain file in the link's place
      // would fail here, even if the bytes were right.
      EXPECT_TRUE(std::filesystem::is_symlink(path));
      EXPECT_EQ(ReadBytes(target), row.bytes);
      break;
  }
}

// Blanks, quotes and non-ASCII letters; Windows allows no double quotes in names.
#ifdef _WIN32
const std::string kOddFolder = "my 'tables' \xC3\xA9t\xC3\xA9";
#else
const std::string kOddFolder = "my \"tables\" \xC3\xA9t\xC3\xA9";
#endif

// Each row runs through both tests below. Despite the name, four of the ten rows do read, and show
// what the reader tolerates.
class BadTableFile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(BadTableFile, ImportEndsWithItsMessageAndChangesNoFile) {
  const ReadCase& row = GetParam();
  TempFolder folder;
  // The slash binds tighter than the plus, so the text is appended to the finished path of the odd
  // folder.
  const std::string path = folder / kOddFolder + "/it's a table.xml";
  PlaceAt(row, path, folder / "target.xml");
  ColorTableModel model;
  // A colour that none of the rows holds, so the check below can tell a kept table from a replaced
  // one.
  model.currentColors = {{"working", 0x123456}};
  User user;
  user.choice = path;

  EXPECT_EQ(ImportColorTable(model, user), row.table.has_value());
  EXPECT_EQ(user.messages, Messages{row.table ? kImported : kImportFailed});
  // A successful import replaces the working colours rather than adding to them: "working" is
  // gone. After a failure it is still there, unchanged.
  EXPECT_EQ(model.currentColors, row.table.value_or(ColorTable{{"working", 0x123456}}));
  ExpectUntouched(row, path, folder / "target.xml");
}

TEST_P(BadTableFile, StartUpEndsWithItsMessageAndLeavesTheFileAlone) {
  const ReadCase& row = GetParam();
  TempFolder folder;
  const std::string documents = folder / "Documents";
  const std::string path = ColorTablePath(documents);
  PlaceAt(row, path, folder / "target.xml");
  ColorTableModel model;
  User user;

  LoadAtStartup(model, documents, user);
  // Start-up reports only failure; a table that reads is loaded without a message.
  EXPECT_EQ(user.messages, row.table ? Messages{} : Messages{kLoadFailed});
  EXPECT_EQ(model.currentColors, row.table.value_or(ColorTable{}));
  // Holds for a refused file too: both tables are then empty, and so the model does not count as
  // modified.
  EXPECT_EQ(model.startupColors, model.currentColors);
  EXPECT_FALSE(model.IsModified());
  ExpectUntouched(row, path, folder / "target.xml");
  // Exactly one entry, the one that PlaceAt made. A link's target lies outside this folder and
  // does not count. The empty braces make the end iterator.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ColorTableFolder(documents)), {}), 1);
}

// The file shows a colour's value as six hexadecimal digits, padded with zeros: 0 is "000000" and
// 0x0080ff is "0080ff".
const ColorTable kTwo{{"black", 0}, {"orange", 0x0080ff}};
const std::string kTwoText = TableText(
    "<Color1 Name=\"black\" Color=\"000000\"/>\r\n<Color2 Name=\"orange\" Color=\"0080ff\"/>\r\n");

// Strings with zero bytes are given their length, since the plain constructor would stop at the
// first zero; change the length with the text. In the row with two such bytes the name keeps all
// three of its bytes, while the colour ends at the zero: "ff\0ff" reads as 0xff.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadTableFile,
    ::testing::Values(
        ReadCase{"ZeroBytes", Place::File, "", std::nullopt},
        ReadCase{"Binary", Place::File, std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF", 17),
                 std::nullopt},
        ReadCase{"NulBytesInANameAndAColour", Place::File,
                 TableText(std::string("<C Name=\"a\0b\" Color=\"ff\0ff\"/>\r\n", 31)),
                 ColorTable{{std::string("a\0b", 3), 0xff}}},
        ReadCase{"NulByteOutsideAValue", Place::File,
                 TableText(std::string("<C\0 Name=\"a\" Color=\"1\"/>\r\n", 26)), std::nullopt},
        ReadCase{"InvalidUtf8InAName", Place::File,
                 TableText("<C Name=\"\xC3\x28\xFF\xED\xA0\x80\" Color=\"1\"/>\r\n"),
                 ColorTable{{"\xC3\x28\xFF\xED\xA0\x80", 1}}},
        ReadCase{"CarriageReturnLineEnds", Place::File,
                 "<?xml version=\"1.0\"?>\r<R>\r<ColorList>\r<C Name=\"a\rb\" Color=\"1\"/>\r"
                 "</ColorList>\r</R>\r",
                 ColorTable{{"a\rb", 1}}},
        ReadCase{"AMillionNestedElements", Place::File, Nested(1'000'000), std::nullopt},
        ReadCase{"UnclosedComment", Place::File, TableText("<!-- <C Name=\"a\" Color=\"1\"/>\r\n"),
                 std::nullopt},
        ReadCase{"FolderInPlaceOfTheFile", Place::Folder, "", std::nullopt},
        ReadCase{"BehindASymbolicLink", Place::LinkToFile, kTwoText, kTwo}),
    [](const auto& info) { return info.param.name; });

TEST(ImportColorTable, FromAMissingFolderFailsAndCreatesNothing) {
  TempFolder folder;
  ColorTableModel model;
  User user;
  user.choice = folder / "missing/table.xml";
  EXPECT_FALSE(ImportColorTable(model, user));
  EXPECT_EQ(user.messages, Messages{kImportFailed});
  // Neither the missing folder nor a file has been made on the way to the failure.
  EXPECT_TRUE(folder.Names().empty());
}

TEST(LoadAtStartup, ADanglingLinkGetsTheFactoryTableWhereItPoints) {
  TempFolder folder;
  const std::string documents = folder / "Documents";
  std::filesystem::create_directories(ColorTableFolder(documents));
  // The link exists but its target does not. Start-up treats this as a table not there yet, not as
  // a bad file, so it writes the factory table and shows no message.
  std::filesystem::create_symlink(folder / "elsewhere.xml", ColorTablePath(documents));
  ColorTableModel model;
  User user;
  LoadAtStartup(model, documents, user);
  EXPECT_TRUE(user.messages.empty());
  EXPECT_EQ(model.currentColors.size(), 149u);
  EXPECT_TRUE(std::filesystem::is_symlink(ColorTablePath(documents)));
  EXPECT_EQ(ReadBytes(folder / "elsewhere.xml"), ReadFixture("factory_color.xml"));
}

// Where Export and Save write to.
struct WriteCase {
  std::string name;
  // The chosen path, relative to the test's folder.
  std::string path;
  // Made before: a folder at the path, or a link at the path to "target.xml" that holds "old".
  bool folderInTheWay;
  // Not to be set together with `folderInTheWay`: create_symlink throws when something already
  // stands at the path.
  bool link;
  // Whether the export should succeed. It also decides whether the parent folder is made
  // beforehand, which is what leaves the folder of the "MissingFolder" row missing.
  bool writes;
};

void PrintTo(const WriteCase& row, std::ostream* out) {
  *out << row.name;
}

class ExportPlace : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ExportPlace, WritesTheWholeTableOrNothing) {
  const WriteCase& row = GetParam();
  TempFolder folder;
  const std::string path = folder / row.path;
  if (row.writes)
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  if (row.folderInTheWay)
    std::filesystem::create_directories(path);
  if (row.link) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteBytes(folder / "target.xml", "old");
    std::filesystem::create_symlink(folder / "target.xml", path);
  }
  ColorTableModel model;
  model.currentColors = kTwo;
  User user;
  user.choice = path;

  ExportColorTable(model, user);
  EXPECT_EQ(user.messages, Messages{row.writes ? kExported : kSaveFailed});
  // The link comes first because its row also has `writes` set; the plain branch would read the
  // right bytes through the link without noticing whether the link survived.
  if (row.link) {
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ReadBytes(folder / "target.xml"), kTwoText);
  } else if (row.folderInTheWay) {
    EXPECT_TRUE(std::filesystem::is_empty(path));
  } else if (row.writes) {
    EXPECT_EQ(ReadBytes(path), kTwoText);
  } else {
    EXPECT_TRUE(folder.Names().empty());
  }
  // No temporary file is left beside the target.
  const std::filesystem::path place = std::filesystem::path(path).parent_path();
  // In the "MissingFolder" row there is no such folder, and directory_iterator would throw.
  if (std::filesystem::is_directory(place)) {
    for (const auto& entry : std::filesystem::directory_iterator(place))
      EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, ExportPlace,
    ::testing::Values(WriteCase{"BlanksNonAsciiAndQuotes",
                                "my \"tables\" \xC3\xA9t\xC3\xA9/it's a table.xml", false, false,
                                true},
                      WriteCase{"FolderInTheWay", "table.xml", true, false, false},
                      WriteCase{"MissingFolder", "missing/table.xml", false, false, false},
                      WriteCase{"BehindASymbolicLink", "link.xml", false, true, true}),
    [](const auto& info) { return info.param.name; });

TEST(SaveColorTable, ThroughALinkedColorXmlReplacesTheFileItPointsTo) {
  TempFolder folder;
  const std::string documents = folder / "Documents";
  std::filesystem::create_directories(ColorTableFolder(documents));
  WriteBytes(folder / "shared.xml", kTwoText);
  // A relative target counts from the link's own folder, not from the working directory. Two steps
  // up reach the temporary folder as long as the table lies one folder below Documents.
  std::filesystem::create_symlink("../../shared.xml", ColorTablePath(documents));
  ColorTableModel model;
  User user;
  LoadAtStartup(model, documents, user);
  ASSERT_EQ(model.currentColors, kTwo);
  // Indexes start at 0, so this picks "orange" and leaves "black" alone in the saved file.
  model.SelectIndex(1);
  model.RemoveSelected();
  SaveColorTable(model, documents, user);
  EXPECT_EQ(user.messages, Messages{kSaved});
  EXPECT_TRUE(std::filesystem::is_symlink(ColorTablePath(documents)));
  EXPECT_EQ(ReadBytes(folder / "shared.xml"),
            TableText("<Color1 Name=\"black\" Color=\"000000\"/>\r\n"));
}

TEST(ExportColorTable, OverTheFileJustImported) {
  TempFolder folder;
  WriteBytes(folder / "table.xml", kTwoText);
  ColorTableModel model;
  User user;
  user.choice = folder / "table.xml";
  ASSERT_TRUE(ImportColorTable(model, user));
  // Moves "black" below "orange". The element names follow the new order: "orange" is written as
  // Color1, though it was read as Color2.
  model.SelectIndex(0);
  model.MoveSelectedDown();
  ExportColorTable(model, user);
  // The extra parentheses keep the macro from taking the comma inside the braces as the start of
  // another argument.
  EXPECT_EQ(user.messages, (Messages{kImported, kExported}));
  EXPECT_EQ(ReadBytes(folder / "table.xml"),
            TableText("<Color1 Name=\"orange\" Color=\"0080ff\"/>\r\n"
                      "<Color2 Name=\"black\" Color=\"000000\"/>\r\n"));
}

struct UnstorableNameCase {
  std::string name;
  // A Name attribute's value as it stands in an imported file.
  std::string value;
};

void PrintTo(const UnstorableNameCase& row, std::ostream* out) {
  *out << row.name;
}

class NameTheFormatCannotHold : public ::testing::TestWithParam<UnstorableNameCase> {};

// The reader takes zero bytes inside a value, but the format cannot hold one. Cutting the name at
// it would change the name, or, after a backslash, leave a final backslash that hides the closing
// quote, so that the saved file no longer reads at the next start.
TEST_P(NameTheFormatCannotHold, SaveAndExportRefuseTheTableAndTheNextStartStillLoads) {
  TempFolder folder;
  const std::string documents = folder / "Documents";
  std::filesystem::create_directories(ColorTableFolder(documents));
  // A good table stands in place first, so a refused save can be seen to keep it.
  WriteBytes(ColorTablePath(documents), kTwoText);
  WriteBytes(folder / "import.xml",
             TableText("<C Name=\"" + GetParam().value + "\" Color=\"1\"/>\r\n"));
  ColorTableModel model;
  User user;
  LoadAtStartup(model, documents, user);
  user.choice = folder / "import.xml";
  ASSERT_TRUE(ImportColorTable(model, user));
  // Stops here if the reader dropped or cut the name, since the refusals below would then prove
  // nothing.
  ASSERT_EQ(model.currentColors, (ColorTable{{GetParam().value, 1}}));

  SaveColorTable(model, documents, user);
  user.choice = folder / "export.xml";
  ExportColorTable(model, user);
  EXPECT_EQ(user.messages, (Messages{kImported, kSaveFailed, kSaveFailed}));
  EXPECT_EQ(ReadBytes(ColorTablePath(documents)), kTwoText);
  EXPECT_FALSE(std::filesystem::exists(folder / "export.xml"));
  // The imported table has not reached the disk, so the refused save must not mark it as saved.
  EXPECT_TRUE(model.IsModified());

  // A fresh model and user stand for the program's next start.
  ColorTableModel next;
  User nextUser;
  LoadAtStartup(next, documents, nextUser);
  EXPECT_TRUE(nextUser.messages.empty());
  EXPECT_EQ(next.currentColors, kTwo);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameTheFormatCannotHold,
    ::testing::Values(UnstorableNameCase{"ZeroByte", std::string("a\0b", 3)},
                      UnstorableNameCase{"ZeroByteAfterABackslash", std::string("a\\\0b", 4)},
                      UnstorableNameCase{"BackslashAndZeroByteAtTheEnd", std::string("a\\\0", 3)}),
    [](const auto& info) { return info.param.name; });

TEST(ParseColorTableText, ReadsAsTheFileReads) {
  TempFolder folder;
  const std::string text = ReadFixture("lenient_color.xml");
  WriteBytes(folder / "t.xml", text);
  ColorTable fromFile;
  // Starts with an entry that must vanish: parsing replaces the table's contents.
  ColorTable fromText{{"replaced", 1}};
  ASSERT_EQ(ReadColorTableFile(folder / "t.xml", fromFile), ReadColorTableResult::Read);
  ASSERT_TRUE(ParseColorTableText(text, fromText));
  EXPECT_EQ(fromText, fromFile);
  // The first 40 bytes are no complete table. The failed parse must leave the earlier result in
  // place, which the next line checks.
  EXPECT_FALSE(ParseColorTableText(text.substr(0, 40), fromText));
  EXPECT_EQ(fromText, fromFile);
}

}  // namespace
}  // namespace velmora
