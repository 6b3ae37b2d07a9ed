/*
 * Checks the in-memory editing of a color table: selecting, adding, removing and moving entries,
 * and telling whether the table differs from the saved one. The edit and add tests are driven by
 * rows that give a table and selection before one operation and the expected state after it.
 * Tables are mostly spelled as strings of letters, so that "ABCD" becoming "ABD" shows at a glance
 * what happened. No files are involved.
 */
#include "colortable/color_table.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velmora {
namespace {

// One entry per letter, named by the letter, with the letter's code as its colour.
ColorTable Letters(std::string_view letters) {
  ColorTable table;
  // The character code becomes the colour, so "AB" gives {"A", 65} and {"B", 66}. Different
  // letters have different colours, which matters because adding a colour that is already listed
  // is refused.
  for (const char c : letters)
    table.push_back(ColorEntry{std::string(1, c), c});
  return table;
}

// Turns a table back into its letters for failure output, where "ABDC" is easier to read than a
// dump of entries. It leaves the colours out, so the comparison itself is made on the tables.
std::string LettersOf(const ColorTable& table) {
  std::string letters;
  for (const ColorEntry& entry : table)
    letters += entry.name;
  return letters;
}

// The saved table is a copy of the working one, so the model starts unmodified and a later change
// of IsModified comes from the operation under test. The selection is set directly, past the
// checks of SelectIndex.
ColorTableModel ModelWith(std::string_view letters, int selected) {
  ColorTableModel model;
  model.currentColors = Letters(letters);
  model.savedColors = model.currentColors;
  model.selectedIndex = selected;
  return model;
}

TEST(ColorTableModel, StartsWithTheFactoryTableAndNothingElse) {
  const ColorTableModel model;
  // The factory table is filled by the constructor; the other tables wait for a load. Working and
  // saved tables are equally empty, hence not modified.
  EXPECT_EQ(model.factoryColors.size(), 149u);
  EXPECT_TRUE(model.currentColors.empty());
  EXPECT_TRUE(model.savedColors.empty());
  EXPECT_TRUE(model.startupColors.empty());
  EXPECT_EQ(model.selectedIndex, -1);
  EXPECT_FALSE(model.IsModified());
}

enum class Operation { Select, Remove, Top, Up, Down, Bottom };

struct EditCase {
  const char* name;
  const char* before;
  int selected;
  Operation operation;
  // Rows for the other operations carry 0 here, and the switch does not read it for them.
  int argument;  // the index for Select
  const char* after;
  int selectedAfter;
  // The value the operation returns. It is also true when just the selection moved, so it is not
  // the same as IsModified: selecting another row returns true and leaves the table unmodified.
  bool changed;
};

void PrintTo(const EditCase& row, std::ostream* out) {
  *out << row.name;
}

class ColorTableEdit : public ::testing::TestWithParam<EditCase> {};

TEST_P(ColorTableEdit, ChangesTableAndSelection) {
  const EditCase& c = GetParam();
  ColorTableModel model = ModelWith(c.before, c.selected);
  bool changed = false;
  switch (c.operation) {
    case Operation::Select:
      changed = model.SelectIndex(c.argument);
      break;
    case Operation::Remove:
      changed = model.RemoveSelected();
      break;
    case Operation::Top:
      changed = model.MoveSelectedToTop();
      break;
    case Operation::Up:
      changed = model.MoveSelectedUp();
      break;
    case Operation::Down:
      changed = model.MoveSelectedDown();
      break;
    case Operation::Bottom:
      changed = model.MoveSelectedToBottom();
      break;
  }
  EXPECT_EQ(changed, c.changed);
  EXPECT_EQ(model.currentColors, Letters(c.after)) << LettersOf(model.currentColors);
  EXPECT_EQ(model.selectedIndex, c.selectedAfter);
  // Derived from the row: the model is modified exactly when the letters before and after differ.
  // The std::string makes this a comparison of text and not of two pointers.
  EXPECT_EQ(model.IsModified(), std::string(c.before) != c.after);
}

// Removal selects the entry before the removed one: index 2 of ABCD leaves ABD with 1 selected,
// and index 0 gives -1, which is no selection. Moving to the top or bottom shifts the entries in
// between by one and keeps their order: D at index 3 of ABCDE gives DABCE. Operations at an end,
// or without a selection, return false and change nothing. SelectIndex refuses -1 too, so it
// cannot be used to clear a selection.
INSTANTIATE_TEST_SUITE_P(
    Operations, ColorTableEdit,
    ::testing::Values(
        EditCase{"SelectAnotherRow", "ABC", 0, Operation::Select, 2, "ABC", 2, true},
        EditCase{"SelectTheSelectedRow", "ABC", 1, Operation::Select, 1, "ABC", 1, false},
        EditCase{"SelectPastTheEnd", "ABC", 1, Operation::Select, 3, "ABC", 1, false},
        EditCase{"SelectMinusOne", "ABC", 1, Operation::Select, -1, "ABC", 1, false},
        EditCase{"SelectInEmptyTable", "", -1, Operation::Select, 0, "", -1, false},
        EditCase{"RemoveMiddleSelectsThePrevious", "ABCD", 2, Operation::Remove, 0, "ABD", 1, true},
        EditCase{"RemoveFirstLeavesNoSelection", "ABCD", 0, Operation::Remove, 0, "BCD", -1, true},
        EditCase{"RemoveLast", "ABCD", 3, Operation::Remove, 0, "ABC", 2, true},
        EditCase{"RemoveTheOnlyEntry", "A", 0, Operation::Remove, 0, "", -1, true},
        EditCase{"RemoveWithoutSelection", "ABCD", -1, Operation::Remove, 0, "ABCD", -1, false},
        EditCase{"TopFromIndexThree", "ABCDE", 3, Operation::Top, 0, "DABCE", 0, true},
        EditCase{"TopFromLast", "ABCDE", 4, Operation::Top, 0, "EABCD", 0, true},
        EditCase{"TopOnFirst", "ABCDE", 0, Operation::Top, 0, "ABCDE", 0, false},
        EditCase{"TopWithoutSelection", "ABCDE", -1, Operation::Top, 0, "ABCDE", -1, false},
        EditCase{"UpFromIndexTwo", "ABCDE", 2, Operation::Up, 0, "ACBDE", 1, true},
        EditCase{"UpOnFirst", "ABCDE", 0, Operation::Up, 0, "ABCDE", 0, false},
        EditCase{"UpWithoutSelection", "ABCDE", -1, Operation::Up, 0, "ABCDE", -1, false},
        EditCase{"DownFromIndexTwo", "ABCDE", 2, Operation::Down, 0, "ABDCE", 3, true},
        EditCase{"DownFromFirst", "ABCDE", 0, Operation::Down, 0, "BACDE", 1, true},
        EditCase{"DownOnLast", "ABCDE", 4, Operation::Down, 0, "ABCDE", 4, false},
        EditCase{"DownWithoutSelection", "ABCDE", -1, Operation::Down, 0, "ABCDE", -1, false},
        EditCase{"BottomFromIndexOne", "ABCDE", 1, Operation::Bottom, 0, "ACDEB", 4, true},
        EditCase{"BottomFromFirst", "ABCDE", 0, Operation::Bottom, 0, "BCDEA", 4, true},
        EditCase{"BottomOnLast", "ABCDE", 4, Operation::Bottom, 0, "ABCDE", 4, false},
        EditCase{"BottomWithoutSelection", "ABCDE", -1, Operation::Bottom, 0, "ABCDE", -1, false},
        EditCase{"BottomOnTheOnlyEntry", "A", 0, Operation::Bottom, 0, "A", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct AddCase {
  const char* name;
  ColorTable before;
  int selected;
  ColorEntry added;
  ColorTable after;
  // The index is where the new entry went or, for a refused colour, where the existing one stands.
  AddColorResult result;
};

void PrintTo(const AddCase& row, std::ostream* out) {
  *out << row.name;
}

class ColorTableAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(ColorTableAdd, InsertsBeforeTheSelectionUnlessTheColourIsListed) {
  const AddCase& c = GetParam();
  ColorTableModel model;
  model.currentColors = c.before;
  model.selectedIndex = c.selected;
  const AddColorResult result = model.AddColor(c.added.name, c.added.color);
  EXPECT_EQ(result.status, c.result.status);
  EXPECT_EQ(result.index, c.result.index);
  EXPECT_EQ(model.currentColors, c.after);
  // The selection follows the reported index in both outcomes, so a refused colour leads the user
  // to the entry that already has it.
  EXPECT_EQ(model.selectedIndex, c.result.index);
}

// Its colour occurs in none of the tables it is added to, so these rows cannot be refused as
// duplicates.
const ColorEntry kNew{"new", 0x123456};

// A new entry goes in at the selected index: with 2 selected in ABCD it lands between B and C.
// Without a selection it goes to the front. Only colours are compared: 'C' under another name is
// refused and reports index 2, while a second "A" with colour 7 is added. If the colour is listed
// twice, the first place is reported.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorTableAdd,
    ::testing::Values(AddCase{"IntoEmptyTable", {}, -1, kNew, {kNew}, {AddColorStatus::Added, 0}},
                      AddCase{"WithoutSelectionAtTheFront",
                              Letters("ABCDE"),
                              -1,
                              kNew,
                              {kNew, {"A", 'A'}, {"B", 'B'}, {"C", 'C'}, {"D", 'D'}, {"E", 'E'}},
                              {AddColorStatus::Added, 0}},
                      AddCase{"BeforeTheSelectedEntry",
                              Letters("ABCD"),
                              2,
                              kNew,
                              {{"A", 'A'}, {"B", 'B'}, kNew, {"C", 'C'}, {"D", 'D'}},
                              {AddColorStatus::Added, 2}},
                      AddCase{"ColourOfAnotherNameIsRefused",
                              Letters("ABCD"),
                              0,
                              {"other", 'C'},
                              Letters("ABCD"),
                              {AddColorStatus::AlreadyInList, 2}},
                      AddCase{"TheFirstEntryWithTheColourIsReported",
                              {{"fuchsia", 0xff00ff}, {"x", 1}, {"magenta", 0xff00ff}},
                              1,
                              {"pink", 0xff00ff},
                              {{"fuchsia", 0xff00ff}, {"x", 1}, {"magenta", 0xff00ff}},
                              {AddColorStatus::AlreadyInList, 0}},
                      AddCase{"ExistingNameWithANewColourIsAdded",
                              Letters("AB"),
                              1,
                              {"A", 7},
                              {{"A", 'A'}, {"A", 7}, {"B", 'B'}},
                              {AddColorStatus::Added, 1}},
                      AddCase{"EmptyNameIsAdded",
                              Letters("A"),
                              0,
                              {"", 0},
                              {{"", 0}, {"A", 'A'}},
                              {AddColorStatus::Added, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ColorTableModel, IsModifiedComparesNamesColoursAndOrder) {
  ColorTableModel model = ModelWith("ABC", 1);
  EXPECT_FALSE(model.IsModified());
  model.currentColors[1].name = "b";
  EXPECT_TRUE(model.IsModified());
  // The name is put back before the colour is changed, so each check sees a single difference and
  // shows that this one alone is enough.
  model.currentColors[1].name = "B";
  model.currentColors[1].color = 0;
  EXPECT_TRUE(model.IsModified());
  model.currentColors[1].color = 'B';
  EXPECT_FALSE(model.IsModified());
  // An entry more than the saved table has counts as a change, even though the first three match.
  model.currentColors.push_back({"D", 'D'});
  EXPECT_TRUE(model.IsModified());
}

TEST(ColorTableModel, MovingUpAndDownAgainIsNoModification) {
  ColorTableModel model = ModelWith("ABC", 2);
  // ABC with C selected becomes ACB with index 1, and moving down restores ABC with index 2. The
  // comparison is with the saved content, so the edits leave no trace.
  ASSERT_TRUE(model.MoveSelectedUp());
  EXPECT_TRUE(model.IsModified());
  ASSERT_TRUE(model.MoveSelectedDown());
  EXPECT_FALSE(model.IsModified());
  EXPECT_EQ(model.selectedIndex, 2);
}

}  // namespace
}  // namespace velmora
