/*
 * Edits an ordered list of named colours around one selected position. The commands change
 * currentColors and carry selectedIndex along with an entry they move, so repeated calls keep
 * acting on that entry. Bounds are tested before the vector is touched. savedColors is only
 * compared here, so edits stay pending until other code updates it.
 */
#include "colortable/color_table.h"

#include <algorithm>
#include <utility>

#include "colortable/factory_colors.h"

namespace velmora {

ColorTableModel::ColorTableModel() {
  BuildFactoryTable(factoryColors);
}

bool ColorTableModel::SelectIndex(int index) {
  const int count = static_cast<int>(currentColors.size());
  // An index of -1 is refused too, so this cannot clear a selection.
  if (index < 0 || index >= count || index == selectedIndex)
    return false;
  selectedIndex = index;
  return true;
}

AddColorResult ColorTableModel::AddColor(std::string name, ColorValue color) {
  // Only the colour decides whether an entry is already listed; names may repeat.
  const auto found =
      std::find_if(currentColors.begin(), currentColors.end(),
                   [color](const ColorEntry& entry) { return entry.color == color; });
  if (found != currentColors.end()) {
    selectedIndex = static_cast<int>(found - currentColors.begin());
    return {AddColorStatus::AlreadyInList, selectedIndex};
  }
  if (selectedIndex < 0)
    selectedIndex = 0;
  // The new entry takes the selected position: X added to A, B, C at index 1 gives A, X, B, C.
  currentColors.insert(currentColors.begin() + selectedIndex, ColorEntry{std::move(name), color});
  return {AddColorStatus::Added, selectedIndex};
}

bool ColorTableModel::RemoveSelected() {
  const int count = static_cast<int>(currentColors.size());
  if (selectedIndex < 0 || selectedIndex >= count)
    return false;
  currentColors.erase(currentColors.begin() + selectedIndex);
  // The entry before the removed one is selected; removing the first leaves no selection.
  --selectedIndex;
  return true;
}

bool ColorTableModel::MoveSelectedToTop() {
  if (selectedIndex <= 0 || selectedIndex >= static_cast<int>(currentColors.size()))
    return false;
  const auto first = currentColors.begin();
  // Rotating by one keeps the other entries in order: A, B, C, D with index 2 becomes C, A, B, D.
  std::rotate(first, first + selectedIndex, first + selectedIndex + 1);
  selectedIndex = 0;
  return true;
}

bool ColorTableModel::MoveSelectedUp() {
  if (selectedIndex <= 0 || selectedIndex >= static_cast<int>(currentColors.size()))
    return false;
  std::swap(currentColors[selectedIndex - 1], currentColors[selectedIndex]);
  --selectedIndex;
  return true;
}

bool ColorTableModel::MoveSelectedDown() {
  // Converting before subtracting gives -1 for an empty table; the unsigned size would wrap
  // around.
  const int last = static_cast<int>(currentColors.size()) - 1;
  if (selectedIndex < 0 || selectedIndex >= last)
    return false;
  std::swap(currentColors[selectedIndex], currentColors[selectedIndex + 1]);
  ++selectedIndex;
  return true;
}

bool ColorTableModel::MoveSelectedToBottom() {
  const int last = static_cast<int>(currentColors.size()) - 1;
  if (selectedIndex < 0 || selectedIndex >= last)
    return false;
  const auto first = currentColors.begin();
  std::rotate(first + selectedIndex, first + selectedIndex + 1, currentColors.end());
  selectedIndex = last;
  return true;
}

// Names and order count as well as colours, but not the selection.
bool ColorTableModel::IsModified() const {
  return currentColors != savedColors;
}

}  // namespace velmora
