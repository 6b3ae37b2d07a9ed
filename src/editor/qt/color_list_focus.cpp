#include "editor/qt/color_list_focus.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <algorithm>
#include <utility>

#include "editor/color_list_rules.h"
#include "editor/qt/color_list_accessible.h"
#include "editor/qt/qt_color.h"
#include "editor/spoken_texts.h"

namespace velmora {

std::optional<ListKey> ListKeyFor(int key, Qt::KeyboardModifiers modifiers) {
  const Qt::KeyboardModifiers held =
      modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (held == Qt::AltModifier) {
    if (key == Qt::Key_Up)
      return ListKey::MoveUp;
    if (key == Qt::Key_Down)
      return ListKey::MoveDown;
    return std::nullopt;
  }
  if (held != Qt::NoModifier) {
    return std::nullopt;
  }
  switch (key) {
    case Qt::Key_Up:
      return ListKey::Up;
    case Qt::Key_Down:
      return ListKey::Down;
    case Qt::Key_Home:
      return ListKey::Home;
    case Qt::Key_End:
      return ListKey::End;
    case Qt::Key_PageUp:
      return ListKey::PageUp;
    case Qt::Key_PageDown:
      return ListKey::PageDown;
    case Qt::Key_Delete:
      return ListKey::Remove;
    default:
      return std::nullopt;
  }
}

QString SpokenEntryName(const ColorEntry& entry) {
  return QString::fromLocal8Bit(SpokenEntryText(entry));
}

ColorListFocus::ColorListFocus(const EditorState& state, std::function<void(ListKey)> onKey,
                               QWidget* parent)
    : QWidget(parent), state(state), onKey(std::move(onKey)) {
  InstallColorListAccessibility();
  // Presses go to the dialog's hit test, which gives the list the focus.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::StrongFocus);
}

void ColorListFocus::ListChanged() {
  const int selected = state.TableModel().selectedIndex;
  // Only while a reader listens: the names cost a string per entry, and announcing new entries
  // an interface for each. A reader that starts listening reads the list as it finds it.
  auto* list = QAccessible::isActive()
                   ? dynamic_cast<ColorListAccessible*>(QAccessible::queryAccessibleInterface(this))
                   : nullptr;
  if (list == nullptr) {
    spokenNames.clear();
    spokenNamesKnown = false;
    spokenSelection = selected;
    return;
  }
  const ColorTable& table = state.TableModel().currentColors;
  std::vector<QString> names;
  names.reserve(table.size());
  for (const ColorEntry& entry : table) {
    names.push_back(SpokenEntryName(entry));
  }
  const auto tell = [](QAccessibleInterface* item, QAccessible::Event what) {
    if (item != nullptr) {
      QAccessibleEvent event(item, what);
      QAccessible::updateAccessibility(&event);
    }
  };
  const int now = static_cast<int>(names.size());
  const int before = spokenNamesKnown ? static_cast<int>(spokenNames.size()) : now;
  if (spokenSelection >= 0 && spokenSelection < now && spokenSelection != selected) {
    tell(list->child(spokenSelection), QAccessible::SelectionRemove);
  }
  for (int k = now; k < before; ++k) {
    tell(list->MadeItem(k), QAccessible::ObjectDestroyed);
  }
  list->DropItemsFrom(now);
  for (int k = 0; spokenNamesKnown && k < now; ++k) {
    const auto at = static_cast<std::size_t>(k);
    if (k >= before) {
      tell(list->child(k), QAccessible::ObjectCreated);
    } else if (spokenNames[at] != names[at]) {
      // Only items a reader has asked for: a removal near the top renames every entry after it.
      tell(list->MadeItem(k), QAccessible::NameChanged);
    }
  }
  if (selected >= 0 && selected != spokenSelection) {
    tell(list->child(selected), QAccessible::Selection);
    if (hasFocus()) {
      tell(list->child(selected), QAccessible::Focus);
    }
  }
  spokenNames = std::move(names);
  spokenNamesKnown = true;
  spokenSelection = selected;
}

QRect ColorListFocus::FocusFrame() const {
  // Inside the selected row's highlight while it is shown, as a list box marks its focused item;
  // otherwise around the rows, inside the list's outline.
  const int row = state.TableModel().selectedIndex - state.ScrollPosition();
  if (state.TableModel().selectedIndex >= 0 && row >= 0 && row < VisibleRows) {
    return ToQRect(RowHighlightRect(RowTop(row))).translated(-pos()).adjusted(1, 1, -2, -2);
  }
  return rect().adjusted(2, 2, -3, -3);
}

void ColorListFocus::paintEvent(QPaintEvent*) {
  if (!hasFocus()) {
    return;
  }
  QPainter painter(this);
  const ListScheme& scheme = ListSchemes[static_cast<std::size_t>(state.BackgroundScheme())];
  painter.setPen(QPen(ToQColor(scheme.text), 1, Qt::DotLine));
  painter.drawRect(FocusFrame());
}

void ColorListFocus::keyPressEvent(QKeyEvent* event) {
  if (const std::optional<ListKey> key = ListKeyFor(event->key(), event->modifiers())) {
    onKey(*key);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void ColorListFocus::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  AnnounceFocus();
}

void ColorListFocus::AnnounceFocus() {
  const int selected = state.TableModel().selectedIndex;
  if (selected < 0 || !QAccessible::isActive()) {
    return;
  }
  // The list itself is announced by Qt; a reader wants the entry that the keys move.
  if (auto* list =
          dynamic_cast<ColorListAccessible*>(QAccessible::queryAccessibleInterface(this))) {
    if (QAccessibleInterface* item = list->child(selected)) {
      QAccessibleEvent event(item, QAccessible::Focus);
      QAccessible::updateAccessibility(&event);
    }
  }
}

}  // namespace velmora
