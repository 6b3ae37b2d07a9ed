// Every save of the colour-table editor under failing file steps: the Nth reach of a step fails,
// once or with every step after it, for N = 1, 2, ... until a save runs through untouched.
// After each run the file is whole, old or new, no temporary file is left, and the user is
// told what happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "colortable/color_table_file.h"
#include "colortable/factory_colors.h"
#include "files/file_system.h"
#include "support/file_bytes.h"
#ifndef _WIN32
#include "support/file_size_limit.h"
#endif
#include "support/file_faults.h"
#include "support/temp_folder.h"
#include "support/velmora/export_choice.h"

namespace velmora {
namespace {

using lumen_test::Attempt;
using lumen_test::NamesIn;
using lumen_test::ReadBytes;
using lumen_test::ReadFixture;
using lumen_test::SweepFaults;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;
using Messages = std::vector<std::string>;

constexpr const char* kSaved = "Successfully saved.";
constexpr const char* kSaveFailed = "Fail to save the color table.";
constexpr const char* kExported = "Exported successfully.";
// Expected after any fault during the first start, whether it hit the writing of the factory file
// or the reading that follows.
constexpr const char* kLoadFailed =
    "Fail to load color table, please close this program and execute again.";

// Answers every question with Yes, which sends ConfirmExit down its saving path, and records
// messages in order so that a missing or an extra one fails the comparison.
class User : public ColorTableUser {
 public:
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  Answer Ask(const std::string&, bool) override { return Answer::Yes; }
  std::optional<std::string> ChooseImportFile() override { return std::nullopt; }
  std::optional<ExportChoice> ChooseExportFile() override {
    return lumen_test::ColorTableExport(exportChoice);
  }

  Messages messages;
  std::optional<std::string> exportChoice;
};

// A table whose file takes two of the writer's 1 MiB writes.
const ColorTable& LargeTable() {
  static const ColorTable table = [] {
    ColorTable entries;
    for (int i = 0; i < 18000; ++i) {
      // The names alone come to about 817,000 bytes, and what the file adds around each entry has
      // to lift it past 1 MiB. The remainder keeps colours within 24 bits: i = 2119 gives
      // 16,780,361, which wraps to 3,145.
      entries.push_back({"a colour with a long enough name, number " + std::to_string(i),
                         static_cast<ColorValue>(i * 7919 % 0x1000000)});
    }
    return entries;
  }();
  return table;
}

const ColorTable kOldTable{{"old", 0x010203}, {"older", 0x040506}};

// Uses the real writer in a folder of its own, so the expected bytes follow the file format and
// the tests compare whole files without spelling that format out.
std::string FileBytes(const ColorTable& table) {
  TempFolder folder;
  EXPECT_TRUE(WriteColorTableFile(folder / "t.xml", table));
  return ReadBytes(folder / "t.xml");
}

enum class Save { SaveButton, ExitYes, ExportOverAFile, ExportToANewFile, FirstStart };

struct FaultCase {
  std::string name;
  Save save;
  lumen::FileStep step;
  // False fails a single reach of the step, so any later reach, such as one during cleanup, works
  // again; true keeps the step failing for the rest of the run.
  bool fromThenOn;
};

void PrintTo(const FaultCase& row, std::ostream* out) {
  *out << row.name;
}

class SaveUnderFaults : public ::testing::TestWithParam<FaultCase> {};

// SweepFaults drives three lambdas that share the locals captured by reference: prepare resets
// them, save runs the operation, and check compares the outcome with whether a fault struck.
TEST_P(SaveUnderFaults, LeavesTheFileOldOrNewAndSaysWhichItIs) {
  const FaultCase& row = GetParam();
  // Only writes come more than once in a save, so only they need a large table.
  const ColorTable newTable =
      row.step == lumen::FileStep::Write ? LargeTable() : ColorTable{{"new", 0x0a0b0c}};
  const std::string newBytes = FileBytes(newTable);
  // 1 << 20 is 1 MiB, the size of one write. A smaller file would never reach a second write, and
  // the case of a half-written file would go untested.
  ASSERT_TRUE(row.step != lumen::FileStep::Write || newBytes.size() > (1 << 20));
  // Static, so the old file's bytes are made once and shared by all rows.
  static const std::string kOldBytes = FileBytes(kOldTable);

  std::unique_ptr<TempFolder> folder;
  std::string documents;
  ColorTableModel model;
  User user;
  const auto prepare = [&] {
    // Every run gets a new folder, model and user; leftovers or messages of an earlier run would
    // otherwise fail the exact comparisons in check.
    folder = std::make_unique<TempFolder>();
    documents = *folder / "Documents";
    model = ColorTableModel();
    user = User();
    // The first start must find no table file, so that LoadAtStartup has to write the factory
    // table itself.
    if (row.save == Save::FirstStart)
      return;
    std::filesystem::create_directories(ColorTableFolder(documents));
    WriteBytes(ColorTablePath(documents), kOldBytes);
    LoadAtStartup(model, documents, user);
    // A failed ASSERT leaves just this lambda, not the whole test.
    ASSERT_EQ(model.currentColors, kOldTable);
    // Changes the current colours alone. The saved ones stay at kOldTable, so the model counts as
    // modified and check can tell whether a save moved them.
    model.currentColors = newTable;
    if (row.save == Save::ExportOverAFile)
      WriteBytes(*folder / "export.xml", kOldBytes);
    if (row.save == Save::ExportOverAFile || row.save == Save::ExportToANewFile)
      user.exportChoice = *folder / "export.xml";
  };

  const auto save = [&] {
    switch (row.save) {
      case Save::SaveButton:
        SaveColorTable(model, documents, user);
        break;
      case Save::ExitYes: {
        // The dialog closes only when the save worked, so that no edit is lost.
        const bool closes = ConfirmExit(model, documents, user);
        // After a successful save both tables are equal and the dialog may close; after a failed
        // one newTable still differs from kOldTable, so it must stay open.
        EXPECT_EQ(closes, !model.IsModified());
        break;
      }
      case Save::ExportOverAFile:
      case Save::ExportToANewFile:
        ExportColorTable(model, user);
        break;
      case Save::FirstStart:
        LoadAtStartup(model, documents, user);
        break;
    }
  };
  const auto check = [&](bool struck) {
    const std::string table = ColorTablePath(documents);
    switch (row.save) {
      case Save::SaveButton:
      case Save::ExitYes:
        EXPECT_EQ(user.messages, Messages{struck ? kSaveFailed : kSaved});
        EXPECT_EQ(ReadBytes(table), struck ? kOldBytes : newBytes);
        // The saved colours must follow the file: moving them after a failed save would make the
        // model look unmodified while the disk still holds the old table.
        EXPECT_EQ(model.savedColors, struck ? kOldTable : newTable);
        // The exact listing also catches a temporary file left beside the table.
        EXPECT_EQ(NamesIn(ColorTableFolder(documents)), std::vector<std::string>{"color.xml"});
        break;
      case Save::ExportOverAFile:
      case Save::ExportToANewFile: {
        EXPECT_EQ(user.messages, Messages{struck ? kSaveFailed : kExported});
        const bool hadFile = row.save == Save::ExportOverAFile;
        // The target is missing in one case alone: a fault struck and no file was there before.
        EXPECT_EQ(std::filesystem::exists(*folder / "export.xml"), !struck || hadFile);
        EXPECT_EQ(ReadBytes(*folder / "export.xml"),
                  struck ? (hadFile ? kOldBytes : "") : newBytes);
        // An export is no save, so even a successful one leaves the saved colours, and with them
        // the modified state, as they were.
        EXPECT_EQ(model.savedColors, kOldTable);
        std::vector<std::string> names = NamesIn(folder->path());
        // erase does nothing when the name is absent, so one expected list serves for runs with
        // and without an exported file.
        std::erase(names, "export.xml");
        EXPECT_EQ(names, std::vector<std::string>{"Documents"});
        break;
      }
      case Save::FirstStart: {
        // A failed write leaves no file; a failed read after it leaves the whole factory file.
        const bool written = std::filesystem::exists(table);
        if (written) {
          EXPECT_EQ(ReadBytes(table), ReadFixture("factory_color.xml"));
        }
        // A struck run may end with or without the file, depending on the step hit; an untouched
        // run must have written it.
        EXPECT_TRUE(written || struck);
        EXPECT_EQ(user.messages, struck ? Messages{kLoadFailed} : Messages{});
        ColorTable factory;
        BuildFactoryTable(factory);
        // After a failure the model stays empty even if the factory file was written whole, since
        // its entries come from reading that file back.
        EXPECT_EQ(model.currentColors, struck ? ColorTable{} : factory);
        EXPECT_EQ(model.savedColors, model.currentColors);
        EXPECT_EQ(NamesIn(ColorTableFolder(documents)),
                  written ? std::vector<std::string>{"color.xml"} : std::vector<std::string>{});
        break;
      }
    }
  };
  // A result of 1 would mean that the very first run went through untouched, so the row would have
  // tested no failure at all.
  EXPECT_GT(SweepFaults(row.step, row.fromThenOn, {prepare, save, check}), 1)
      << "no fault ever struck";
}

// Crosses 5 saves with 6 steps and 2 fault modes, which makes 60, less the 8 Read cases of the
// four saves that skip them: 52 rows.
std::vector<FaultCase> AllCases() {
  const std::pair<Save, const char*> saves[] = {{Save::SaveButton, "Save"},
                                                {Save::ExitYes, "ExitYes"},
                                                {Save::ExportOverAFile, "ExportOverAFile"},
                                                {Save::ExportToANewFile, "ExportToANewFile"},
                                                {Save::FirstStart, "FirstStart"}};
  const std::pair<lumen::FileStep, const char*> steps[] = {
      {lumen::FileStep::Create, "Create"}, {lumen::FileStep::Write, "Write"},
      {lumen::FileStep::Sync, "Sync"},     {lumen::FileStep::Close, "Close"},
      {lumen::FileStep::Rename, "Rename"}, {lumen::FileStep::Read, "Read"}};
  std::vector<FaultCase> cases;
  for (const auto& [save, saveName] : saves) {
    for (const auto& [step, stepName] : steps) {
      // Only the first start reads after it writes.
      if (step == lumen::FileStep::Read && save != Save::FirstStart)
        continue;
      for (const bool fromThenOn : {false, true}) {
        // Joins the three parts into a name such as SaveCreateOnce. GoogleTest needs these names
        // to be unique and free of spaces and punctuation.
        cases.push_back({std::string(saveName) + stepName + (fromThenOn ? "FromThenOn" : "Once"),
                         save, step, fromThenOn});
      }
    }
  }
  return cases;
}

// Windows has no file size limit that could stand in for a full disk.
#ifndef _WIN32
TEST(SaveOnAFullDisk, FailsAndKeepsTheOldFile) {
  TempFolder folder;
  const std::string documents = folder / "Documents";
  std::filesystem::create_directories(ColorTableFolder(documents));
  const std::string oldBytes = FileBytes(kOldTable);
  WriteBytes(ColorTablePath(documents), oldBytes);
  ColorTableModel model;
  User user;
  LoadAtStartup(model, documents, user);
  // Changed after the load, so the saved colours remain kOldTable for the last check.
  model.currentColors = LargeTable();
  user.exportChoice = folder / "export.xml";
  {
    // Room for half the file: the first write is cut short, the next one fails.
    lumen_test::ScopedFileSizeLimit limit(FileBytes(LargeTable()).size() / 2);
    // The limit's size argument is worked out before the limit exists, so that helper write is not
    // cut short. The block then ends the limit's lifetime before the checks run.
    SaveColorTable(model, documents, user);
    ExportColorTable(model, user);
  }
  // One failure message from the save and one from the export, so the second operation reports its
  // own error after the first has failed.
  EXPECT_EQ(user.messages, (Messages{kSaveFailed, kSaveFailed}));
  EXPECT_EQ(ReadBytes(ColorTablePath(documents)), oldBytes);
  EXPECT_EQ(NamesIn(ColorTableFolder(documents)), std::vector<std::string>{"color.xml"});
  // No export.xml is listed: an export that fails on a new path must not leave a partial file.
  EXPECT_EQ(NamesIn(folder.path()), std::vector<std::string>{"Documents"});
  EXPECT_EQ(model.savedColors, kOldTable);
}
#endif

INSTANTIATE_TEST_SUITE_P(Saves, SaveUnderFaults, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace velmora
