/*
 * Turns input events into changes of one colour table, one new colour and one sampled colour, and
 * hands back flags for what has to be redrawn. Handlers change the members first and then fill an
 * EditorUpdate, so a reader called afterwards sees the new state. Sources of a whole new colour
 * meet in NewColorChanged, and commands that replace the table meet in ListReplaced. The scroll
 * range follows from the table's size and has to be set again whenever that size changes. OnStart
 * has to run before the table holds anything to show.
 */
#include "editor/editor_state.h"

#include <algorithm>
#include <utility>

#include "colortable/color_contrast.h"
#include "colortable/nearest_color_name.h"
#include "editor/color_clipboard.h"
#include "editor/color_panel_rules.h"
#include "editor/color_value.h"
#include "editor/window_texts.h"
#include "markup/markup_document.h"

namespace velmora {

// Flags accumulate, while the two texts are replaced when `other` carries one, so the later status
// or correction wins. An empty status in `other` leaves an earlier message standing.
EditorUpdate& EditorUpdate::operator|=(const EditorUpdate& other) {
  list = list || other.list;
  scrollBar = scrollBar || other.scrollBar;
  panel = panel || other.panel;
  channelTexts = channelTexts || other.channelTexts;
  sampler = sampler || other.sampler;
  end = end || other.end;
  if (!other.status.empty()) {
    status = other.status;
  }
  if (other.correctedText) {
    correctedText = other.correctedText;
  }
  return *this;
}

// `user` and `nameCodePage` are kept as references, so both must outlive this object.
EditorState::EditorState(std::string documentsFolder, ColorTableUser& user,
                         const lumen::TextCodePage& nameCodePage)
    : documentsFolder(std::move(documentsFolder)),
      user(user),
      nameCodePage(nameCodePage),
      newColor(kInitialNewColor) {}

std::array<std::string, 3> EditorState::NewColorTexts() const {
  return {std::to_string(RedOf(newColor)), std::to_string(GreenOf(newColor)),
          std::to_string(BlueOf(newColor))};
}

// The unreadable case gives three empty strings rather than zeros, because sampledColor may still
// hold the colour of an earlier pass.
std::array<std::string, 3> EditorState::SampledFieldTexts() const {
  if (!screenReadable) {
    return {};
  }
  return {std::to_string(RedOf(sampledColor)), std::to_string(GreenOf(sampledColor)),
          std::to_string(BlueOf(sampledColor))};
}

std::string_view EditorState::SamplerViewText() const {
  return screenReadable ? std::string_view() : kScreenUnreadableText;
}

std::optional<ColorValue> EditorState::ContextMenuColorAt(PixelPoint at) const {
  return ContextMenuColor(at, scrollBar.position, tableModel.currentColors, newColor);
}

// A negative index means that no entry is selected. Otherwise the index is used unchecked, so the
// model has to keep it below the table's size.
std::optional<ColorValue> EditorState::SelectedColor() const {
  const int selected = tableModel.selectedIndex;
  if (selected < 0)
    return std::nullopt;
  return tableModel.currentColors[static_cast<std::size_t>(selected)].color;
}

std::string EditorState::ContrastText() const {
  return ContrastRowText(newColor, SelectedColor());
}

std::vector<std::string> EditorState::ContrastDetails() const {
  return ContrastLines(newColor, SelectedColor());
}

std::string EditorState::NearestNameText() const {
  return NearestColorNameText(newColor);
}

std::string EditorState::NearestName() const {
  return std::string(FindNearestColorName(newColor).entry->name);
}

// The load comes first because ListReplaced derives the scroll range from the number of entries
// loaded. The edits and the panel are flagged too, so that they show the initial new colour from
// the beginning.
EditorUpdate EditorState::OnStart() {
  LoadAtStartup(tableModel, documentsFolder, user);
  EditorUpdate update = ListReplaced();
  update.channelTexts = true;
  update.panel = true;
  return update;
}

EditorUpdate EditorState::OnListPress(PixelPoint at) {
  const ListHit hit = ListHitAt(at.x, at.y, scrollBar.position);
  EditorUpdate update;
  switch (hit.kind) {
    case ListHit::Kind::ToggleCodes:
      showCodes = !showCodes;
      update.list = true;
      break;
    case ListHit::Kind::ChooseScheme:
      backgroundScheme = hit.value;
      update.list = true;
      break;
    case ListHit::Kind::SelectEntry:
      // The list is flagged according to what SelectIndex returns, so a press that it answers with
      // false causes no repaint.
      update.list = tableModel.SelectIndex(hit.value);
      break;
    case ListHit::Kind::Nothing:
      break;
  }
  return update;
}

EditorUpdate EditorState::OnScroll(ScrollRequest request, int track) {
  return OnScrollBarMoved(
      NextScrollPosition(request, scrollBar.position, track, scrollBar.maximum));
}

// Navigation keys work out a target index, clamped to the table, and share the selection step at
// the end. The move and remove keys return early from their own branches.
EditorUpdate EditorState::OnListKey(ListKey key) {
  const int count = static_cast<int>(tableModel.currentColors.size());
  const int selected = tableModel.selectedIndex;
  int target = selected;
  switch (key) {
    case ListKey::MoveUp:
      return OnMoveUp() |= ShowSelected();
    case ListKey::MoveDown:
      return OnMoveDown() |= ShowSelected();
    case ListKey::Remove:
      return OnRemove();
    case ListKey::Up:
      target = selected < 0 ? count - 1 : std::max(selected - 1, 0);
      break;
    case ListKey::Down:
      target = selected < 0 ? 0 : std::min(selected + 1, count - 1);
      break;
    case ListKey::Home:
      target = 0;
      break;
    case ListKey::End:
      target = count - 1;
      break;
    case ListKey::PageUp:
      // Without a selection, paging counts from the first entry, so PageUp gives index 0.
      target = std::max((selected < 0 ? 0 : selected) - (VisibleRows - 1), 0);
      break;
    case ListKey::PageDown:
      target = std::min((selected < 0 ? 0 : selected) + (VisibleRows - 1), count - 1);
      break;
  }
  EditorUpdate update;
  // In an empty table the target is no valid index: End gives -1 and Home gives 0, so the
  // selection is left alone.
  if (count > 0)
    update.list = tableModel.SelectIndex(target);
  return update |= ShowSelected();
}

EditorUpdate EditorState::ShowSelected() {
  EditorUpdate update;
  const int position =
      ScrollPositionShowing(tableModel.selectedIndex, scrollBar.position, scrollBar.maximum);
  if (position != scrollBar.position) {
    scrollBar.position = position;
    update.list = true;
    update.scrollBar = true;
  }
  return update;
}

// Reporting the position already held gives an empty update, so a bar that echoes what it was just
// set to starts no further round. The position is stored as given; the caller keeps it within
// 0..maximum.
EditorUpdate EditorState::OnScrollBarMoved(int position) {
  EditorUpdate update;
  if (position != scrollBar.position) {
    scrollBar.position = position;
    update.scrollBar = true;
    update.list = true;
  }
  return update;
}

EditorUpdate EditorState::OnAdd(const std::optional<std::string>& name) {
  // color.xml keeps names in the system's code page: a name that it cannot hold is refused.
  if (!name) {
    user.ShowMessage(std::string(kNameOutsideCodePageMessage));
    return {};
  }
  // The file could not be read back with such a name, and the next start would find no table.
  if (!CanWriteMarkupText(*name)) {
    user.ShowMessage(std::string(kNameNotStorableMessage));
    return {};
  }
  // What the R/G/B edits say, without any bits beyond the channels.
  const ColorValue color = MakeColorValue(RedOf(newColor), GreenOf(newColor), BlueOf(newColor));
  const AddColorResult result = tableModel.AddColor(*name, color);
  EditorUpdate update;
  // Both outcomes below need these flags: a colour already listed moves the scroll position, and
  // an insertion changes the range.
  update.list = true;
  update.scrollBar = true;
  if (result.status == AddColorStatus::AlreadyInList) {
    user.ShowMessage(std::string(kColorAlreadyListedMessage));
    // The table has not grown here, so the present maximum is still right for this scroll.
    ScrollToIndex(result.index);
    return update;
  }
  // The position stays, so an entry inserted above the first row is out of sight.
  SetScrollMaximum(ScrollMaximumFor(static_cast<int>(tableModel.currentColors.size())));
  return update;
}

// Removal shortens the range, and SetScrollMaximum pulls the position back with it: at position 5
// with a new maximum of 4, the list ends at 4.
EditorUpdate EditorState::OnRemove() {
  EditorUpdate update;
  if (tableModel.RemoveSelected()) {
    update.list = true;
    update.scrollBar = true;
    SetScrollMaximum(ScrollMaximumFor(static_cast<int>(tableModel.currentColors.size())));
  }
  return update;
}

EditorUpdate EditorState::OnMoveUp() {
  EditorUpdate update;
  update.list = tableModel.MoveSelectedUp();
  return update;
}

EditorUpdate EditorState::OnMoveDown() {
  EditorUpdate update;
  update.list = tableModel.MoveSelectedDown();
  return update;
}

EditorUpdate EditorState::OnMoveToTop() {
  EditorUpdate update;
  if (tableModel.MoveSelectedToTop()) {
    ScrollToIndex(0);
    update.list = true;
    update.scrollBar = true;
  }
  return update;
}

EditorUpdate EditorState::OnMoveToBottom() {
  EditorUpdate update;
  if (tableModel.MoveSelectedToBottom()) {
    // The moved entry is now the last one, so its index is the size less one. ScrollToIndex
    // reports nothing itself, hence the flags set here.
    ScrollToIndex(static_cast<int>(tableModel.currentColors.size()) - 1);
    update.list = true;
    update.scrollBar = true;
  }
  return update;
}

EditorUpdate EditorState::OnChannelEdited(Channel channel, std::array<std::string, 3> texts) {
  EditorUpdate update;
  // While the front-end writes the three edits one after another, their texts are a mix of old and
  // new channels. Reading them then would overwrite newColor with that mix.
  if (settingEdits) {
    return update;
  }
  // The enumerators run Red, Green, Blue and so match the order of the texts. This is a reference,
  // so a correction below also reaches the colour built from `texts`.
  std::string& edited = texts[static_cast<std::size_t>(channel)];
  if (const auto corrected = CorrectedChannelText(DecimalFromText(edited))) {
    edited = std::string(*corrected);
    update.correctedText = edited;
  }
  newColor = ColorFromChannelTexts(texts[0], texts[1], texts[2]);
  // channelTexts stays false on purpose: writing the edits from NewColorTexts would put "0" into
  // one that the user has just emptied.
  update.panel = true;
  return update;
}

// Flags the edits as well as the panel, since the colour did not come from typing and the edits
// still show the old one.
EditorUpdate EditorState::NewColorChanged(ColorValue color) {
  newColor = color;
  EditorUpdate update;
  update.panel = true;
  update.channelTexts = true;
  return update;
}

EditorUpdate EditorState::OnEnter() {
  return screenReadable ? NewColorChanged(sampledColor) : EditorUpdate{};
}

EditorUpdate EditorState::OnPick(std::optional<ColorValue> color) {
  return color ? NewColorChanged(*color) : EditorUpdate{};
}

// A failed pass keeps the old sampledColor and clears screenReadable, which is why readers test
// that flag first. The sampler is flagged in both cases, so that its fields are emptied when
// reading fails.
EditorUpdate EditorState::OnSamplerPass(std::optional<ColorValue> cursorColor) {
  screenReadable = cursorColor.has_value();
  if (cursorColor) {
    sampledColor = *cursorColor;
  }
  EditorUpdate update;
  update.sampler = true;
  return update;
}

// Passing a colour also marks the screen as readable, so the sampler's fields show the pick and
// Enter can take it again.
EditorUpdate EditorState::OnColorPicked(ColorValue color) {
  EditorUpdate update = OnSamplerPass(color);
  // The picked colour becomes the new colour, as Enter makes the sampled one.
  update |= NewColorChanged(color);
  return update;
}

EditorUpdate EditorState::OnCopied(std::string_view text, bool placed) {
  EditorUpdate update;
  update.status = placed ? CopyStatusText(text) : std::string(kClipboardBusyStatus);
  return update;
}

EditorUpdate EditorState::OnPaste(const std::optional<std::string>& clipboardText) {
  EditorUpdate update;
  if (!clipboardText) {
    update.status = kClipboardBusyStatus;
    return update;
  }
  PasteResult result = PasteColorText(*clipboardText);
  if (result.color) {
    update = NewColorChanged(*result.color);
  }
  // Set after the assignment above, which replaces the whole update and would wipe a status stored
  // earlier. Text that gives no colour still reports its status and leaves the new colour
  // unchanged.
  update.status = std::move(result.status);
  return update;
}

EditorUpdate EditorState::OnImport() {
  return ImportColorTable(tableModel, user, nameCodePage) ? ListReplaced() : EditorUpdate{};
}

EditorUpdate EditorState::OnExport() {
  ExportColorTable(tableModel, user, nameCodePage);
  return {};
}

EditorUpdate EditorState::OnSave() {
  SaveColorTable(tableModel, documentsFolder, user);
  return {};
}

EditorUpdate EditorState::OnResetToStartup() {
  return ResetToStartup(tableModel, user) ? ListReplaced() : EditorUpdate{};
}

EditorUpdate EditorState::OnResetToFactory() {
  return ResetToFactory(tableModel, user) ? ListReplaced() : EditorUpdate{};
}

EditorUpdate EditorState::OnExit() {
  EditorUpdate update;
  // The dialog stays open when ConfirmExit returns false, as `end` is then not set.
  update.end = ConfirmExit(tableModel, documentsFolder, user);
  return update;
}

// The list returns to its top because the old position has no meaning for a different table. The
// new colour is untouched, so neither the panel nor the edits are flagged.
EditorUpdate EditorState::ListReplaced() {
  SetScrollMaximum(ScrollMaximumFor(static_cast<int>(tableModel.currentColors.size())));
  scrollBar.position = 0;
  EditorUpdate update;
  update.list = true;
  update.scrollBar = true;
  return update;
}

void EditorState::SetScrollMaximum(int maximum) {
  // A position beyond the new range moves to its end, as a scroll bar's does.
  scrollBar.maximum = maximum;
  // The position is lowered but never raised: 12 becomes 9 under a maximum of 9, while 3 stays 3.
  scrollBar.position = std::min(scrollBar.position, maximum);
}

// Uses the current maximum, so a changed table size needs SetScrollMaximum first. Callers flag the
// list and the bar themselves.
void EditorState::ScrollToIndex(int index) {
  scrollBar.position = ScrollPositionForIndex(index, 0, scrollBar.maximum);
}

}  // namespace velmora
