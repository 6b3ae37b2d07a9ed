// What screen readers see of the painted colour list: a list (the ColorListFocus widget) whose
// children are the table's entries, each a list item named "name, #rrggbb" with its index and
// its selectable, selected and focused states.
#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <vector>

namespace velmora {

class ColorListFocus;

// Makes Qt's accessibility use the interfaces below for every ColorListFocus; once per process.
void InstallColorListAccessibility();

class ColorListAccessible : public QAccessibleWidget {
 public:
  explicit ColorListAccessible(ColorListFocus* list);
  ~ColorListAccessible() override;

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  // The selected entry's item while the list has the focus, as the keys move it.
  QAccessibleInterface* focusChild() const override;

  ColorListFocus* List() const;
  // The item made for `index`, also one beyond the table's end; null where none was made.
  QAccessibleInterface* MadeItem(int index) const;
  // Forgets the items from `count` on, which the table no longer has.
  void DropItemsFrom(int count);

 private:
  // The items made so far, by index; Qt's cache owns them once registered.
  mutable std::vector<QAccessible::Id> itemIds;
};

class ColorListItemAccessible : public QAccessibleInterface {
 public:
  ColorListItemAccessible(ColorListAccessible* list, int index);
  int Index() const { return index; }

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QAccessible::State state() const override;

 private:
  ColorListAccessible* list;
  int index;
};

}  // namespace velmora
