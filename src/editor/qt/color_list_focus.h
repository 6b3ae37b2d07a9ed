// The keyboard's way into Velmora's painted colour list: a widget over the list's area that takes
// the focus, paints only a focus frame while it has it, and turns the list's keys into ListKeys.
// Mouse input passes through it to the dialog's own hit test. Screen readers see it as a list
// whose items are the table's entries (color_list_accessible.h).
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "editor/editor_state.h"

namespace velmora {

// The ListKey of a key press on the focused list: Up, Down, Home, End, Page Up, Page Down,
// Alt+Up, Alt+Down and Delete; nothing for any other key.
std::optional<ListKey> ListKeyFor(int key, Qt::KeyboardModifiers modifiers);

// How a screen reader names entry `index` of the table: "name, #rrggbb".
QString SpokenEntryName(const ColorEntry& entry);

class ColorListFocus : public QWidget {
  Q_OBJECT

 public:
  // Shows `state`'s table; `onKey` runs the list's keys.
  ColorListFocus(const EditorState& state, std::function<void(ListKey)> onKey, QWidget* parent);

  const EditorState& State() const { return state; }
  // Where the focus frame lies, in the widget's coordinates: its outline is drawn.
  QRect FocusFrame() const;
  // The table or the selection changed: tells screen readers what did.
  void ListChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  void AnnounceFocus();

  const EditorState& state;
  std::function<void(ListKey)> onKey;
  // What screen readers were last told: the entries' names (known only while one listens) and
  // the selection.
  std::vector<QString> spokenNames;
  bool spokenNamesKnown = false;
  int spokenSelection = -1;
};

}  // namespace velmora
