/*
 * Presents the painted list's entries as child items that are made when first asked for.
 * ColorListAccessible::child registers an item with Qt and keeps its id in itemIds, where later
 * calls find it. An item holds just its list and index and reads name, place and state from the
 * list's current EditorState, so changed entries need no copying. When the table shrinks,
 * DropItemsFrom deletes the surplus items.
 */
#include "editor/qt/color_list_accessible.h"

#include <QWidget>
#include <QWindow>

#include "editor/color_list_rules.h"
#include "editor/qt/color_list_focus.h"
#include "editor/qt/qt_color.h"

namespace velmora {

namespace {

// Null for other objects lets Qt go on to its other factories.
QAccessibleInterface* ColorListFactory(const QString&, QObject* object) {
  if (auto* list = qobject_cast<ColorListFocus*>(object)) {
    return new ColorListAccessible(list);
  }
  return nullptr;
}

const ColorTableModel& ModelOf(const ColorListAccessible& list) {
  return list.List()->State().TableModel();
}

int EntryCount(const ColorListAccessible& list) {
  return static_cast<int>(ModelOf(list).currentColors.size());
}

}  // namespace

void InstallColorListAccessibility() {
  // The initialiser runs on the first call only, so each ColorListFocus constructor can call this.
  static const bool installed = [] {
    QAccessible::installFactory(ColorListFactory);
    return true;
  }();
  static_cast<void>(installed);
}

ColorListAccessible::ColorListAccessible(ColorListFocus* list)
    : QAccessibleWidget(list, QAccessible::List) {}

// The items point back to this list, so they have to go before it does.
ColorListAccessible::~ColorListAccessible() {
  DropItemsFrom(0);
}

ColorListFocus* ColorListAccessible::List() const {
  return static_cast<ColorListFocus*>(widget());
}

int ColorListAccessible::childCount() const {
  return EntryCount(*this);
}

QAccessibleInterface* ColorListAccessible::child(int index) const {
  if (index < 0 || index >= EntryCount(*this)) {
    return nullptr;
  }
  const auto at = static_cast<std::size_t>(index);
  // An id of 0 marks an item not made yet: asking for index 5 first leaves slots 0 to 4 at 0.
  if (itemIds.size() <= at) {
    itemIds.resize(at + 1, 0);
  }
  if (itemIds[at] == 0) {
    // The cache owns the item from here on; DropItemsFrom gives it back.
    itemIds[at] = QAccessible::registerAccessibleInterface(
        new ColorListItemAccessible(const_cast<ColorListAccessible*>(this), index));
  }
  return QAccessible::accessibleInterface(itemIds[at]);
}

// The parent check turns away an item of another list, whose index would mean nothing here.
int ColorListAccessible::indexOfChild(const QAccessibleInterface* child) const {
  const auto* item = dynamic_cast<const ColorListItemAccessible*>(child);
  return item != nullptr && item->parent() == this ? item->Index() : -1;
}

// Takes screen coordinates, but the hit test works in the dialog's client area, hence the mapping
// through the parent widget. A hit on something other than an entry gives null.
QAccessibleInterface* ColorListAccessible::childAt(int x, int y) const {
  const QPoint at = List()->parentWidget()->mapFromGlobal(QPoint(x, y));
  const ListHit hit = ListHitAt(at.x(), at.y(), List()->State().ScrollPosition());
  return hit.kind == ListHit::Kind::SelectEntry ? child(hit.value) : nullptr;
}

QAccessibleInterface* ColorListAccessible::focusChild() const {
  return List()->hasFocus() ? child(ModelOf(*this).selectedIndex) : nullptr;
}

// Unlike child, this makes no item and doesn't check the table's size, so ListChanged can still
// announce the end of an item whose entry is already gone.
QAccessibleInterface* ColorListAccessible::MadeItem(int index) const {
  const auto at = static_cast<std::size_t>(index);
  return index >= 0 && at < itemIds.size() && itemIds[at] != 0
             ? QAccessible::accessibleInterface(itemIds[at])
             : nullptr;
}

// ListChanged sends its ObjectDestroyed events before calling this, since they need the items
// alive. A count beyond the items made changes nothing.
void ColorListAccessible::DropItemsFrom(int count) {
  for (std::size_t k = static_cast<std::size_t>(count); k < itemIds.size(); ++k) {
    if (itemIds[k] != 0) {
      QAccessible::deleteAccessibleInterface(itemIds[k]);
    }
  }
  if (itemIds.size() > static_cast<std::size_t>(count)) {
    itemIds.resize(static_cast<std::size_t>(count));
  }
}

ColorListItemAccessible::ColorListItemAccessible(ColorListAccessible* list, int index)
    : list(list), index(index) {}

// An item kept by a reader turns invalid once the table has shrunk to its index or below.
bool ColorListItemAccessible::isValid() const {
  return list->isValid() && index < EntryCount(*list);
}

QWindow* ColorListItemAccessible::window() const {
  return list->window();
}

QAccessibleInterface* ColorListItemAccessible::parent() const {
  return list;
}

QString ColorListItemAccessible::text(QAccessible::Text kind) const {
  // Validity is checked before the subscript below, which has no range check of its own.
  if (kind != QAccessible::Name || !isValid()) {
    return QString();
  }
  return SpokenEntryName(ModelOf(*list).currentColors[static_cast<std::size_t>(index)]);
}

QRect ColorListItemAccessible::rect() const {
  // Entry 12 in a list scrolled to 10 is in row 2; entries scrolled out of view have no rectangle.
  const int row = index - list->List()->State().ScrollPosition();
  if (!isValid() || row < 0 || row >= VisibleRows) {
    return QRect();
  }
  const QRect inDialog = ToQRect(RowHighlightRect(RowTop(row)));
  return QRect(list->List()->parentWidget()->mapToGlobal(inDialog.topLeft()), inDialog.size());
}

QAccessible::State ColorListItemAccessible::state() const {
  QAccessible::State state;
  state.selectable = true;
  state.focusable = true;
  if (!isValid()) {
    state.invalid = true;
    return state;
  }
  const int row = index - list->List()->State().ScrollPosition();
  state.offscreen = row < 0 || row >= VisibleRows;
  state.invisible = state.offscreen;
  // Selection holds for entries out of view too, while focus also needs the list widget to have
  // it.
  state.selected = index == ModelOf(*list).selectedIndex;
  state.focused = state.selected && list->List()->hasFocus();
  return state;
}

}  // namespace velmora
