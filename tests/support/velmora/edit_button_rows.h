// The edit buttons' cases, one list for the state's tests and for both windows' tests: a table of
// `entries` test entries (named "c<i>", TableColor(i)) scrolled to `position`, the entry on
// visible row `selectRow` pressed (-1: none), then the button. The new colour is red 1, green 2,
// blue 3 and the name edit holds its start-up text.
#pragma once

#include <array>

namespace lumen_test {

enum class EditButton { Add, Remove, Up, Down, Top, Bottom };

struct EditButtonRow {
  const char* name;
  int entries;
  int position;
  int selectRow;
  EditButton button;
  int selected;
  int newPosition;
  int maximum;
  // The names at selected - 1, selected and selected + 1 (empty beyond the table), joined by
  // commas; empty where nothing is selected afterwards.
  const char* namesAround;
};

inline constexpr std::array<EditButtonRow, 13> kEditButtonRows = {{
    {"AddInto40KeepsThePositionWidensTheRange", 40, 23, 7, EditButton::Add, 30, 23, 24,
     "c29,Royal Blue,c30"},
    {"AddIntoAnEmptyTable", 0, 0, -1, EditButton::Add, 0, 0, 0, ",Royal Blue,"},
    {"AddWithoutSelectionInsertsAtTheFront", 5, 0, -1, EditButton::Add, 0, 0, 0, ",Royal Blue,c0"},
    {"RemoveFrom18ShrinksTheRangeAndMovesTo0", 18, 1, 4, EditButton::Remove, 4, 0, 0, "c3,c4,c6"},
    {"RemoveTheFirstEntryLeavesNoSelection", 30, 0, 0, EditButton::Remove, -1, 0, 12, ""},
    {"TopScrollsTo0", 30, 13, 7, EditButton::Top, 0, 0, 13, ",c20,c0"},
    {"BottomScrollsToTheEnd", 30, 0, 0, EditButton::Bottom, 29, 13, 13, "c29,c0,"},
    {"UpKeepsThePosition", 30, 10, 10, EditButton::Up, 19, 10, 13, "c18,c20,c19"},
    {"DownKeepsThePosition", 30, 10, 10, EditButton::Down, 21, 10, 13, "c21,c20,c22"},
    {"UpOnTheFirstEntryDoesNothing", 30, 0, 0, EditButton::Up, 0, 0, 13, ",c0,c1"},
    {"DownOnTheLastEntryDoesNothing", 30, 13, 16, EditButton::Down, 29, 13, 13, "c28,c29,"},
    {"BottomWithoutSelectionDoesNothing", 30, 5, -1, EditButton::Bottom, -1, 5, 13, ""},
    {"RemoveWithoutSelectionDoesNothing", 30, 5, -1, EditButton::Remove, -1, 5, 13, ""},
}};

}  // namespace lumen_test
