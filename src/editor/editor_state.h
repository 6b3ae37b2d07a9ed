// Velmora's window as a whole, free of any toolkit: what the window holds (the table, the new and
// the sampled colour, the list's scroll position and look) and what each of its controls does.
// A front-end translates its toolkit's input into these operations, repaints what the returned
// update names and shows its status; messages and questions go through the ColorTableUser.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colortable/color_table.h"
#include "colortable/color_table_file.h"
#include "editor/color_list_rules.h"

namespace velmora {

// The list's scroll bar: its range is 0..maximum.
struct ScrollBarState {
  int maximum = 0;
  int position = 0;
  friend bool operator==(const ScrollBarState&, const ScrollBarState&) = default;
};

// What an operation changed, for the front-end to show.
struct EditorUpdate {
  bool list = false;          // the painted list
  bool scrollBar = false;     // the bar's range or position (ScrollBar())
  bool panel = false;         // the current-colour and related boxes (NewColor())
  bool channelTexts = false;  // the R/G/B edits, to be written from NewColorTexts()
  bool sampler = false;       // the sampler's view, swatch and fields (SampledFieldTexts())
  bool end = false;           // the dialog ends (Exit)
  std::string status;         // UTF-8, shown briefly when not empty
  // The text that the edited R/G/B edit is corrected to, written back while SettingEdits().
  std::optional<std::string> correctedText;

  EditorUpdate& operator|=(const EditorUpdate& other);
};

enum class Channel { Red, Green, Blue };

// The keys of the focused colour list.
enum class ListKey {
  Up,        // the entry before the selected one; the last with none selected
  Down,      // the entry after it; the first with none selected
  Home,      // the first entry
  End,       // the last entry
  PageUp,    // a page of VisibleRows - 1 entries before it, at most to the first
  PageDown,  // a page after it, at most to the last
  MoveUp,    // Alt+Up: as the Up button
  MoveDown,  // Alt+Down: as the Down button
  Remove,    // Delete: as the Remove button
};

class EditorState {
 public:
  // The table of `documentsFolder`'s "Lumenframe" folder; `user` answers the storage commands
  // and sees Add's messages; `nameCodePage` is the code page in which the table keeps its names
  // (the system's on Windows), into which Import converts palettes' names and out of which Export
  // converts them. Nothing is loaded before OnStart.
  EditorState(std::string documentsFolder, ColorTableUser& user,
              const lumen::TextCodePage& nameCodePage = lumen::IdentityCodePage());

  const ColorTableModel& TableModel() const { return tableModel; }
  ColorValue NewColor() const { return newColor; }
  ColorValue SampledColor() const { return sampledColor; }
  // Whether the last sampler pass could read the screen (or a colour was picked); the sampled
  // colour means nothing otherwise.
  bool ScreenReadable() const { return screenReadable; }
  int BackgroundScheme() const { return backgroundScheme; }
  bool ShowsCodes() const { return showCodes; }
  const ScrollBarState& ScrollBar() const { return scrollBar; }
  int ScrollPosition() const { return scrollBar.position; }
  // True while the front-end writes the R/G/B edits itself: their change handler then does
  // nothing.
  bool SettingEdits() const { return settingEdits; }

  // The new colour's channels as the R/G/B edits show them ("0".."255").
  std::array<std::string, 3> NewColorTexts() const;
  // The sampled colour's channels for the read-only fields; empty where the screen cannot be read.
  std::array<std::string, 3> SampledFieldTexts() const;
  // The line over the sampler's view: kScreenUnreadableText while the screen cannot be read.
  std::string_view SamplerViewText() const;
  // The colour whose copy menu a right-click at `at` opens (ContextMenuColor).
  std::optional<ColorValue> ContextMenuColorAt(PixelPoint at) const;

  // The readouts (kContrastRow, kNearestNameArea), which change whenever the new colour or the
  // selection does (an update with `panel` or `list`): the new colour's contrast as text on the
  // selected entry, or on white and black (ContrastRowText; ContrastDetails the full lines), and
  // its nearest CSS name (NearestColorNameText; NearestName the bare name, which the name field's
  // menu offers to take).
  std::string ContrastText() const;
  std::vector<std::string> ContrastDetails() const;
  std::string NearestNameText() const;
  std::string NearestName() const;

  // The start-up load, the scroll range for its table and the first colour.
  EditorUpdate OnStart();

  // The list: a left-button press at a client point, and a request of its scroll bar
  // (`track`: the thumb's place for the thumb requests).
  EditorUpdate OnListPress(PixelPoint at);
  EditorUpdate OnScroll(ScrollRequest request, int track);
  // The bar moved by its toolkit's own means, as a Qt bar does under the wheel.
  EditorUpdate OnScrollBarMoved(int position);
  // A key on the focused list: the selection moves and is scrolled into view with as little
  // scrolling as shows it; the move and remove keys act as their buttons.
  EditorUpdate OnListKey(ListKey key);

  // Add of the new colour under `name` (bytes as the file keeps them; nothing when the system's
  // code page cannot represent the name). A name that could not be read back is refused; a
  // colour the table holds is selected and scrolled to, with kColorAlreadyListedMessage.
  EditorUpdate OnAdd(const std::optional<std::string>& name);
  EditorUpdate OnRemove();
  EditorUpdate OnMoveUp();
  EditorUpdate OnMoveDown();
  // Top and Bottom scroll to the moved entry.
  EditorUpdate OnMoveToTop();
  EditorUpdate OnMoveToBottom();

  // An R/G/B edit's text changed; `texts` are the three edits' texts (red, green, blue) as they
  // are now. A number beyond 0..255 is corrected in the edit; the texts stay as typed otherwise,
  // so that an empty edit stays empty while its channel is 0.
  EditorUpdate OnChannelEdited(Channel channel, std::array<std::string, 3> texts);
  // Begins and ends the front-end's own writing of the R/G/B edits.
  void BeginSettingEdits() { settingEdits = true; }
  void EndSettingEdits() { settingEdits = false; }

  // Enter: the sampled colour becomes the new colour, where the screen could be read.
  EditorUpdate OnEnter();
  // A press or drag over the pick region read `color` at the pointer; nothing changes where it
  // could not be read, as no colour is better than a wrong one.
  EditorUpdate OnPick(std::optional<ColorValue> color);
  // A pass of the sampler: the colour under the pointer, or nothing where the screen cannot be
  // read.
  EditorUpdate OnSamplerPass(std::optional<ColorValue> cursorColor);
  // The desktop's picker gave `color`: it is the sampled and the new colour.
  EditorUpdate OnColorPicked(ColorValue color);

  // The front-end put `text` (copied) on the clipboard, or could not as another program held it.
  EditorUpdate OnCopied(std::string_view text, bool placed);
  // The clipboard's text (UTF-8) pasted as the new colour; nothing when it could not be opened.
  EditorUpdate OnPaste(const std::optional<std::string>& clipboardText);

  // The storage commands.
  EditorUpdate OnImport();
  EditorUpdate OnExport();
  EditorUpdate OnSave();
  EditorUpdate OnResetToStartup();
  EditorUpdate OnResetToFactory();
  // Exit: `end` once the changes are saved or dropped as the user says.
  EditorUpdate OnExit();

 private:
  EditorUpdate NewColorChanged(ColorValue color);
  // Scrolls the list as little as shows the selected entry.
  EditorUpdate ShowSelected();
  std::optional<ColorValue> SelectedColor() const;
  EditorUpdate ListReplaced();
  void SetScrollMaximum(int maximum);
  void ScrollToIndex(int index);

  const std::string documentsFolder;
  ColorTableUser& user;
  const lumen::TextCodePage& nameCodePage;
  ColorTableModel tableModel;
  ColorValue newColor;
  ColorValue sampledColor = 0;
  bool screenReadable = false;
  bool settingEdits = false;
  int backgroundScheme = 0;
  bool showCodes = false;
  ScrollBarState scrollBar;
};

}  // namespace velmora
