// What each control of Velmora's window does to its state, as both front-ends call it: the list's
// presses and scrolling, the edit buttons with their scroll rules, Add's refusals, the R/G/B
// edits' correction, Enter, the sampler's passes, copy and paste, and the storage commands.
#include <gtest/gtest.h>

#include <string>

#include "colortable/color_contrast.h"
#include "colortable/color_table_file.h"
#include "editor/color_panel_rules.h"
#include "editor/color_value.h"
#include "editor/editor_state.h"
#include "editor/window_texts.h"
#include "support/named_rows.h"
#include "support/temp_folder.h"
#include "support/velmora/edit_button_rows.h"
#include "support/velmora/list_key_rows.h"
#include "support/velmora/scripted_user.h"

namespace velmora {
namespace {

using lumen_test::EditButton;
using lumen_test::EditButtonRow;
using Answer = ColorTableUser::Answer;

// Entry i: named "c<i>", red i, green 100, blue 200, as the windows' tests make them.
ColorValue TableColor(int index) {
  // Red carries the index, so entries differ in colour as long as the index stays within 0..255;
  // Add refuses a colour that is already listed. Entry 1 is red 1, green 100, blue 200, which
  // reads #0164c8 because 100 is hex 64 and 200 is hex c8.
  return MakeColorValue(index, 100, 200);
}

// A documents folder whose color.xml holds `entries` test entries, and the state over it,
// started.
class StartedEditor {
 public:
  // The state gets its folder and user first, while no table file exists yet; the body then writes
  // the file and calls OnStart, which loads it. With those two steps swapped the state would start
  // without the test entries.
  explicit StartedEditor(int entries) : state(documents.path(), user) {
    ColorTable table;
    for (int i = 0; i < entries; ++i) {
      table.push_back({"c" + std::to_string(i), TableColor(i)});
    }
    // color.xml is written into this folder, so the folder has to exist before the write.
    EnsureFolder(ColorTableFolder(documents.path()));
    WriteColorTableFile(ColorTablePath(documents.path()), table);
    started = state.OnStart();
  }
  // A press on visible row `row`.
  EditorUpdate PressRow(int row) { return state.OnListPress({100, RowTop(row) + 5}); }
  // Blue is named as the edited channel, yet all three texts are read, so one call sets the whole
  // new colour. The tests pass numbers within 0..255, which keeps the range correction out of
  // play.
  EditorUpdate Type(const std::string& red, const std::string& green, const std::string& blue) {
    return state.OnChannelEdited(Channel::Blue, {red, green, blue});
  }
  // An index outside the table gives an empty string, so a test can ask for the neighbours of the
  // first and last entries. The range is checked on the int, before the cast, because -1 as a
  // size_t would be a huge index.
  std::string NameAt(int index) const {
    const ColorTable& table = state.TableModel().currentColors;
    return index >= 0 && index < static_cast<int>(table.size())
               ? table[static_cast<std::size_t>(index)].name
               : std::string();
  }

  // Members are built in this order and destroyed in reverse: state takes the folder's path and
  // the user, so both must come before it. State goes on using this same user, which is why tests
  // can set its answers and read its messages later.
  lumen_test::TempFolder documents;
  lumen_test::ScriptedUser user;
  EditorState state;
  // What OnStart returned, kept so that a test can check which parts the window was told to
  // refresh at the start.
  EditorUpdate started;
};

TEST(EditorStateTest, StartLoadsTheTableAndShowsTheFirstColour) {
  StartedEditor open(40);
  EXPECT_EQ(open.state.TableModel().currentColors.size(), 40u);
  // The bar ends at 23 for 40 entries, so 17 rows are in view: scrolled to the end, they show
  // entries 23 to 39.
  EXPECT_EQ(open.state.ScrollBar(), (ScrollBarState{23, 0}));
  EXPECT_TRUE(open.started.list && open.started.scrollBar && open.started.channelTexts);
  EXPECT_EQ(open.state.NewColor(), kInitialNewColor);
  EXPECT_EQ(open.state.NewColorTexts(), (std::array<std::string, 3>{"0", "128", "255"}));
  EXPECT_TRUE(open.user.messages.empty());
}

// Lets the rows name a button as data. Add is given the initial name, which the tests expect to be
// accepted.
EditorUpdate PressButton(EditorState& state, EditButton button) {
  switch (button) {
    case EditButton::Add:
      return state.OnAdd(std::string(kInitialColorName));
    case EditButton::Remove:
      return state.OnRemove();
    case EditButton::Up:
      return state.OnMoveUp();
    case EditButton::Down:
      return state.OnMoveDown();
    case EditButton::Top:
      return state.OnMoveToTop();
    case EditButton::Bottom:
      return state.OnMoveToBottom();
  }
  // Reached just for a value that matches no case; the empty update then reports no change.
  return {};
}

class EditButtonTest : public testing::TestWithParam<EditButtonRow> {};

// Each row sets a new colour, a scroll position and perhaps a selection, in that order, then
// presses one button and compares the selection, the bar and the names around the selection with
// the row's expected values.
TEST_P(EditButtonTest, MovesAddsAndRemovesAroundTheSelectionAndScrollsByTheRules) {
  const EditButtonRow& row = GetParam();
  StartedEditor open(row.entries);
  // No test entry has this colour, as their green is 100, so Add cannot refuse it as already
  // listed.
  open.Type("1", "2", "3");
  // Scrolling comes before the press because a press counts rows from the scroll position:
  // position 3 and row 2 select entry 5. The assertion stops a row whose position was not reached,
  // since its later numbers would mean nothing.
  open.state.OnScroll(ScrollRequest::ThumbPosition, row.position);
  ASSERT_EQ(open.state.ScrollPosition(), row.position);
  // A negative selectRow leaves the table without a press, so the button acts on the state as it
  // was started.
  if (row.selectRow >= 0) {
    ASSERT_TRUE(open.PressRow(row.selectRow).list);
    ASSERT_EQ(open.state.TableModel().selectedIndex, row.position + row.selectRow);
  }
  // Taken before the button is pressed, as the comparison further down needs the range and
  // position from before the change.
  const ScrollBarState barBefore = open.state.ScrollBar();
  const EditorUpdate update = PressButton(open.state, row.button);

  const ColorTableModel& model = open.state.TableModel();
  EXPECT_EQ(model.selectedIndex, row.selected);
  EXPECT_EQ(open.state.ScrollBar(), (ScrollBarState{row.maximum, row.newPosition}));
  if (row.selected >= 0) {
    // Three names joined by commas show both where the entry went and what moved around it. A
    // missing neighbour leaves its place empty: with entry 0 selected the text begins with a
    // comma.
    EXPECT_EQ(open.NameAt(row.selected - 1) + "," + open.NameAt(row.selected) + "," +
                  open.NameAt(row.selected + 1),
              row.namesAround);
  }
  if (row.button == EditButton::Add) {
    // The added entry is the selected one afterwards, and it holds the colour typed above rather
    // than the initial new colour.
    EXPECT_EQ(model.currentColors[static_cast<std::size_t>(row.selected)].color,
              MakeColorValue(1, 2, 3));
  }
  // The list repaints where the table changed, the bar where its range or place may have.
  const bool changed = model.IsModified();
  EXPECT_EQ(update.list, changed);
  // Checked in one direction: a bar that changed must be reported, while a report for an unchanged
  // bar is accepted.
  if (open.state.ScrollBar() != barBefore) {
    EXPECT_TRUE(update.scrollBar);
  }
  // The edit buttons work on the table and leave the new colour alone, so neither its texts nor
  // its panel need a refresh.
  EXPECT_FALSE(update.channelTexts || update.panel);
  EXPECT_TRUE(open.user.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Buttons, EditButtonTest, testing::ValuesIn(lumen_test::kEditButtonRows),
                         lumen_test::RowName);

// The entry whose colour is added again, and the scroll position expected once it has been found
// and selected.
struct ListedCase {
  const char* name;
  int entry;
  int position;
};

class AddOfAListedColourTest : public testing::TestWithParam<ListedCase> {};

TEST_P(AddOfAListedColourTest, SaysSoSelectsItAndScrollsToIt) {
  StartedEditor open(40);
  const ColorValue listed = TableColor(GetParam().entry);
  // The listed colour goes in through the edits, then Add gets a name no entry has. The refusal
  // therefore rests on the colour, whatever the name is.
  open.Type(std::to_string(RedOf(listed)), std::to_string(GreenOf(listed)),
            std::to_string(BlueOf(listed)));
  const EditorUpdate update = open.state.OnAdd(std::string("another name"));
  // Comparing the whole vector also checks that the message was shown exactly once.
  EXPECT_EQ(open.user.messages, std::vector<std::string>{std::string(kColorAlreadyListedMessage)});
  EXPECT_EQ(open.state.TableModel().currentColors.size(), 40u);
  EXPECT_EQ(open.state.TableModel().selectedIndex, GetParam().entry);
  EXPECT_EQ(open.state.ScrollBar(), (ScrollBarState{23, GetParam().position}));
  EXPECT_TRUE(update.list && update.scrollBar);
}

// With 40 entries the position runs from 0 to 23. Entry 5 can be scrolled to the first row, giving
// position 5. Entry 35 would need position 35, so the bar stops at 23 and the entry shows on
// visible row 12.
INSTANTIATE_TEST_SUITE_P(Entries, AddOfAListedColourTest,
                         testing::Values(ListedCase{"ComesToTheFirstRow", 5, 5},
                                         ListedCase{"BeyondTheRangesEnd", 35, 23}),
                         lumen_test::RowName);

struct NameCase {
  const char* name;
  // Without a value the name could not be expressed in the code page; an empty string is a real
  // name and is accepted.
  std::optional<std::string> entered;
  const char* message;  // nullptr: added
};

class AddNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(AddNameTest, RefusesNamesTheFileCannotHold) {
  const NameCase& row = GetParam();
  // The new colour is still the initial one (0, 128, 255), which none of the three entries has, so
  // the name alone decides the outcome.
  StartedEditor open(3);
  const EditorUpdate update = open.state.OnAdd(row.entered);
  if (row.message == nullptr) {
    EXPECT_TRUE(open.user.messages.empty());
    ASSERT_EQ(open.state.TableModel().currentColors.size(), 4u);
    // Nothing was selected before the call, and the new entry lands at the front.
    EXPECT_EQ(open.NameAt(0), *row.entered);
    EXPECT_TRUE(update.list);
  } else {
    EXPECT_EQ(open.user.messages, std::vector<std::string>{row.message});
    EXPECT_EQ(open.state.TableModel().currentColors.size(), 3u);
    // A refused name must leave the table unmodified, or a later exit would ask about changes
    // nobody made.
    EXPECT_FALSE(open.state.TableModel().IsModified());
    EXPECT_FALSE(update.list || update.scrollBar);
  }
}

// Mind the two levels of escaping: the first name holds plain double quotes, while the fourth
// holds a backslash before each quote and is accepted. The messages are passed as plain pointers,
// so the constants behind them must be null-terminated.
INSTANTIATE_TEST_SUITE_P(
    Names, AddNameTest,
    testing::Values(NameCase{"BareDoubleQuote", "say \"hi\"", kNameNotStorableMessage.data()},
                    NameCase{"TrailingBackslash", "path\\", kNameNotStorableMessage.data()},
                    NameCase{"OutsideTheCodePage", std::nullopt,
                             kNameOutsideCodePageMessage.data()},
                    NameCase{"EscapedDoubleQuote", "say \\\"hi\\\"", nullptr},
                    NameCase{"EmptyName", "", nullptr}),
    lumen_test::RowName);

TEST(EditorStateTest, ListPressesSwitchCodesChooseSchemesAndSelectTheShownEntry) {
  StartedEditor open(40);
  // The same point is pressed twice because the press toggles: the first shows the codes, the
  // second hides them again.
  EXPECT_TRUE(open.state.OnListPress({75, 45}).list);
  EXPECT_TRUE(open.state.ShowsCodes());
  open.state.OnListPress({75, 45});
  EXPECT_FALSE(open.state.ShowsCodes());
  EXPECT_TRUE(open.state.OnListPress({150, 40}).list);
  EXPECT_EQ(open.state.BackgroundScheme(), 3);
  // The page request moves the position from 0 to 3 here, so the press on visible row 2 below
  // selects entry 3 + 2 = 5.
  const EditorUpdate scrolled = open.state.OnScroll(ScrollRequest::PageDown, 0);
  EXPECT_TRUE(scrolled.list && scrolled.scrollBar);
  EXPECT_EQ(open.state.ScrollPosition(), 3);
  open.PressRow(2);
  EXPECT_EQ(open.state.TableModel().selectedIndex, 5);
  // The same entry again, the band below the rows, and a scroll that goes nowhere: nothing.
  EXPECT_FALSE(open.PressRow(2).list);
  EXPECT_FALSE(open.state.OnListPress({100, 487}).list);
  // Going to the top first leaves the line-up request nowhere to go, which is what the next check
  // needs.
  open.state.OnScroll(ScrollRequest::Top, 0);
  EXPECT_FALSE(open.state.OnScroll(ScrollRequest::LineUp, 0).list);
  // Selecting an entry does not take over its colour: the new colour is still the initial one.
  EXPECT_EQ(open.state.NewColor(), kInitialNewColor);
}

// The texts are in red, green, blue order, and channel names the one just edited. Corrected is the
// text the window should put in that edit, or no value when it may stay as typed.
struct ChannelCase {
  const char* name;
  Channel channel;
  std::array<const char*, 3> texts;
  std::optional<std::string> corrected;
  ColorValue newColor;
};

class ChannelEditTest : public testing::TestWithParam<ChannelCase> {};

TEST_P(ChannelEditTest, CorrectsTheRangeAndReadsTheThreeTexts) {
  const ChannelCase& row = GetParam();
  StartedEditor open(0);
  const EditorUpdate update =
      open.state.OnChannelEdited(row.channel, {row.texts[0], row.texts[1], row.texts[2]});
  EXPECT_EQ(update.correctedText, row.corrected);
  EXPECT_EQ(open.state.NewColor(), row.newColor);
  EXPECT_TRUE(update.panel);
  // The texts stay as typed: the edits are not written back.
  EXPECT_FALSE(update.channelTexts);
}

// 300 is brought down to 255 and -5 up to 0, each with a replacement text. An empty text counts as
// 0 but is not replaced, so a user can clear the edit before typing. In 12ab reading stops at the
// a and gives 12. The eleven-digit number does not fit 32 bits; it saturates instead of wrapping
// and then becomes 255.
INSTANTIATE_TEST_SUITE_P(Texts, ChannelEditTest,
                         testing::Values(ChannelCase{"WithinTheRange",
                                                     Channel::Green,
                                                     {"0", "7", "255"},
                                                     std::nullopt,
                                                     MakeColorValue(0, 7, 255)},
                                         ChannelCase{"AboveTheRange",
                                                     Channel::Red,
                                                     {"300", "128", "255"},
                                                     "255",
                                                     MakeColorValue(255, 128, 255)},
                                         ChannelCase{"BelowTheRange",
                                                     Channel::Blue,
                                                     {"0", "128", "-5"},
                                                     "0",
                                                     MakeColorValue(0, 128, 0)},
                                         ChannelCase{"EmptyIsZeroAndStays",
                                                     Channel::Green,
                                                     {"0", "", "255"},
                                                     std::nullopt,
                                                     MakeColorValue(0, 0, 255)},
                                         ChannelCase{"DigitsUpToAnotherCharacter",
                                                     Channel::Red,
                                                     {"12ab", "128", "255"},
                                                     std::nullopt,
                                                     MakeColorValue(12, 128, 255)},
                                         ChannelCase{"SaturatedNumber",
                                                     Channel::Red,
                                                     {"99999999999", "1", "2"},
                                                     "255",
                                                     MakeColorValue(255, 1, 2)}),
                         lumen_test::RowName);

TEST(EditorStateTest, EditsWrittenByTheWindowItselfAreNotReadBack) {
  StartedEditor open(0);
  // Between Begin and End a change to an edit is taken as the window's own writing. Read as
  // typing, these texts would make the new colour (9, 0, 0), since empty texts count as 0.
  open.state.BeginSettingEdits();
  const EditorUpdate update = open.state.OnChannelEdited(Channel::Red, {"9", "", ""});
  open.state.EndSettingEdits();
  EXPECT_FALSE(update.panel || update.correctedText);
  EXPECT_EQ(open.state.NewColor(), kInitialNewColor);
}

// The sampler's states and what Enter, the fields and the view's text do in each.
TEST(EditorStateTest, SamplerPassesDecideWhatEnterTakesAndTheFieldsShow) {
  StartedEditor open(0);
  // Before any pass nothing is known.
  EXPECT_EQ(open.state.SamplerViewText(), kScreenUnreadableText);
  // With no sampled colour Enter has nothing to take, so it reports no change.
  EXPECT_FALSE(open.state.OnEnter().panel);

  // A pass updates the sampled colour alone; the new colour follows when Enter is pressed below.
  EXPECT_TRUE(open.state.OnSamplerPass(MakeColorValue(12, 34, 56)).sampler);
  EXPECT_TRUE(open.state.ScreenReadable());
  EXPECT_EQ(open.state.SamplerViewText(), "");
  EXPECT_EQ(open.state.SampledFieldTexts(), (std::array<std::string, 3>{"12", "34", "56"}));
  const EditorUpdate entered = open.state.OnEnter();
  EXPECT_TRUE(entered.panel && entered.channelTexts);
  EXPECT_EQ(open.state.NewColor(), MakeColorValue(12, 34, 56));
  EXPECT_EQ(open.state.NewColorTexts(), (std::array<std::string, 3>{"12", "34", "56"}));

  // The screen cannot be read: empty fields, the view says so, Enter keeps the new colour.
  open.state.OnSamplerPass(std::nullopt);
  EXPECT_FALSE(open.state.ScreenReadable());
  EXPECT_EQ(open.state.SamplerViewText(), "Screen cannot be read");
  EXPECT_EQ(open.state.SampledFieldTexts(), (std::array<std::string, 3>{}));
  // A pick that yielded no colour is ignored as well; the new colour checked two lines down covers
  // both this call and Enter.
  open.state.OnPick(std::nullopt);
  EXPECT_FALSE(open.state.OnEnter().panel);
  EXPECT_EQ(open.state.NewColor(), MakeColorValue(12, 34, 56));

  // A pick from the palette, and the desktop's picker, which also gives the sampled colour.
  EXPECT_TRUE(open.state.OnPick(MakeColorValue(1, 2, 3)).channelTexts);
  EXPECT_EQ(open.state.NewColor(), MakeColorValue(1, 2, 3));
  // Starts from an unreadable screen, left by the failed pass above. The picked colour becomes
  // both the sampled and the new colour and makes the screen count as readable again.
  const EditorUpdate picked = open.state.OnColorPicked(MakeColorValue(7, 8, 9));
  EXPECT_TRUE(picked.sampler && picked.panel && picked.channelTexts);
  EXPECT_EQ(open.state.SampledColor(), MakeColorValue(7, 8, 9));
  EXPECT_EQ(open.state.NewColor(), MakeColorValue(7, 8, 9));
  EXPECT_TRUE(open.state.ScreenReadable());
}

TEST(EditorStateTest, CopyAndPasteSayWhatTheyDidAlsoWhenTheClipboardIsBusy) {
  StartedEditor open(0);
  // The flag tells whether the clipboard took the text. The state does not touch the clipboard
  // itself; it turns the result into the status line.
  EXPECT_EQ(open.state.OnCopied("#ff8000", true).status, "Copied #ff8000");
  EXPECT_EQ(open.state.OnCopied("#ff8000", false).status, kClipboardBusyStatus);
  // No value stands for a clipboard that could not be read, as opposed to text that is not a
  // colour, tested at the end.
  const EditorUpdate busy = open.state.OnPaste(std::nullopt);
  EXPECT_EQ(busy.status, "The clipboard is in use by another program.");
  EXPECT_FALSE(busy.panel);

  // Surrounding blanks are skipped and the status gives the colour in hex: 10, 20, 30 become 0a,
  // 14, 1e.
  const EditorUpdate pasted = open.state.OnPaste(std::string("  rgb(10 20 30) "));
  EXPECT_EQ(pasted.status, "Pasted #0a141e");
  EXPECT_TRUE(pasted.panel && pasted.channelTexts);
  EXPECT_EQ(open.state.NewColor(), MakeColorValue(10, 20, 30));
  const EditorUpdate notAColor = open.state.OnPaste(std::string("Ocean"));
  EXPECT_EQ(notAColor.status, "Not a color: \"Ocean\"");
  EXPECT_FALSE(notAColor.panel);
  EXPECT_EQ(open.state.NewColor(), MakeColorValue(10, 20, 30));
}

// Keys on the focused list, replayed as rows (list_key_rows.h).
class ListKeyTest : public ::testing::TestWithParam<lumen_test::ListKeyRow> {};

// Each row replays its keys from the same start, 40 entries at position 0. Some keys move or
// remove entries, so the first names are compared too, as many as the row lists.
TEST_P(ListKeyTest, MovesTheSelectionAndShowsIt) {
  StartedEditor open(40);
  for (const ListKey key : GetParam().keys)
    open.state.OnListKey(key);
  EXPECT_EQ(open.state.TableModel().selectedIndex, GetParam().selected);
  EXPECT_EQ(open.state.ScrollPosition(), GetParam().position);
  for (std::size_t i = 0; i < GetParam().firstNames.size(); ++i)
    EXPECT_EQ(open.NameAt(static_cast<int>(i)), GetParam().firstNames[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Keys, ListKeyTest, ::testing::ValuesIn(lumen_test::ListKeyRows()),
                         lumen_test::RowName);

using K = ListKey;
TEST(EditorStateTest, NoKeyChangesAnEmptyTable) {
  StartedEditor open(0);
  // With no entry to select or move, each key must leave the index at -1 and ask for no repaint.
  for (const ListKey key : {K::Up, K::Down, K::Home, K::End, K::PageUp, K::PageDown, K::MoveUp,
                            K::MoveDown, K::Remove}) {
    const EditorUpdate update = open.state.OnListKey(key);
    EXPECT_FALSE(update.list || update.scrollBar);
  }
  EXPECT_EQ(open.state.TableModel().selectedIndex, -1);
}

// The readouts follow the new colour and the selection.
TEST(EditorStateTest, ReadoutsMeasureTheNewColourOnTheSelectionOrOnWhiteAndBlack) {
  StartedEditor open(3);
  open.state.OnPaste(std::string("#767676"));
  // Nothing is selected, so the colour is measured on white and on black, giving two details. The
  // two ratios multiply to about 21, the ratio of white to black. In the literal, the space after
  // the escaped middle dot ends the hex escape, which would otherwise take in the B of Black.
  EXPECT_EQ(open.state.ContrastText(),
            "White 4.54:1 AA \xC2\xB7 Black 4.62:1 AA \xC2\xB7 Lc 71.6 / -30.1");
  EXPECT_EQ(open.state.ContrastDetails().size(), 2u);
  // The sign before the name marks an approximate match: #767676 is close to gray, which is
  // #808080. An exact match, as with royalblue below, is worded differently.
  EXPECT_EQ(open.state.NearestNameText(), "\xE2\x89\x88 gray");
  EXPECT_EQ(open.state.NearestName(), "gray");
  const EditorUpdate pressed = open.PressRow(1);
  EXPECT_TRUE(pressed.list);
  // A selected entry replaces white and black as the background, leaving a single detail. The
  // literal 0x767676 has three equal bytes, so it reads the same whatever the channel order.
  EXPECT_EQ(open.state.ContrastText(), ContrastLineText(0x767676, TableColor(1)));
  EXPECT_TRUE(open.state.ContrastText().starts_with("On #0164c8: 1.26:1 fail"));
  EXPECT_EQ(open.state.ContrastDetails(), std::vector<std::string>{open.state.ContrastText()});
  open.state.OnPaste(std::string("royalblue"));
  EXPECT_EQ(open.state.NearestNameText(), "royalblue (exact)");
}

TEST(EditorStateTest, ContextMenuFollowsTheScrollPosition) {
  StartedEditor open(40);
  open.state.OnScroll(ScrollRequest::ThumbTrack, 10);
  // Visible row 2 at position 10 is entry 12. The next point gives the new colour instead, and the
  // last one gives no colour at all.
  EXPECT_EQ(open.state.ContextMenuColorAt({100, RowTop(2) + 5}), TableColor(12));
  EXPECT_EQ(open.state.ContextMenuColorAt({300, 210}), kInitialNewColor);
  EXPECT_EQ(open.state.ContextMenuColorAt({400, 100}), std::nullopt);
}

TEST(EditorStateTest, CommandsThatReplaceTheTableScrollToItsTop) {
  StartedEditor open(5);
  open.user.answers = {Answer::Yes};
  const EditorUpdate reset = open.state.OnResetToFactory();
  EXPECT_TRUE(reset.list && reset.scrollBar);
  // With the 17 rows in view found above, a maximum of 132 means 149 factory entries.
  EXPECT_EQ(open.state.ScrollBar(), (ScrollBarState{132, 0}));
  // Moves away from position 0 so that the next reset has a scroll position to undo. Its five
  // entries all fit in view, hence a range of 0.
  open.state.OnScroll(ScrollRequest::Bottom, 0);
  open.user.answers = {Answer::Yes};
  open.state.OnResetToStartup();
  EXPECT_EQ(open.state.TableModel().currentColors.size(), 5u);
  EXPECT_EQ(open.state.ScrollBar(), (ScrollBarState{0, 0}));
  // Answered No, a reset changes nothing.
  open.user.answers = {Answer::No};
  EXPECT_FALSE(open.state.OnResetToFactory().list);
  EXPECT_FALSE(open.user.unscripted);
}

TEST(EditorStateTest, ExitEndsOnlyOnceTheChangesAreSavedOrDropped) {
  StartedEditor open(5);
  // An unmodified table ends at once without a question, which is why three exits give two
  // questions at the end.
  EXPECT_TRUE(open.state.OnExit().end);
  open.PressRow(0);
  open.state.OnRemove();
  // Answers are used in order: Cancel keeps the program open with the change still pending, so the
  // next exit asks again, and No drops the change and ends.
  open.user.answers = {Answer::Cancel, Answer::No};
  EXPECT_FALSE(open.state.OnExit().end);
  EXPECT_TRUE(open.state.OnExit().end);
  EXPECT_EQ(open.user.questions.size(), 2u);
}

}  // namespace
}  // namespace velmora
