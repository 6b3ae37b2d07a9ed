// The named-colour entries and the editing model behind the editor's list buttons.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// A colour in COLORREF layout: red in bits 0-7, green 8-15, blue 16-23.
using ColorValue = std::int32_t;

struct ColorEntry {
  std::string name;
  ColorValue color = 0;
  friend bool operator==(const ColorEntry&, const ColorEntry&) = default;
};

// Ordered; two tables are equal when they hold equal entries in the same order.
using ColorTable = std::vector<ColorEntry>;

enum class AddColorStatus { Added, AlreadyInList };

struct AddColorResult {
  AddColorStatus status = AddColorStatus::Added;
  int index = -1;  // for AlreadyInList: the first entry that has the colour
};

// The four tables and the selection that the main dialog owns for its whole life.
// Invariant: -1 <= selectedIndex < currentColors.size().
struct ColorTableModel {
  int selectedIndex = -1;
  ColorTable savedColors;    // as last loaded at start-up or saved
  ColorTable currentColors;  // the working table
  ColorTable factoryColors;  // the built-in 149 colours
  ColorTable startupColors;  // as loaded at start-up

  // Fills factoryColors; the other tables start empty and nothing is selected.
  ColorTableModel();

  // Each returns whether it changed anything; a command whose condition fails does nothing.
  bool SelectIndex(int index);
  // Inserts before the selection (at the front when none) and selects the new entry, unless an
  // entry already has the colour: that one is selected and reported instead.
  AddColorResult AddColor(std::string name, ColorValue color);
  bool RemoveSelected();
  bool MoveSelectedToTop();
  bool MoveSelectedUp();
  bool MoveSelectedDown();
  bool MoveSelectedToBottom();

  // The working table differs from the saved one.
  bool IsModified() const;
};

}  // namespace velmora
