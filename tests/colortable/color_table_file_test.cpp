/*
 * Checks how a color table moves between memory and disk: loading at startup, saving, import,
 * export, the two resets and the question asked before exit. The tests use real files in temporary
 * folders, a scripted user in place of dialogs, and injected faults for errors that are hard to
 * cause otherwise. The fixture writes a two-entry color.xml and loads it, so its tests start from
 * an unmodified model; they then act on the model and compare the working, saved and startup
 * tables, the messages and the bytes on disk. Loading has to come first, since it fills the tables
 * that later steps compare with.
 */
#include "colortable/color_table_file.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "colortable/factory_colors.h"
#include "support/file_bytes.h"
#include "support/file_faults.h"
#include "support/temp_folder.h"
#include "support/velmora/export_choice.h"

namespace velmora {
namespace {

using lumen_test::FailStep;
using lumen_test::ReadBytes;
using lumen_test::ReadFixture;
using lumen_test::ScopedFaultHook;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;
using Answer = ColorTableUser::Answer;

// These texts are compared whole with what the user is shown, so rewording one in the program
// means changing it here too. Startup and import failures have different texts, which lets a test
// tell the two paths apart.
constexpr const char* kLoadFailed =
    "Fail to load color table, please close this program and execute again.";
constexpr const char* kSaved = "Successfully saved.";
constexpr const char* kSaveFailed = "Fail to save the color table.";
constexpr const char* kImported = "Imported successfully.";
constexpr const char* kImportFailed = "Fail to load the color table.";
constexpr const char* kExported = "Exported successfully.";
constexpr const char* kStartupQuestion =
    "Do you want to reset the color table to the default value of startup?";
constexpr const char* kFactoryQuestion =
    "Do you want to reset the color table to the default value of factory?";
constexpr const char* kExitQuestion = "The color table is modified, Save before exit?";

// Plays the user: records every message and question, answers from a script.
class ScriptedUser : public ColorTableUser {
 public:
  // Kept in the order shown. Tests compare the whole list, so an additional message fails them as
  // much as a missing one.
  std::vector<std::string> messages;
  std::vector<std::pair<std::string, bool>> questions;  // text, with Cancel
  std::deque<Answer> answers;
  // No value means that the user cancelled the chooser. That is the state of a new ScriptedUser,
  // so a test has to set a path before an import or export can do anything.
  std::optional<std::string> importChoice;
  std::optional<std::string> exportChoice;

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  Answer Ask(const std::string& question, bool withCancel) override {
    questions.emplace_back(question, withCancel);
    // A question beyond the script is recorded as a test failure, but still gets an answer so that
    // the calling code can return. Cancel is given because front() on an empty deque is undefined.
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << question;
      return Answer::Cancel;
    }
    // Copied before the pop, because pop_front destroys the element and a reference to it would
    // dangle.
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::optional<std::string> ChooseImportFile() override { return importChoice; }
  std::optional<ExportChoice> ChooseExportFile() override {
    return lumen_test::ColorTableExport(exportChoice);
  }
};

using Messages = std::vector<std::string>;

// The baseline of the fixture: it is the working, saved and startup table at once, until a test
// edits one of them.
const ColorTable kTwoColors{{"orange", 0x0080ff}, {"sky", 0xffbf00}};

ColorTable Factory() {
  ColorTable table;
  BuildFactoryTable(table);
  return table;
}

// Gives the bytes the writer produces for a table, by writing it to a folder of its own and
// reading it back. Comparing with this shows which table a file holds, but not that the layout is
// right, since both sides come from the same writer. The layout itself is pinned by the factory
// fixture and by the literal text in the IsLenient test. EXPECT is used because ASSERT needs a
// function returning void.
std::string TableFileBytes(const ColorTable& table) {
  TempFolder folder;
  EXPECT_TRUE(WriteColorTableFile(folder / "t.xml", table));
  return ReadBytes(folder / "t.xml");
}

// A documents folder whose color.xml holds kTwoColors, loaded into the model.
class ColorTableStorage : public ::testing::Test {
 protected:
  // The file must be in place before the load, since a load that finds none writes the factory
  // table instead. The assertions stop a test whose starting state is wrong, before it can report
  // misleading failures.
  void SetUp() override {
    std::filesystem::create_directories(ColorTableFolder(documents));
    WriteBytes(path, TableFileBytes(kTwoColors));
    LoadAtStartup(model, documents, user);
    ASSERT_EQ(model.currentColors, kTwoColors);
    ASSERT_TRUE(user.messages.empty());
  }

  // The order of these members matters: documents is built from folder, and path from documents,
  // and members are initialized in the order of declaration.
  TempFolder folder;
  const std::string documents = folder / "Documents";
  const std::string path = ColorTablePath(documents);
  ColorTableModel model;
  ScriptedUser user;
};

TEST(ColorTableLocation, IsLumenframeColorXmlInTheDocumentsFolder) {
#ifdef _WIN32
  EXPECT_EQ(ColorTableFolder("C:\\Users\\u\\Documents"), "C:\\Users\\u\\Documents\\Lumenframe");
  EXPECT_EQ(ColorTablePath("C:\\Users\\u\\Documents"),
            "C:\\Users\\u\\Documents\\Lumenframe\\color.xml");
#else
  EXPECT_EQ(ColorTableFolder("/home/u/Documents"), "/home/u/Documents/Lumenframe");
  EXPECT_EQ(ColorTablePath("/home/u/Documents"), "/home/u/Documents/Lumenframe/color.xml");
  // An empty documents path still gives a usable-looking path at the root. The path functions do
  // not signal the missing folder, so the load and save have to look at the documents path
  // themselves.
  EXPECT_EQ(ColorTableFolder(""), "/Lumenframe");
  EXPECT_EQ(ColorTablePath(""), "/Lumenframe/color.xml");
#endif
}

TEST(EnsureFolder, CreatesMissingParentsAndRefusesFiles) {
  TempFolder folder;
  WriteBytes(folder / "file", "kept");
  EXPECT_TRUE(EnsureFolder(folder.path()));
#ifndef _WIN32
  // A link that leads to a directory counts as a folder, so a documents folder reached through a
  // link is accepted.
  std::filesystem::create_directory_symlink(folder.path(), folder / "link");
  EXPECT_TRUE(EnsureFolder(folder / "link"));
#endif
  EXPECT_TRUE(EnsureFolder(folder / "a/b/c"));
  EXPECT_TRUE(std::filesystem::is_directory(folder / "a/b/c"));
  EXPECT_FALSE(EnsureFolder(folder / "file"));
  // A plain file in the middle of the path makes the call return false instead of throwing, and
  // the file keeps its content.
  EXPECT_FALSE(EnsureFolder(folder / "file/below/deeper"));
  EXPECT_EQ(ReadBytes(folder / "file"), "kept");
  EXPECT_FALSE(EnsureFolder(""));
}

TEST(LoadAtStartup, FirstStartCreatesFolderAndFactoryFile) {
  TempFolder folder;
  // Neither home nor Documents exists yet, so the load has to create the parents as well as the
  // table's own folder.
  const std::string documents = folder / "home/Documents";
  ColorTableModel model;
  ScriptedUser user;
  LoadAtStartup(model, documents, user);

  EXPECT_TRUE(std::filesystem::is_directory(ColorTableFolder(documents)));
  // Compared with a stored fixture instead of TableFileBytes(Factory()), so that a change in the
  // writer's layout is noticed as well as a change in the colours.
  EXPECT_EQ(ReadBytes(ColorTablePath(documents)), ReadFixture("factory_color.xml"));
  EXPECT_EQ(model.currentColors, Factory());
  // The three tables must agree after a first start. If the saved one stayed empty, the untouched
  // table would count as modified and exit would ask about it.
  EXPECT_EQ(model.savedColors, Factory());
  EXPECT_EQ(model.startupColors, Factory());
  EXPECT_FALSE(model.IsModified());
  EXPECT_EQ(model.selectedIndex, -1);
  EXPECT_TRUE(user.messages.empty());
}

struct UnreadableCase {
  const char* name;
  std::string bytes;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct. It prints the short name in place of the raw file bytes.
void PrintTo(const UnreadableCase& row, std::ostream* out) {
  *out << row.name;
}

class UnreadableColorXml : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableColorXml, IsLeftUntouchedAndTheTableStaysEmpty) {
  TempFolder folder;
  const std::string documents = folder.path();
  std::filesystem::create_directory(ColorTableFolder(documents));
  WriteBytes(ColorTablePath(documents), GetParam().bytes);
  ColorTableModel model;
  ScriptedUser user;
  LoadAtStartup(model, documents, user);

  // The load must neither repair nor replace a file it cannot parse; the bytes may still be of use
  // to the user.
  EXPECT_EQ(ReadBytes(ColorTablePath(documents)), GetParam().bytes);
  EXPECT_EQ(user.messages, Messages{kLoadFailed});
  EXPECT_TRUE(model.currentColors.empty() && model.savedColors.empty() &&
              model.startupColors.empty());
  // The factory table does not depend on the file: the model has it from construction, so a reset
  // to factory still works after a failed load.
  EXPECT_EQ(model.factoryColors.size(), 149u);
}

// The cases include a good table that is refused only for the byte order mark before it, and one
// cut after 500 bytes, where no entries from the part before the cut may be kept. The name of each
// row becomes part of the test name, so names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Contents, UnreadableColorXml,
    ::testing::Values(UnreadableCase{"EmptyFile", ""},
                      UnreadableCase{"NotMarkup", "name,color\nblack,000000\n"},
                      UnreadableCase{"ByteOrderMark",
                                     "\xEF\xBB\xBF" + ReadFixture("factory_color.xml")},
                      UnreadableCase{"CutShort", ReadFixture("factory_color.xml").substr(0, 500)},
                      UnreadableCase{"UnescapedQuoteInAName",
                                     "<?xml version=\"1.0\"?>\r\n<R>\r\n<ColorList>\r\n"
                                     "<Color1 Name=\"a\"b\" Color=\"000000\"/>\r\n"
                                     "</ColorList>\r\n</R>\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A color.xml that is there but does not open (no read permission, a security module's refusal)
// or fails to read (a disk or network error) is the user's table: it is never replaced by the
// factory table.
TEST(LoadAtStartup, AFileThatFailsToOpenOrReadIsNotReplaced) {
  for (const lumen::FileStep step : {lumen::FileStep::Open, lumen::FileStep::Read}) {
    SCOPED_TRACE(lumen_test::StepName(step));
    TempFolder folder;
    std::filesystem::create_directory(ColorTableFolder(folder.path()));
    const std::string bytes = TableFileBytes(kTwoColors);
    WriteBytes(ColorTablePath(folder.path()), bytes);
    ColorTableModel model;
    ScriptedUser user;
    {
      // The hook lives for the load alone. The file is written before it and checked after it, so
      // neither step meets the fault.
      ScopedFaultHook hook(FailStep(step));
      LoadAtStartup(model, folder.path(), user);
    }
    EXPECT_EQ(ReadBytes(ColorTablePath(folder.path())), bytes);
    EXPECT_EQ(user.messages, Messages{kLoadFailed});
    EXPECT_TRUE(model.currentColors.empty());
  }
}

// Without a documents folder there is no place for the table: nothing is read or written, not
// even at the root of the current drive.
TEST(LoadAtStartup, WithoutADocumentsFolderWritesNothing) {
  TempFolder folder;
  // The working directory belongs to the whole process, so it is kept here and restored before the
  // expectations run. While it points to the empty temporary folder, a file written by a relative
  // path would land there and show up in folder.Names().
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  ColorTableModel model;
  ScriptedUser user;
  LoadAtStartup(model, "", user);
  // The saved table is empty after the failed load, so one added colour makes the model modified.
  // That leads ConfirmExit to ask, and the scripted Yes leads it to a save that has no place to
  // write.
  model.AddColor("new", 0x010203);
  user.answers = {Answer::Yes};
  const bool closes = ConfirmExit(model, "", user);
  std::filesystem::current_path(previous);
  EXPECT_EQ(user.messages, (Messages{kLoadFailed, kSaveFailed}));
  EXPECT_FALSE(closes);
  EXPECT_TRUE(folder.Names().empty());
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path("/") / "Lumenframe" / "color.xml"));
}

TEST(LoadAtStartup, UnwritableDefaultFileStartsEmpty) {
  TempFolder folder;
  WriteBytes(folder / "file", "kept");
  // A folder where color.xml should be, and a documents folder below a plain file.
  std::filesystem::create_directories(ColorTablePath(folder / "a"));
  // The first path gets as far as color.xml but finds a directory there; the second fails earlier,
  // because its folder cannot be created below a plain file. Both end with the same message and
  // empty tables.
  for (const std::string& documents : {folder / "a", folder / "file/Documents"}) {
    ColorTableModel model;
    ScriptedUser user;
    LoadAtStartup(model, documents, user);
    EXPECT_EQ(user.messages, Messages{kLoadFailed}) << documents;
    EXPECT_TRUE(model.currentColors.empty() && model.savedColors.empty() &&
                model.startupColors.empty());
  }
  // The directory must also be empty, which shows that no partial or temporary file was left
  // inside it.
  EXPECT_TRUE(std::filesystem::is_empty(ColorTablePath(folder / "a")));
  EXPECT_EQ(ReadBytes(folder / "file"), "kept");
}

TEST(ReadColorTableFile, IsLenient) {
  TempFolder folder;
  WriteBytes(folder / "in.xml", ReadFixture("lenient_color.xml"));
  // The entry put in beforehand has to be gone afterwards: a successful read replaces the table
  // and does not append to it.
  ColorTable table{{"replaced", 1}};
  ASSERT_EQ(ReadColorTableFile(folder / "in.xml", table), ReadColorTableResult::Read);
  // Odd entries are kept instead of dropped: an empty name, a negative colour and one that needs
  // more than six hex digits each keep their place in the table.
  const ColorTable expected{{"orange", 0xff8000},
                            {"short", 0xff},
                            {"attribute order", 0x123456},
                            {"first", 1},
                            {"extras", 0},
                            {"", 0},
                            {"negative", -1},
                            {"high bits", 0x1000000},
                            {"caf\xc3\xa9 \\\"noir\\\"", 0x2a}};
  EXPECT_EQ(table, expected);

  // Written back in the canonical layout, colours in "%06x".
  ASSERT_TRUE(WriteColorTableFile(folder / "out.xml", table));
  // Six digits are the minimum width, not a limit: 0xff is padded to 0000ff, while 0x1000000 takes
  // seven digits and -1 takes eight, as ffffffff. The elements are numbered from 1 by their place
  // in the table. The backslashes before the quotes belong to the name and are written as they
  // are.
  EXPECT_EQ(ReadBytes(folder / "out.xml"),
            "<?xml version=\"1.0\"?>\r\n"
            "<PlumvantorColorListXML Version=\"1.0\">\r\n"
            "<ColorList>\r\n"
            "<Color1 Name=\"orange\" Color=\"ff8000\"/>\r\n"
            "<Color2 Name=\"short\" Color=\"0000ff\"/>\r\n"
            "<Color3 Name=\"attribute order\" Color=\"123456\"/>\r\n"
            "<Color4 Name=\"first\" Color=\"000001\"/>\r\n"
            "<Color5 Name=\"extras\" Color=\"000000\"/>\r\n"
            "<Color6 Name=\"\" Color=\"000000\"/>\r\n"
            "<Color7 Name=\"negative\" Color=\"ffffffff\"/>\r\n"
            "<Color8 Name=\"high bits\" Color=\"1000000\"/>\r\n"
            "<Color9 Name=\"caf\xc3\xa9 \\\"noir\\\"\" Color=\"00002a\"/>\r\n"
            "</ColorList>\r\n"
            "</PlumvantorColorListXML>\r\n");
}

struct NoListCase {
  const char* name;
  std::string body;
};

void PrintTo(const NoListCase& row, std::ostream* out) {
  *out << row.name;
}

class FileWithoutColorList : public ::testing::TestWithParam<NoListCase> {};

// A well-formed file without a list is a successful read of an empty table, not an unreadable
// file. The table starts with two entries to show that they are cleared.
TEST_P(FileWithoutColorList, ReadsAsAnEmptyTable) {
  TempFolder folder;
  WriteBytes(folder / "t.xml", "<?xml version=\"1.0\"?>\r\n" + GetParam().body);
  ColorTable table = kTwoColors;
  EXPECT_EQ(ReadColorTableFile(folder / "t.xml", table), ReadColorTableResult::Read);
  EXPECT_TRUE(table.empty());
}

// A list counts only directly below the root and with the exact spelling ColorList. The nested and
// the lower-case list each hold an entry, so accepting either would leave the table non-empty and
// fail the test.
INSTANTIATE_TEST_SUITE_P(
    Bodies, FileWithoutColorList,
    ::testing::Values(NoListCase{"RootAlone", "<PlumvantorColorListXML Version=\"1.0\"/>"},
                      NoListCase{"ListNestedDeeper",
                                 "<R><Inner><ColorList><C Name=\"a\" Color=\"1\"/></ColorList>"
                                 "</Inner></R>"},
                      NoListCase{"ListInOtherCase",
                                 "<R><colorlist><C Name=\"a\" Color=\"1\"/></colorlist></R>"},
                      NoListCase{"EmptyList", "<R><ColorList></ColorList></R>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The difference between Missing and Unreadable matters at startup: an absent file is created with
// the factory colours, while one that cannot be read is left alone. The same table goes through
// five failing reads and is compared once at the end, so a read that clears it before failing is
// caught.
TEST(ReadColorTableFile, TellsAMissingFileApart) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "folder.xml");
  WriteBytes(folder / "bad.xml", "bad");
  WriteBytes(folder / "good.xml", TableFileBytes(kTwoColors));
  ColorTable table = kTwoColors;
  EXPECT_EQ(ReadColorTableFile(folder / "missing.xml", table), ReadColorTableResult::Missing);
  EXPECT_EQ(ReadColorTableFile(folder / "folder.xml", table), ReadColorTableResult::Unreadable);
  EXPECT_EQ(ReadColorTableFile(folder / "bad.xml", table), ReadColorTableResult::Unreadable);
  for (const lumen::FileStep step : {lumen::FileStep::Open, lumen::FileStep::Read}) {
    // Made anew in each pass, so one fault is removed before the next is set.
    ScopedFaultHook hook(FailStep(step));
    EXPECT_EQ(ReadColorTableFile(folder / "good.xml", table), ReadColorTableResult::Unreadable);
  }
  EXPECT_EQ(table, kTwoColors);
}

TEST_F(ColorTableStorage, SaveWritesTheWorkingTableAndMarksItSaved) {
  // With index 1 selected, the new colour goes in before "sky" and becomes the selected entry,
  // again at index 1. The save must keep that selection.
  model.SelectIndex(1);
  model.AddColor("new", 0x010203);
  ASSERT_TRUE(model.IsModified());
  SaveColorTable(model, documents, user);
  EXPECT_EQ(user.messages, Messages{kSaved});
  EXPECT_EQ(ReadBytes(path), TableFileBytes(model.currentColors));
  EXPECT_EQ(model.savedColors, model.currentColors);
  // Saving leaves the startup table alone, so a reset to startup goes back to what was loaded and
  // not to the last save.
  EXPECT_EQ(model.startupColors, kTwoColors);
  EXPECT_EQ(model.selectedIndex, 1);
  EXPECT_FALSE(model.IsModified());
}

enum class SaveFault { InjectedWriteError, FolderInPlaceOfFile, MissingFolder };

class FailedSave : public ColorTableStorage, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(FailedSave, KeepsTheOldFileAndTheSavedTable) {
  model.AddColor("new", 0x010203);
  // Held in an optional because just one case needs the hook, yet it has to outlive the switch and
  // still be active during the save.
  std::optional<ScopedFaultHook> hook;
  switch (GetParam()) {
    case SaveFault::InjectedWriteError:
      hook.emplace(FailStep(lumen::FileStep::Write));
      break;
    case SaveFault::FolderInPlaceOfFile:
      std::filesystem::remove(path);
      std::filesystem::create_directory(path);
      break;
    case SaveFault::MissingFolder:
      std::filesystem::remove_all(ColorTableFolder(documents));
      break;
  }
  const std::string before = ReadBytes(path);
  SaveColorTable(model, documents, user);

  EXPECT_EQ(user.messages, Messages{kSaveFailed});
  EXPECT_EQ(model.savedColors, kTwoColors);
  EXPECT_TRUE(model.IsModified());
  switch (GetParam()) {
    case SaveFault::InjectedWriteError:
      EXPECT_EQ(ReadBytes(path), before);
      EXPECT_EQ(before, TableFileBytes(kTwoColors));
      // One entry means that color.xml is alone in the folder: a failed write must not leave a
      // temporary file beside it. A default-constructed directory_iterator is the end of the
      // range.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(ColorTableFolder(documents)),
                              std::filesystem::directory_iterator()),
                1);
      break;
    case SaveFault::FolderInPlaceOfFile:
      EXPECT_TRUE(std::filesystem::is_empty(path));
      break;
    case SaveFault::MissingFolder:
      // Save creates no folder.
      EXPECT_FALSE(std::filesystem::exists(ColorTableFolder(documents)));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedSave,
                         ::testing::Values(SaveFault::InjectedWriteError,
                                           SaveFault::FolderInPlaceOfFile,
                                           SaveFault::MissingFolder),
                         [](const auto& info) {
                           switch (info.param) {
                             case SaveFault::InjectedWriteError:
                               return "InjectedWriteError";
                             case SaveFault::FolderInPlaceOfFile:
                               return "FolderInPlaceOfFile";
                             case SaveFault::MissingFolder:
                               return "MissingFolder";
                           }
                           return "Unknown";
                         });

TEST_F(ColorTableStorage, ImportReplacesTheWorkingTableOnly) {
  const ColorTable imported{{"a", 1}, {"b", 2}, {"c", 3}};
  WriteBytes(folder / "import.xml", TableFileBytes(imported));
  model.SelectIndex(1);
  user.importChoice = folder / "import.xml";
  EXPECT_TRUE(ImportColorTable(model, user));
  EXPECT_EQ(user.messages, Messages{kImported});
  EXPECT_EQ(model.currentColors, imported);
  // The old index 1 would point to an unrelated entry of the imported table, so the selection is
  // cleared.
  EXPECT_EQ(model.selectedIndex, -1);
  EXPECT_EQ(model.savedColors, kTwoColors);
  EXPECT_EQ(model.startupColors, kTwoColors);
  EXPECT_TRUE(model.IsModified());

  // Save after Import makes the table unmodified.
  SaveColorTable(model, documents, user);
  EXPECT_FALSE(model.IsModified());
  EXPECT_EQ(ReadBytes(path), TableFileBytes(imported));
}

// Being modified is a matter of content, not of an import having taken place: the file holds the
// same entries as the saved table.
TEST_F(ColorTableStorage, ImportOfTheSavedTableIsNoModification) {
  user.importChoice = path;
  EXPECT_TRUE(ImportColorTable(model, user));
  EXPECT_FALSE(model.IsModified());
}

// Such a file still counts as imported, with the success message, even though it empties the
// working table.
TEST_F(ColorTableStorage, ImportWithoutColorListGivesAnEmptyTable) {
  WriteBytes(folder / "import.xml", "<?xml version=\"1.0\"?>\r\n<Other/>\r\n");
  user.importChoice = folder / "import.xml";
  EXPECT_TRUE(ImportColorTable(model, user));
  EXPECT_EQ(user.messages, Messages{kImported});
  EXPECT_TRUE(model.currentColors.empty());
}

// A file too large for the memory left (a sparse file of terabytes, a damaged image) is refused
// with the message like any unreadable one, and the edits stay.
TEST_F(ColorTableStorage, ImportOfAFileBeyondTheRoomLeftChangesNothing) {
  // The padding alone takes the files past the 1024-byte limit set below. Trailing spaces are
  // allowed in XML and lines starting with # are comments in a GIMP palette, so size is the one
  // reason to refuse them. The palette has a failure message of its own.
  WriteBytes(folder / "big.xml", TableFileBytes(kTwoColors) + std::string(4096, ' '));
  WriteBytes(folder / "big.gpl", "GIMP Palette\n" + std::string(4096, '#'));
  model.SelectIndex(1);
  lumen::SetReadRoomLimit(1024);
  for (const std::string name : {"big.xml", "big.gpl"}) {
    user.importChoice = folder / name;
    EXPECT_FALSE(ImportColorTable(model, user));
  }
  // The limit is set by a free function and not held by the fixture, so without this line it would
  // stay in force for later tests in the same process.
  lumen::SetReadRoomLimit(0);
  EXPECT_EQ(user.messages, (Messages{kImportFailed, "Fail to load the GIMP palette."}));
  EXPECT_EQ(model.currentColors, kTwoColors);
  EXPECT_EQ(model.selectedIndex, 1);
}

TEST_F(ColorTableStorage, FailedOrCancelledImportChangesNothing) {
  // The space before the closing ?> is what makes this file unreadable. The same root element
  // after a declaration without that space would read as an empty table.
  WriteBytes(folder / "bad.xml", "<?xml version=\"1.0\" ?>\r\n<R/>\r\n");
  model.SelectIndex(1);
  EXPECT_FALSE(ImportColorTable(model, user));  // cancelled chooser
  EXPECT_TRUE(user.messages.empty());
  for (const std::string name : {"bad.xml", "missing.xml"}) {
    user.importChoice = folder / name;
    EXPECT_FALSE(ImportColorTable(model, user));
  }
  EXPECT_EQ(user.messages, (Messages{kImportFailed, kImportFailed}));
  EXPECT_EQ(model.currentColors, kTwoColors);
  EXPECT_EQ(model.selectedIndex, 1);
}

// Export writes a copy elsewhere. The saved table and color.xml stay as they were, so the added
// colour still counts as unsaved.
TEST_F(ColorTableStorage, ExportWritesTheWorkingTableWithoutSavingIt) {
  model.AddColor("new", 0x010203);
  user.exportChoice = folder / "export.xml";
  ExportColorTable(model, user);
  EXPECT_EQ(user.messages, Messages{kExported});
  EXPECT_EQ(ReadBytes(folder / "export.xml"), TableFileBytes(model.currentColors));
  EXPECT_EQ(ReadBytes(path), TableFileBytes(kTwoColors));
  EXPECT_TRUE(model.IsModified());
}

TEST_F(ColorTableStorage, FailedOrCancelledExportWritesNothing) {
  ExportColorTable(model, user);  // cancelled chooser
  EXPECT_TRUE(user.messages.empty());
  WriteBytes(folder / "old.xml", "old");
  {
    // The fault comes at the rename step, and the file at the target must still hold its old bytes
    // after it.
    ScopedFaultHook hook(FailStep(lumen::FileStep::Rename));
    user.exportChoice = folder / "old.xml";
    ExportColorTable(model, user);
  }
  // Export creates no folder either: a path below an absent one is reported as a failed save.
  user.exportChoice = folder / "missing/export.xml";
  ExportColorTable(model, user);
  EXPECT_EQ(user.messages, (Messages{kSaveFailed, kSaveFailed}));
  EXPECT_EQ(ReadBytes(folder / "old.xml"), "old");
  EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

struct ResetCase {
  const char* name;
  bool toFactory;
  Answer answer;
};

void PrintTo(const ResetCase& row, std::ostream* out) {
  *out << row.name;
}

class ResetQuestion : public ColorTableStorage, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetQuestion, ReplacesTheWorkingTableOnYesOnly) {
  const ResetCase& c = GetParam();
  // Removing index 0 leaves just "sky" and no selection. Selecting index 0 again gives the two
  // outcomes different values: 0 is kept after No, and a reset after Yes gives -1.
  model.SelectIndex(0);
  model.RemoveSelected();
  model.SelectIndex(0);
  const ColorTable edited = model.currentColors;
  user.answers = {c.answer};
  const bool replaced = c.toFactory ? ResetToFactory(model, user) : ResetToStartup(model, user);

  ASSERT_EQ(user.questions.size(), 1u);
  EXPECT_EQ(user.questions[0].first, c.toFactory ? kFactoryQuestion : kStartupQuestion);
  // The reset questions offer no Cancel, unlike the question at exit.
  EXPECT_FALSE(user.questions[0].second);
  EXPECT_TRUE(user.messages.empty());
  EXPECT_EQ(replaced, c.answer == Answer::Yes);
  if (c.answer == Answer::Yes) {
    EXPECT_EQ(model.currentColors, c.toFactory ? Factory() : kTwoColors);
    EXPECT_EQ(model.selectedIndex, -1);
  } else {
    EXPECT_EQ(model.currentColors, edited);
    EXPECT_EQ(model.selectedIndex, 0);
  }
  // A reset changes the working table alone. The saved table and the file stay until the user
  // saves, so a reset can still be abandoned at exit.
  EXPECT_EQ(model.savedColors, kTwoColors);
  EXPECT_EQ(ReadBytes(path), TableFileBytes(kTwoColors));
}

INSTANTIATE_TEST_SUITE_P(Answers, ResetQuestion,
                         ::testing::Values(ResetCase{"StartupYes", false, Answer::Yes},
                                           ResetCase{"StartupNo", false, Answer::No},
                                           ResetCase{"FactoryYes", true, Answer::Yes},
                                           ResetCase{"FactoryNo", true, Answer::No}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColorTableStorage, ExitWithoutChangesAsksNothing) {
  // "sky" moves to index 0 and back to 1. The order is the saved one again, so there is nothing to
  // ask about, although edits took place.
  model.SelectIndex(1);
  model.MoveSelectedUp();
  model.MoveSelectedDown();
  EXPECT_TRUE(ConfirmExit(model, documents, user));
  EXPECT_TRUE(user.questions.empty());
  EXPECT_TRUE(user.messages.empty());
}

// The two flags are separate because No differs from the other answers: the dialog may close
// although nothing was saved.
struct ExitCase {
  const char* name;
  Answer answer;
  bool mayClose;
  bool saved;
};

void PrintTo(const ExitCase& row, std::ostream* out) {
  *out << row.name;
}

class ExitQuestion : public ColorTableStorage, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ExitQuestion, AfterAnImportOfAnotherTable) {
  const ColorTable imported{{"a", 1}};
  WriteBytes(folder / "import.xml", TableFileBytes(imported));
  user.importChoice = folder / "import.xml";
  ASSERT_TRUE(ImportColorTable(model, user));
  // Drops the import's own success message, so that the list checked below holds what ConfirmExit
  // showed.
  user.messages.clear();
  user.answers = {GetParam().answer};

  EXPECT_EQ(ConfirmExit(model, documents, user), GetParam().mayClose);
  ASSERT_EQ(user.questions.size(), 1u);
  EXPECT_EQ(user.questions[0].first, kExitQuestion);
  EXPECT_TRUE(user.questions[0].second);
  EXPECT_EQ(user.messages, GetParam().saved ? Messages{kSaved} : Messages{});
  EXPECT_EQ(ReadBytes(path), TableFileBytes(GetParam().saved ? imported : kTwoColors));
  EXPECT_EQ(model.IsModified(), !GetParam().saved);
  EXPECT_EQ(model.currentColors, imported);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitQuestion,
                         ::testing::Values(ExitCase{"Yes", Answer::Yes, true, true},
                                           ExitCase{"No", Answer::No, true, false},
                                           ExitCase{"Cancel", Answer::Cancel, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColorTableStorage, ExitYesWithAFailingSaveKeepsTheDialogAndItsEdits) {
  model.AddColor("new", 0x010203);
  const ColorTable edited = model.currentColors;
  // A directory in place of color.xml makes the save fail without a fault hook. ConfirmExit must
  // then refuse to close, because closing would lose the edits.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  user.answers = {Answer::Yes};
  EXPECT_FALSE(ConfirmExit(model, documents, user));
  EXPECT_EQ(user.messages, Messages{kSaveFailed});
  EXPECT_EQ(model.currentColors, edited);
  EXPECT_TRUE(model.IsModified());
}

TEST(ColorTableStorageScenario, SaveAfterAnUnreadableStartReplacesTheFile) {
  TempFolder folder;
  std::filesystem::create_directory(ColorTableFolder(folder.path()));
  const std::string path = ColorTablePath(folder.path());
  WriteBytes(path, "not a colour table");
  ColorTableModel model;
  ScriptedUser user;
  LoadAtStartup(model, folder.path(), user);
  ASSERT_EQ(user.messages, Messages{kLoadFailed});

  // One answer for each of the two resets. The startup table is empty because the load failed, so
  // the second reset removes the factory colours that the first brought in.
  user.answers = {Answer::Yes, Answer::Yes};
  ASSERT_TRUE(ResetToFactory(model, user));
  EXPECT_TRUE(ResetToStartup(model, user));
  EXPECT_TRUE(model.currentColors.empty());

  model.AddColor("only", 0x123456);
  // An explicit save may replace the file that the startup load refused to touch.
  SaveColorTable(model, folder.path(), user);
  EXPECT_EQ(user.messages, (Messages{kLoadFailed, kSaved}));
  EXPECT_EQ(ReadBytes(path), TableFileBytes({{"only", 0x123456}}));
}

}  // namespace
}  // namespace velmora
