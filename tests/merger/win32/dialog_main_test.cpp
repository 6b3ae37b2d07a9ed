// Quorlin's Win32 main dialog, driven through the messages of a user's input, over a registry key
// and a user of the test's own.
#include "merger/win32/dialog_main.h"

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <ole2.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cssmerge/progress_log.h"
#include "cssmerge/structured_merge.h"
#include "merger/dialog_templates.h"
#include "merger/win32/dialog_progress.h"
#include "merger/win32/window_text.h"
#include "support/file_bytes.h"
#include "support/quorlin/main_dialog_rows.h"
#include "support/quorlin/read_room_limit.h"
#include "support/quorlin/scripted_merger_user.h"
#include "support/registry_test_key.h"
#include "support/temp_folder.h"
#include "support/win32_window_driver.h"

namespace quorlin {
namespace {

using Main = MainDialogTemplate;
using Strings = std::vector<std::string>;
using namespace lumen_test;

// The count that Win32OptionRunTest's site must give: `a` stands in both of its style sheets with
// different colours, the merge keeps the first file's rule, and so the second file's
// `a{color:green}` is the one dropped rule. Changing those two inputs means changing this line
// too.
constexpr const char* kCountLine =
    "Dropped rules: 1 (1 change the page, 0 may change the page, 0 no change)";

// Names a parameterized test after its row. googletest takes letters, digits and underscores here
// and wants each name once per suite, so a row's `name` must keep to that.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// Holds what outlives a dialog: the registry key it loads from and saves to, and the scripted user
// that answers its choosers and messages. A test makes its dialog as a local variable, so the
// dialog is destroyed, and has saved, before these two go.
class Win32DialogMainTest : public ::testing::Test {
 protected:
  // The dialog fills its controls from the key while it is made, so a test that needs stored
  // values must write them before this call. The window is shown and brought to the front as it
  // would be for a user, whose keys go to the foreground window.
  std::unique_ptr<CDialogMain> MakeDialog() {
    auto dialog = std::make_unique<CDialogMain>(GetModuleHandleW(nullptr), key_.get(), user_);
    ShowWindow(dialog->Window(), SW_SHOW);
    SetForegroundWindow(dialog->Window());
    return dialog;
  }

  static HWND Control(const CDialogMain& dialog, const TemplateControl& control) {
    return GetDlgItem(dialog.Window(), control.id);
  }
  static Strings Entries(const CDialogMain& dialog, const TemplateControl& list) {
    return ListBoxEntries(Control(dialog, list));
  }

  // Adds `paths` one by one through the Add button `button`.
  void AddThroughButton(const CDialogMain& dialog, const TemplateControl& button,
                        const Strings& paths) {
    // Each click opens one chooser, which takes one scripted path; queueing the path just before
    // its click keeps the two in step. An empty path opens a chooser and adds no entry.
    for (const std::string& path : paths) {
      user_.openFiles.push_back(path);
      Click(Control(dialog, button));
    }
  }

  // A new start of the program: the dialog is made anew over the key opened again.
  std::unique_ptr<CDialogMain> Restart(std::unique_ptr<CDialogMain>& dialog) {
    // The old dialog must go first, because its destruction writes the lists that the new one is
    // to read. The caller's pointer is null afterwards, so the result has to be assigned back, as
    // in `dialog = Restart(dialog)`.
    dialog.reset();
    key_.Reopen();
    return MakeDialog();
  }

  // The dialog works on this key and on the user below through what MakeDialog passes it, so both
  // have to live longer than any dialog.
  RegistryTestKey key_;
  ScriptedMergerUser user_;
};

TEST_F(Win32DialogMainTest, FirstStartIsEmptyAndExitClosesWithoutAsking) {
  auto dialog = MakeDialog();
  EXPECT_EQ(Text(dialog->Window()), "Quorlin for Lumenframe");
  EXPECT_TRUE(Entries(*dialog, Main::kCssList).empty());
  EXPECT_TRUE(Entries(*dialog, Main::kHtmlList).empty());
  EXPECT_EQ(Text(Control(*dialog, Main::kOutputBox)), "");
  Click(Control(*dialog, Main::kExitButton));
  EXPECT_TRUE(user_.messages.empty());
  // The window is gone while the CDialogMain object still lives, so a null Window() is how these
  // tests see that the dialog has closed.
  EXPECT_EQ(dialog->Window(), nullptr);
  // Closing wrote the empty lists.
  EXPECT_EQ(key_.TypeOf(L"CSS Count"), DWORD{REG_DWORD});
  EXPECT_EQ(key_.Number(L"CSS Count"), 0u);
  EXPECT_EQ(key_.Text(L"Output"), L"");
  EXPECT_EQ(key_.Number(L"HTML Count"), 0u);
}

TEST_F(Win32DialogMainTest, ListsAreSavedInListOrderAndComeBackSorted) {
  // A comma and a space inside a name, a capital letter, and characters beyond ASCII, the last of
  // which takes two UTF-16 units. A store that split on commas or lost a surrogate half would fail
  // on one of these.
  const Strings added = {"C:\\site\\css\\b, c.css", "C:\\site\\css\\a.css", "C:\\site\\css\\C.css",
                         "C:\\site\\css\\\xC3\xBCn\xC3\xAF \xF0\x9F\x98\x80.css"};
  auto dialog = MakeDialog();
  AddThroughButton(*dialog, Main::kAddCssButton, added);
  AddThroughButton(*dialog, Main::kAddHtmlButton, {"C:\\site\\z.html", "C:\\site\\Y.html"});
  // The blanks, the tab and the line end around the path are there to be trimmed: the stored
  // `Output` below is the bare path.
  SetWindowTextUtf8(Control(*dialog, Main::kOutputBox), " \tC:\\site\\out\\all.css \r\n");
  // Added files go to the end, unsorted, while the dialog runs.
  EXPECT_EQ(Entries(*dialog, Main::kCssList), added);

  // Destroying the dialog saves just as Exit does, but asks nothing, although the lists hold
  // entries.
  dialog.reset();
  EXPECT_EQ(key_.TypeOf(L"CSS Count"), DWORD{REG_DWORD});
  EXPECT_EQ(key_.Number(L"CSS Count"), 4u);
  // Values are numbered from 1 and follow the order of the list, so `added[0]` is stored as CSS1
  // and `added[3]` as CSS4. The sorting happens on loading, not on saving.
  for (std::size_t i = 0; i < added.size(); ++i) {
    const std::wstring name = L"CSS" + std::to_wstring(i + 1);
    EXPECT_EQ(key_.TypeOf(name.c_str()), DWORD{REG_SZ});
    EXPECT_EQ(key_.Text(name.c_str()), lumen::WideFromUtf8(added[i]));
  }
  EXPECT_EQ(key_.Text(L"Output"), L"C:\\site\\out\\all.css");
  EXPECT_EQ(key_.TypeOf(L"HTML Count"), DWORD{REG_DWORD});
  EXPECT_EQ(key_.Number(L"HTML Count"), 2u);
  EXPECT_EQ(key_.Text(L"HTML1"), L"C:\\site\\z.html");
  EXPECT_EQ(key_.Text(L"HTML2"), L"C:\\site\\Y.html");

  // From here the same store is read as by a new start. A comparison by character code would put
  // `C.css` first, since capitals come before small letters there; the expected order has it
  // third, after `a.css` and `b, c.css`.
  key_.Reopen();
  dialog = MakeDialog();
  // Ascending without regard to letter case, which is then the order of the merge.
  EXPECT_EQ(Entries(*dialog, Main::kCssList), (Strings{added[1], added[0], added[2], added[3]}));
  EXPECT_EQ(Entries(*dialog, Main::kHtmlList), (Strings{"C:\\site\\Y.html", "C:\\site\\z.html"}));
  EXPECT_EQ(Text(Control(*dialog, Main::kOutputBox)), "C:\\site\\out\\all.css");
}

TEST_F(Win32DialogMainTest, StaleNumberedValuesStayAndTheCountGoverns) {
  key_.SetNumber(L"CSS Count", 5);
  for (int i = 1; i <= 5; ++i)
    key_.SetText((L"CSS" + std::to_wstring(i)).c_str(),
                 L"C:\\css\\" + std::to_wstring(i) + L".css");
  auto dialog = MakeDialog();
  ASSERT_EQ(Entries(*dialog, Main::kCssList).size(), 5u);
  // Rows count from 0 while the stored names count from 1, so rows 1, 2 and 3 are the files 2.css,
  // 3.css and 4.css, and 1.css and 5.css are left.
  SelectRows(Control(*dialog, Main::kCssList), {1, 2, 3});
  Click(Control(*dialog, Main::kRemoveCssButton));
  dialog = Restart(dialog);
  // Saving rewrites CSS1 and CSS2 and the count, and deletes nothing: CSS3 to CSS5 still hold
  // their old texts. The new dialog shows two entries because it reads no further than the count,
  // so 5.css, now stored under both CSS2 and CSS5, appears once.
  EXPECT_EQ(key_.Number(L"CSS Count"), 2u);
  EXPECT_EQ(key_.Text(L"CSS1"), L"C:\\css\\1.css");
  EXPECT_EQ(key_.Text(L"CSS2"), L"C:\\css\\5.css");
  EXPECT_EQ(key_.Text(L"CSS3"), L"C:\\css\\3.css");
  EXPECT_EQ(key_.Text(L"CSS5"), L"C:\\css\\5.css");
  EXPECT_EQ(Entries(*dialog, Main::kCssList), (Strings{"C:\\css\\1.css", "C:\\css\\5.css"}));
}

// One registry value given as raw bytes, so that a row can pair a type with contents or a length
// that do not belong to it.
struct DamagedValue {
  const wchar_t* name;
  DWORD type;
  std::vector<BYTE> bytes;
};

// The number's bytes with the lowest first, as Windows stores a REG_DWORD: 4 becomes 04 00 00 00,
// and 2000000000, which is 0x77359400, becomes 00 94 35 77.
std::vector<BYTE> Dword(DWORD number) {
  return {BYTE(number), BYTE(number >> 8), BYTE(number >> 16), BYTE(number >> 24)};
}

// The bytes of a REG_SZ value: the text's UTF-16 units, without the terminating NUL.
std::vector<BYTE> Wide(const std::wstring& text) {
  // The length comes from size(), so NULs inside the text are kept. `std::wstring(L"2", 2)` gives
  // the four bytes 32 00 00 00, as long as a REG_DWORD, which leaves the type alone to tell that
  // this is no count.
  const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(bytes, bytes + text.size() * sizeof(wchar_t));
}

// What a damaged store holds and what the dialog must make of it. `css` and `html` are the entries
// as shown, thus sorted, with an empty text for each entry that could not be read; their sizes are
// also the counts expected after closing.
struct DamagedStoreCase {
  const char* name;
  // googletest finds this through the argument's type and prints the row's name in place of a dump
  // of its bytes.
  friend void PrintTo(const DamagedStoreCase& row, std::ostream* out) { *out << row.name; }
  std::vector<DamagedValue> values;
  Strings css;
  std::string output;
  Strings html;
};

class Win32DamagedStoreTest : public Win32DialogMainTest,
                              public ::testing::WithParamInterface<DamagedStoreCase> {};

// Whatever the store holds, the dialog starts with what can be read, Merge answers as it always
// does, and closing writes the lists back in good form.
TEST_P(Win32DamagedStoreTest, StartsMergesAndSavesAsAlways) {
  // The values go in before the dialog is made, since that is when it reads them. SetRaw gets the
  // exact byte count, so a missing terminator or an odd length reaches the dialog as written.
  for (const DamagedValue& value : GetParam().values)
    key_.SetRaw(value.name, value.type, value.bytes.data(), static_cast<DWORD>(value.bytes.size()));
  auto dialog = MakeDialog();
  EXPECT_EQ(Entries(*dialog, Main::kCssList), GetParam().css);
  EXPECT_EQ(Text(Control(*dialog, Main::kOutputBox)), GetParam().output);
  EXPECT_EQ(Entries(*dialog, Main::kHtmlList), GetParam().html);

  Click(Control(*dialog, Main::kMergeButton));
  // Merge looks at the number of CSS entries first and at the output second. Entries that came
  // back empty still count: the row with the absurd count has three of them, two empty, and so it
  // gets as far as the message about the output.
  if (GetParam().css.size() < 2) {
    EXPECT_EQ(user_.MessageTexts(), Strings{"Please add CSS files to merge."});
  } else if (GetParam().output.empty()) {
    EXPECT_EQ(user_.MessageTexts(), Strings{"Please set output CSS file."});
  } else {
    // The files named are gone: the run stops at the first.
    ASSERT_NE(dialog->ProgressWindow(), nullptr);
    // The run reads in the order of the list, so `css[0]`, the first after sorting, is the file it
    // fails on, whichever number it was stored under.
    EXPECT_EQ(ListBoxEntries(dialog->ProgressWindow()->LogList()),
              (Strings{"** Reading CSS files to Merge.", LogSeparator,
                       "  Reading " + GetParam().css[0], "  -> Error on loading."}));
  }
  // Exit asks when a list holds entries, and this answer lets it close. In the rows whose lists
  // are empty no question comes and the answer is left over.
  user_.answers = {Answer::Yes};
  Click(Control(*dialog, Main::kExitButton));
  EXPECT_EQ(dialog->Window(), nullptr);

  // Closing replaces the damaged values by ones of the right type: a count stored as text, as
  // binary or in eight bytes is a REG_DWORD again, and an output stored as REG_EXPAND_SZ is a
  // REG_SZ.
  EXPECT_EQ(key_.TypeOf(L"CSS Count"), DWORD{REG_DWORD});
  EXPECT_EQ(key_.Number(L"CSS Count"), GetParam().css.size());
  // The entries are written back in the sorted order of the list, so a text may have moved: in the
  // row with the cut text, `b.css` was loaded from CSS1 and is saved as CSS2.
  for (std::size_t i = 0; i < GetParam().css.size(); ++i)
    EXPECT_EQ(key_.Text((L"CSS" + std::to_wstring(i + 1)).c_str()),
              lumen::WideFromUtf8(GetParam().css[i]));
  EXPECT_EQ(key_.TypeOf(L"Output"), DWORD{REG_SZ});
  EXPECT_EQ(key_.TypeOf(L"HTML Count"), DWORD{REG_DWORD});
  EXPECT_EQ(key_.Number(L"HTML Count"), GetParam().html.size());
}

// A count of another type or width reads as 0. A count too large is cut to the number of values in
// the key: three values are there, so both lists get three entries, and the empty ones sort first.
// An entry that is missing, of another type or of 40000 characters stays as an empty one, which
// keeps the list's length. A text ends at its first NUL, and an odd last byte is dropped: the 17
// bytes of CSS2 give the 8 characters of `C:\a.css`.
INSTANTIATE_TEST_SUITE_P(
    Stores, Win32DamagedStoreTest,
    ::testing::Values(
        DamagedStoreCase{"CountsAsTexts",
                         {{L"CSS Count", REG_SZ, Wide(std::wstring(L"2", 2))},
                          {L"CSS1", REG_SZ, Wide(L"C:\\gone\\a.css")},
                          {L"CSS2", REG_SZ, Wide(L"C:\\gone\\b.css")},
                          {L"HTML Count", REG_BINARY, {1, 0, 0, 0}},
                          {L"HTML1", REG_SZ, Wide(L"C:\\gone\\p.html")}},
                         {},
                         "",
                         {}},
        DamagedStoreCase{"CountOfEightBytes",
                         {{L"CSS Count", REG_QWORD, {2, 0, 0, 0, 0, 0, 0, 0}},
                          {L"CSS1", REG_SZ, Wide(L"C:\\gone\\a.css")}},
                         {},
                         "",
                         {}},
        DamagedStoreCase{"AbsurdCountsAreCutToTheValuesThere",
                         {{L"CSS Count", REG_DWORD, Dword(0xFFFFFFFF)},
                          {L"CSS1", REG_SZ, Wide(L"C:\\gone\\a.css")},
                          {L"HTML Count", REG_DWORD, Dword(2000000000)}},
                         {"", "", "C:\\gone\\a.css"},
                         "",
                         {"", "", ""}},
        DamagedStoreCase{"EntriesMissingOrOfOtherTypes",
                         {{L"CSS Count", REG_DWORD, Dword(4)},
                          {L"CSS2", REG_SZ, Wide(L"C:\\gone\\b.css")},
                          {L"CSS3", REG_DWORD, Dword(7)},
                          {L"CSS4", REG_MULTI_SZ, Wide(std::wstring(L"C:\\x.css\0\0", 10))},
                          {L"Output", REG_EXPAND_SZ, Wide(L"%TEMP%\\o.css")}},
                         {"", "", "", "C:\\gone\\b.css"},
                         "",
                         {}},
        DamagedStoreCase{
            "TextsWithoutEndOrCutInsideAUnit",
            {{L"CSS Count", REG_DWORD, Dword(2)},
             {L"CSS1", REG_SZ, Wide(L"C:\\gone\\b.css")},
             {L"CSS2",
              REG_SZ,
              {'C', 0, ':', 0, '\\', 0, 'a', 0, '.', 0, 'c', 0, 's', 0, 's', 0, 'x'}},
             {L"Output", REG_SZ, Wide(std::wstring(L"C:\\o.css\0C:\\hidden.css", 22))}},
            {"C:\\a.css", "C:\\gone\\b.css"},
            "C:\\o.css",
            {}},
        DamagedStoreCase{"TextLongerThanAnyPath",
                         {{L"CSS Count", REG_DWORD, Dword(2)},
                          {L"CSS1", REG_SZ, Wide(std::wstring(40000, L'a'))},
                          {L"CSS2", REG_SZ, Wide(L"C:\\gone\\b.css")}},
                         {"", "C:\\gone\\b.css"},
                         "",
                         {}}),
    CaseName<DamagedStoreCase>);

// The rows come from RefusalRows(), each with the names to add, the output to type and the one
// message that Merge must answer.
class Win32MergeChecksTest : public Win32DialogMainTest,
                             public ::testing::WithParamInterface<RefusalRow> {};

TEST_P(Win32MergeChecksTest, RefusesWithAMessage) {
  auto dialog = MakeDialog();
  // The rows hold bare names, which become full Windows paths here. The output `o.css` is treated
  // the same way, while any other text, such as an empty one, is typed just as the row gives it.
  Strings css;
  for (const std::string& name : GetParam().cssNames)
    css.push_back("C:\\" + name);
  AddThroughButton(*dialog, Main::kAddCssButton, css);
  SetWindowTextUtf8(Control(*dialog, Main::kOutputBox),
                    GetParam().output == "o.css" ? "C:\\o.css" : GetParam().output);
  Click(Control(*dialog, Main::kMergeButton));
  // Exactly one message: the first check that fails ends the attempt, and no progress window has
  // been made by then.
  ASSERT_EQ(user_.messages.size(), 1u);
  EXPECT_EQ(user_.messages[0].text, GetParam().message);
  EXPECT_EQ(user_.messages[0].buttons, MessageButtons::Ok);
  EXPECT_EQ(dialog->ProgressWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Win32MergeChecksTest, ::testing::ValuesIn(RefusalRows()),
                         CaseName<RefusalRow>);

TEST_F(Win32DialogMainTest, AddingFilesAndChoosingTheOutput) {
  auto dialog = MakeDialog();
  // The CSS list refuses a path that it already holds, compared with regard to letter case, so the
  // second `z.css` is left out and `Z.css` goes in. The HTML list takes the same page twice.
  AddThroughButton(*dialog, Main::kAddCssButton,
                   {"C:\\css\\z.css", "C:\\css\\a.css", "C:\\css\\z.css", "C:\\css\\Z.css", ""});
  AddThroughButton(*dialog, Main::kAddHtmlButton, {"C:\\p\\b.html", "C:\\p\\b.html", ""});
  EXPECT_EQ(Entries(*dialog, Main::kCssList),
            (Strings{"C:\\css\\z.css", "C:\\css\\a.css", "C:\\css\\Z.css"}));
  EXPECT_EQ(Entries(*dialog, Main::kHtmlList), (Strings{"C:\\p\\b.html", "C:\\p\\b.html"}));
  // One chooser for each click, those that added nothing included: five for CSS, then three for
  // HTML, which is why the loop below splits at 5.
  ASSERT_EQ(user_.openChoosers.size(), 8u);
  for (std::size_t i = 0; i < user_.openChoosers.size(); ++i) {
    const OpenChooser& chooser = user_.openChoosers[i];
    if (i < 5) {
      EXPECT_EQ(chooser.description, "CSS File (*.css)");
      EXPECT_EQ(chooser.pattern, "*.css;");
    } else {
      EXPECT_EQ(chooser.description, "HTML File (*.html)");
      EXPECT_EQ(chooser.pattern, "*.HTML;");
    }
  }

  HWND outputBox = Control(*dialog, Main::kOutputBox);
  SetWindowTextUtf8(outputBox, "C:\\typed.css");
  // One answer for two clicks on Browse. The first replaces the typed path; the second finds no
  // answer left, which counts as cancelling and must leave the box as it is.
  user_.outputFiles = {"C:\\site\\out\\\xC3\xA4ll.css"};
  Click(Control(*dialog, Main::kBrowseButton));
  EXPECT_EQ(Text(outputBox), "C:\\site\\out\\\xC3\xA4ll.css");
  Click(Control(*dialog, Main::kBrowseButton));  // cancelled
  EXPECT_EQ(Text(outputBox), "C:\\site\\out\\\xC3\xA4ll.css");
  EXPECT_EQ(user_.outputChoosers, 2);
  EXPECT_TRUE(user_.messages.empty());
}

// One way to remove entries from one of the lists. `held` matters for the Delete key alone, and
// `removes` says whether the entries go.
struct RemoveCase {
  const char* name;
  friend void PrintTo(const RemoveCase& row, std::ostream* out) { *out << row.name; }
  bool css;
  // Remove's button, or else the Delete key on the list with `held` keys down.
  bool button;
  std::vector<int> held;
  bool removes;
};

class Win32RemoveTest : public Win32DialogMainTest,
                        public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(Win32RemoveTest, TakesExactlyTheSelectedEntries) {
  key_.SetNumber(L"CSS Count", 5);
  key_.SetNumber(L"HTML Count", 5);
  for (int i = 1; i <= 5; ++i) {
    key_.SetText((L"CSS" + std::to_wstring(i)).c_str(), L"C:\\" + std::to_wstring(i) + L".css");
    key_.SetText((L"HTML" + std::to_wstring(i)).c_str(), L"C:\\" + std::to_wstring(i) + L".html");
  }
  auto dialog = MakeDialog();
  const TemplateControl& target = GetParam().css ? Main::kCssList : Main::kHtmlList;
  const TemplateControl& other = GetParam().css ? Main::kHtmlList : Main::kCssList;
  const Strings before = Entries(*dialog, target);
  const Strings otherBefore = Entries(*dialog, other);
  // A selection in the other list as well, so that a removal that acted on both lists, or on the
  // wrong one, would show.
  SelectRows(Control(*dialog, other), {0});
  // Entries 1, 3 and 4 of five.
  SelectRows(Control(*dialog, target), {0, 2, 3});
  // Used twice below, with and without a selection. The key message is sent straight to the list,
  // so no focus or message loop is involved; HeldKeys lasts until the end of its block and so
  // covers the whole handling of the key.
  const auto remove = [&] {
    if (GetParam().button) {
      Click(Control(*dialog, GetParam().css ? Main::kRemoveCssButton : Main::kRemoveHtmlButton));
    } else {
      HeldKeys held(GetParam().held);
      SendMessageW(Control(*dialog, target), WM_KEYDOWN, VK_DELETE, 1);
    }
  };
  remove();
  const std::string suffix = GetParam().css ? ".css" : ".html";
  EXPECT_EQ(Entries(*dialog, target),
            (GetParam().removes ? Strings{"C:\\2" + suffix, "C:\\5" + suffix} : before));
  EXPECT_EQ(Entries(*dialog, other), otherBefore);
  // Nothing selected: nothing removed.
  SelectRows(Control(*dialog, target), {});
  // Taken after the first removal, so the comparison holds both for the rows that removed entries
  // and for those that left them.
  const Strings remaining = Entries(*dialog, target);
  remove();
  EXPECT_EQ(Entries(*dialog, target), remaining);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Win32RemoveTest,
    ::testing::Values(RemoveCase{"CssRemove", true, true, {}, true},
                      RemoveCase{"HtmlRemove", false, true, {}, true},
                      RemoveCase{"CssDeleteKey", true, false, {}, true},
                      RemoveCase{"HtmlDeleteKey", false, false, {}, true},
                      RemoveCase{"ShiftDeleteLeavesThem", true, false, {VK_SHIFT}, false},
                      RemoveCase{"CtrlDeleteLeavesThem", false, false, {VK_CONTROL}, false}),
    CaseName<RemoveCase>);

// What a file manager's drag carries: the files as CF_HDROP, or only a text. It lives on the test's
// stack, so its references are only counted.
class DraggedData final : public IDataObject {
 public:
  // With `asFiles` false the object refuses each format it is asked for, so a target finds no
  // files in the drag whatever `paths` holds.
  explicit DraggedData(Strings paths, bool asFiles = true)
      : paths_(std::move(paths)), asFiles_(asFiles) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDataObject)) {
      *object = static_cast<IDataObject*>(this);
      // COM hands out an interface with a reference already counted for the caller, who must
      // release it. The refusal below sets the result to null, which COM asks for as well.
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  // The count may fall without the object being deleted, since the test's stack owns it.
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK)
      return DV_E_FORMATETC;
    // Each call makes a new memory block. A null `pUnkForRelease` hands it to the receiver, who
    // frees it with ReleaseStgMedium, so the drag keeps nothing to free.
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = MakeDrop(paths_);
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    // `tymed` is a set of flags in which a caller may name several media, hence the test of one
    // bit instead of a comparison. GetData relies on this same check.
    return asFiles_ && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL)
               ? S_OK
               : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    // COM wants this field null even when the call is not implemented, so that a caller does not
    // take leftover bytes for a pointer.
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }

  // Starts at 1 for the test's own hold on the object. The drag test reads it at its end: anything
  // but 1 means that a target took a reference and did not give it back, or gave back one too
  // many.
  ULONG references_ = 1;

 private:
  Strings paths_;
  bool asFiles_;
};

// The drop target that RegisterDragDrop gave the list, which OLE keeps in this property of the
// window, as a drag over the list finds it.
IDropTarget* DropTargetOf(HWND list) {
  // Null when no target is registered for the window. The pointer is borrowed, with no reference
  // added, so it is good only as long as the list keeps its registration.
  return static_cast<IDropTarget*>(GetPropW(list, L"OleDropTargetInterface"));
}

constexpr DWORD kAnyEffect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

// A whole drag of `data` over `list` and its drop: the effects that the target answered to the
// entry, the moves and the drop.
struct DragEffects {
  DWORD enter = 0;
  DWORD over = 0;
  DWORD drop = 0;
};

DragEffects DragAndDrop(HWND list, IDataObject& data, DWORD allowed = kAnyEffect) {
  // Each effect is both input and output: it goes in as what the source allows, and the target
  // overwrites it with what it chose.
  DragEffects effects{allowed, allowed, allowed};
  IDropTarget* target = DropTargetOf(list);
  // The zeros returned here equal DROPEFFECT_NONE and would pass for a refusal, so the test
  // asserts first that both lists have a target.
  if (target == nullptr)
    return {};
  const POINTL point{10, 10};
  // The three calls that OLE makes during a drag, made here directly. OLE itself would send
  // DragLeave instead of Drop after a refusal; here Drop follows in either case, so the target has
  // to refuse the drop on its own account too.
  EXPECT_EQ(target->DragEnter(&data, MK_LBUTTON, point, &effects.enter), S_OK);
  EXPECT_EQ(target->DragOver(MK_LBUTTON, point, &effects.over), S_OK);
  EXPECT_EQ(target->Drop(&data, MK_LBUTTON, point, &effects.drop), S_OK);
  return effects;
}

// The lists answer a drag with the shared rule before the drop, so that the pointer refuses a
// drag that they would take nothing of, and add what they take as Add would.
TEST_F(Win32DialogMainTest, DraggedFilesAreRefusedOrAddedAsByAdd) {
  const TempFolder files;
  const std::string a = files / "a.css";
  const std::string upper = files / "B.CSS";
  const std::string page = files / "page.HTML";
  const std::string notes = files / "notes.txt";
  const std::string other = files / "\xC3\xBC\xF0\x9F\x98\x80.css";
  for (const std::string& path : {a, upper, page, notes, other})
    WriteBytes(path, "x");
  // A folder whose name ends like a style sheet's: the ending alone must not get it into the CSS
  // list.
  WriteBytes(files / "styles.css/inside.txt", "x");
  const std::string folder = files / "styles.css";
  const std::string missing = files / "gone.css";

  auto dialog = MakeDialog();
  HWND cssList = Control(*dialog, Main::kCssList);
  HWND htmlList = Control(*dialog, Main::kHtmlList);
  ASSERT_NE(DropTargetOf(cssList), nullptr);
  ASSERT_NE(DropTargetOf(htmlList), nullptr);
  EXPECT_NE(DropTargetOf(cssList), DropTargetOf(htmlList));
  // `a` is in the list before the drag, so the drop below meets a duplicate of an older entry as
  // well as one within the drag itself.
  AddThroughButton(*dialog, Main::kAddCssButton, {a});

  const DWORD copy = DROPEFFECT_COPY;
  // Of the eight paths two are added: the first `upper`, whose capital ending is accepted, and
  // `other`. `notes` and `page` have the wrong ending, `a` and the second `upper` are there
  // already, `folder` is no file and `missing` does not exist. One acceptable file is enough for
  // the whole drag to be answered with a copy.
  DraggedData mixed({notes, a, page, upper, folder, missing, upper, other});
  DragEffects effects = DragAndDrop(cssList, mixed);
  EXPECT_EQ(effects.enter, copy);
  EXPECT_EQ(effects.over, copy);
  EXPECT_EQ(effects.drop, copy);
  EXPECT_EQ(ListBoxEntries(cssList), (Strings{a, upper, other}));

  // Nothing that the CSS list takes: refused all the way, and nothing added.
  DraggedData wrong({page, notes, folder, missing});
  effects = DragAndDrop(cssList, wrong);
  EXPECT_EQ(effects.enter, DWORD{DROPEFFECT_NONE});
  EXPECT_EQ(effects.over, DWORD{DROPEFFECT_NONE});
  EXPECT_EQ(effects.drop, DWORD{DROPEFFECT_NONE});
  EXPECT_EQ(ListBoxEntries(cssList), (Strings{a, upper, other}));

  // The page is added twice, as the HTML list allows, and the style sheet between is passed over
  // without spoiling the drop.
  DraggedData pages({page, a, page});
  EXPECT_EQ(DragAndDrop(htmlList, pages).drop, copy);
  EXPECT_EQ(ListBoxEntries(htmlList), (Strings{page, page}));
  DraggedData noPage({notes, a});
  EXPECT_EQ(DragAndDrop(htmlList, noPage).enter, DWORD{DROPEFFECT_NONE});
  DraggedData text({page}, false);
  EXPECT_EQ(DragAndDrop(htmlList, text).enter, DWORD{DROPEFFECT_NONE});
  // A source that allows only a link gets one; one that allows only a move is refused.
  EXPECT_EQ(DragAndDrop(htmlList, pages, DROPEFFECT_LINK).drop, DWORD{DROPEFFECT_LINK});
  EXPECT_EQ(DragAndDrop(htmlList, pages, DROPEFFECT_MOVE).enter, DWORD{DROPEFFECT_NONE});
  // Two entries from the first drop and two from the one that allowed a link; the drag that
  // allowed a move added none.
  EXPECT_EQ(ListBoxEntries(htmlList).size(), 4u);
  // A drag that leaves the list drops nothing.
  DWORD effect = kAnyEffect;
  // The target has seen acceptable files and must forget them on leaving, so the number of entries
  // stays at 4.
  EXPECT_EQ(DropTargetOf(htmlList)->DragEnter(&pages, MK_LBUTTON, {1, 1}, &effect), S_OK);
  EXPECT_EQ(DropTargetOf(htmlList)->DragLeave(), S_OK);
  EXPECT_EQ(ListBoxEntries(htmlList).size(), 4u);
  for (const DraggedData* data : {&mixed, &wrong, &pages, &noPage, &text})
    EXPECT_EQ(data->references_, 1u);
}

// Each row joins a way of closing, what the lists hold and the user's answer, and says whether the
// question comes and whether the dialog closes.
class Win32ExitTest : public Win32DialogMainTest, public ::testing::WithParamInterface<ExitRow> {};

TEST_P(Win32ExitTest, AsksWhileAListHoldsEntries) {
  auto dialog = MakeDialog();
  if (GetParam().withCss)
    AddThroughButton(*dialog, Main::kAddCssButton, {"C:\\a.css"});
  if (GetParam().withHtml)
    AddThroughButton(*dialog, Main::kAddHtmlButton, {"C:\\a.html"});
  SetWindowTextUtf8(Control(*dialog, Main::kOutputBox), "C:\\o.css");
  user_.answers = {GetParam().answer};
  // Exit and the close box are sent and handled at once. Escape is posted as a key and does
  // nothing until the Pump below passes it through TranslateDialogMessage, which is where a dialog
  // turns it into a cancel.
  switch (GetParam().way) {
    case CloseWay::Button:
      Click(Control(*dialog, Main::kExitButton));
      break;
    case CloseWay::Escape:
      PostKey(Control(*dialog, Main::kOutputBox), VK_ESCAPE);
      break;
    case CloseWay::CloseBox:
      SendMessageW(dialog->Window(), WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
  Pump([&](MSG& message) { return dialog->TranslateDialogMessage(message); });
  if (GetParam().asked) {
    ASSERT_EQ(user_.messages.size(), 1u);
    EXPECT_EQ(user_.messages[0].text, "Exit the program?");
    EXPECT_EQ(user_.messages[0].buttons, MessageButtons::YesNo);
  } else {
    EXPECT_TRUE(user_.messages.empty());
  }
  EXPECT_EQ(dialog->Window() == nullptr, GetParam().closed);
  // A refused close must leave the lists as they were; a confirmed one must have written their
  // counts to the key.
  if (!GetParam().closed) {
    EXPECT_EQ(Entries(*dialog, Main::kCssList).size(), GetParam().withCss ? 1u : 0u);
    EXPECT_EQ(Entries(*dialog, Main::kHtmlList).size(), GetParam().withHtml ? 1u : 0u);
  } else {
    EXPECT_EQ(key_.Number(L"CSS Count"), GetParam().withCss ? 1u : 0u);
    EXPECT_EQ(key_.Number(L"HTML Count"), GetParam().withHtml ? 1u : 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, Win32ExitTest, ::testing::ValuesIn(kExitRows), CaseName<ExitRow>);

// A control to focus and the key to press in it; 0 as the letter stands for Enter.
struct KeyCase {
  const char* name;
  friend void PrintTo(const KeyCase& row, std::ostream* out) { *out << row.name; }
  const TemplateControl* focus;
  // Enter, or else Alt with this letter.
  wchar_t altLetter;
};

class Win32MergeKeyTest : public Win32DialogMainTest,
                          public ::testing::WithParamInterface<KeyCase> {};

TEST_P(Win32MergeKeyTest, MergesFromAnyControl) {
  auto dialog = MakeDialog();
  HWND control = Control(*dialog, *GetParam().focus);
  // The key is posted and then pumped through TranslateDialogMessage because Enter and Alt with a
  // letter are turned into button presses there, not by the control that has the focus. With empty
  // lists Merge answers with its first refusal, which serves as the proof that it was reached.
  SetFocus(control);
  if (GetParam().altLetter == 0)
    PostKey(control, VK_RETURN);
  else
    PostAltLetter(control, GetParam().altLetter);
  Pump([&](MSG& message) { return dialog->TranslateDialogMessage(message); });
  EXPECT_EQ(user_.MessageTexts(), Strings{"Please add CSS files to merge."});
}

INSTANTIATE_TEST_SUITE_P(Keys, Win32MergeKeyTest,
                         ::testing::Values(KeyCase{"EnterInTheCssList", &Main::kCssList, 0},
                                           KeyCase{"EnterInTheOutputBox", &Main::kOutputBox, 0},
                                           KeyCase{"EnterInTheHtmlList", &Main::kHtmlList, 0},
                                           KeyCase{"AltMInTheOutputBox", &Main::kOutputBox, L'm'}),
                         CaseName<KeyCase>);

// Records what the progress window's controls are told during a run.
struct RunRecorder {
  std::vector<int> positions;
  std::vector<int> rowsInserted;
  bool okEnabledDuringRun = false;
  int logPaints = 0;
  HWND okButton = nullptr;
  // Runs once, at the first line of the log.
  std::function<void()> atFirstLine;

  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR data) {
    auto* self = reinterpret_cast<RunRecorder*>(data);
    if (message == PBM_SETPOS)
      self->positions.push_back(static_cast<int>(wParam));
    if (message == LB_INSERTSTRING) {
      self->rowsInserted.push_back(static_cast<int>(wParam));
      // Gathers over the whole run: OK found enabled at any one inserted line keeps this true.
      self->okEnabledDuringRun = self->okEnabledDuringRun || IsWindowEnabled(self->okButton);
      if (self->atFirstLine) {
        // The action is taken out and the member cleared before the call, because the action may
        // itself lead to another line in the log and so back into this procedure, where it must
        // not run again. The explicit null is needed since a moved-from std::function may still
        // hold something.
        auto action = std::move(self->atFirstLine);
        self->atFirstLine = nullptr;
        action();
      }
    }
    if (message == WM_PAINT)
      ++self->logPaints;
    // Reached for each message, so the controls work as without the recorder. The action above
    // runs before this, while the line is not yet in the list.
    return DefSubclassProc(window, message, wParam, lParam);
  }

  void Watch(const CDialogProgress& progress) {
    okButton = progress.OkButton();
    SetWindowSubclass(progress.ProgressBar(), Proc, 1, reinterpret_cast<DWORD_PTR>(this));
    SetWindowSubclass(progress.LogList(), Proc, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  // A subclass is found by its procedure and number together, so both must be the same as in
  // Watch.
  void Unwatch(const CDialogProgress& progress) {
    RemoveWindowSubclass(progress.ProgressBar(), Proc, 1);
    RemoveWindowSubclass(progress.LogList(), Proc, 1);
  }
};

int BarPosition(const CDialogProgress& progress) {
  return static_cast<int>(SendMessageW(progress.ProgressBar(), PBM_GETPOS, 0, 0));
}

// The box is stored with the lists, off at first, and selects the mode of each run.
// Storing the box is Win32StoredBoxTest's row.
TEST_F(Win32DialogMainTest, KeepStructureBoxSelectsTheMode) {
  const TempFolder site;
  const std::string first = site / "a.css";
  const std::string second = site / "b.css";
  WriteBytes(first, "@media print{a{x}}");
  WriteBytes(second, "@media print{a{y}b{z}}");
  auto dialog = MakeDialog();
  // The box starts unticked, so one click turns the mode on for the run below.
  Click(Control(*dialog, Main::kKeepStructureBox));
  AddThroughButton(*dialog, Main::kAddCssButton, {first, second});
  SetWindowTextUtf8(Control(*dialog, Main::kOutputBox), site / "out.css");
  Click(Control(*dialog, Main::kMergeButton));
  ASSERT_NE(dialog->ProgressWindow(), nullptr);
  const Strings log = ListBoxEntries(dialog->ProgressWindow()->LogList());
  ASSERT_GE(log.size(), 3u);
  // The heading of the first step and its separator come first, so the line about the mode is the
  // third.
  EXPECT_EQ(log[2], kKeepStructureLogLine);
}

struct BoxCase {
  const char* name;
  TemplateControl box;
  const wchar_t* value;
};

class Win32StoredBoxTest : public Win32DialogMainTest,
                           public ::testing::WithParamInterface<BoxCase> {};

// Each box is off at the first start, then comes back as it was left, alone.
TEST_P(Win32StoredBoxTest, ComesBackAsItWasLeft) {
  const BoxCase& row = GetParam();
  const std::array<TemplateControl, 4> boxes = {Main::kKeepStructureBox, Main::kSourceMapBox,
                                                Main::kHashNameBox, Main::kReportDropsBox};
  // Returns the ids of the ticked boxes, so that comparing with a single id also shows that no
  // other box changed with it.
  const auto checked = [&boxes](const CDialogMain& dialog) {
    std::vector<int> on;
    for (const TemplateControl& box : boxes) {
      if (SendMessageW(Control(dialog, box), BM_GETCHECK, 0, 0) == BST_CHECKED)
        on.push_back(box.id);
    }
    return on;
  };
  auto dialog = MakeDialog();
  EXPECT_EQ(Text(Control(*dialog, row.box)), row.box.text);
  EXPECT_EQ(checked(*dialog), std::vector<int>{});
  // Each click toggles the box, so the first round leaves it on and the second off. The restart
  // between proves that both states are stored: the 0 has to replace the earlier 1.
  for (const bool on : {true, false}) {
    Click(Control(*dialog, row.box));
    dialog = Restart(dialog);
    EXPECT_EQ(key_.Number(row.value), on ? 1u : 0u);
    EXPECT_EQ(checked(*dialog), on ? std::vector<int>{row.box.id} : std::vector<int>{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, Win32StoredBoxTest,
    ::testing::Values(BoxCase{"KeepStructure", Main::kKeepStructureBox, L"Keep CSS Structure"},
                      BoxCase{"SourceMap", Main::kSourceMapBox, L"Write Source Map"},
                      BoxCase{"HashName", Main::kHashNameBox, L"Hash Output Name"},
                      BoxCase{"ReportDrops", Main::kReportDropsBox, L"Report Drops"}),
    CaseName<BoxCase>);

// A box to tick and what the run must leave behind: the name and contents of the output, the
// further files beside it and a stretch of the log.
struct OptionRunCase {
  const char* name;
  TemplateControl box;
  const char* outputName;
  std::string output;
  // The files beside the output, and lines that follow each other in the log; "DIST/" stands
  // for the output's folder.
  Strings beside;
  Strings logLines;
};

class Win32OptionRunTest : public Win32DialogMainTest,
                           public ::testing::WithParamInterface<OptionRunCase> {};

// A run with one of the output's boxes ticked writes that option's files and log lines alone,
// and points the page at the output.
TEST_P(Win32OptionRunTest, WritesWhatTheBoxAsks) {
  const OptionRunCase& row = GetParam();
  const TempFolder site;
  const std::string dist = site / "dist";
  WriteBytes(site / "a.css", "a{color:red}");
  WriteBytes(site / "b.css", "b{color:blue} a{color:green}");
  WriteBytes(site / "page.html", "<head><link href=\"a.css\"></head>");
  // Puts the output's folder there before the run. The file stays, and so it belongs to the names
  // expected below.
  WriteBytes(dist + "/keep.txt", "x");
  auto dialog = MakeDialog();
  AddThroughButton(*dialog, Main::kAddCssButton, {site / "a.css", site / "b.css"});
  AddThroughButton(*dialog, Main::kAddHtmlButton, {site / "page.html"});
  SetWindowTextUtf8(Control(*dialog, Main::kOutputBox), dist + "/all.css");
  Click(Control(*dialog, row.box));
  Click(Control(*dialog, Main::kMergeButton));

  Strings names = row.beside;
  names.push_back(row.outputName);
  names.push_back("keep.txt");
  std::sort(names.begin(), names.end());
  // The whole folder is compared, so a file that another option would write fails the test just as
  // a missing one does. `expected` is sorted for this, as the rows name their files in no set
  // order.
  EXPECT_EQ(NamesIn(dist), names);
  EXPECT_EQ(ReadBytes(dist + "/" + row.outputName), row.output);
  // The link is rewritten relative to the page, which lies one folder above the output, and uses
  // the name really written: with the hash option that is `dist/all.04f03362.css`.
  EXPECT_EQ(ReadBytes(site / "page.html"),
            "<head><link href=\"dist/" + std::string(row.outputName) + "\"></head>");
  ASSERT_NE(dialog->ProgressWindow(), nullptr);
  const Strings lines = ListBoxEntries(dialog->ProgressWindow()->LogList());
  Strings expected = row.logLines;
  for (std::string& line : expected) {
    if (const std::size_t at = line.find("DIST/"); at != std::string::npos)
      line.replace(at, 5, dist + "/");
  }
  // The expected lines must follow one another without a gap, but may start anywhere in the log.
  EXPECT_NE(std::search(lines.begin(), lines.end(), expected.begin(), expected.end()), lines.end());
  // The count of dropped rules has to appear with the report box and to be absent without it. The
  // report file then ends with the same line.
  const bool reports = row.box.id == Main::kReportDropsBox.id;
  EXPECT_EQ(std::find(lines.begin(), lines.end(), kCountLine) != lines.end(), reports);
  if (reports) {
    EXPECT_TRUE(ReadBytes(dist + "/all.css.drops.txt").ends_with(std::string(kCountLine) + "\n"));
  }
}

// The lines of the last row run from a separator to the heading of the HTML step, which fixes the
// place of the report in the log: before the pages are read.
INSTANTIATE_TEST_SUITE_P(
    Options, Win32OptionRunTest,
    ::testing::Values(
        OptionRunCase{"SourceMap",
                      Main::kSourceMapBox,
                      "all.css",
                      "a{color:red}b{color:blue}\n/*# sourceMappingURL=all.css.map */",
                      {"all.css.map"},
                      {"  Source map: DIST/all.css.map"}},
        OptionRunCase{"HashName",
                      Main::kHashNameBox,
                      "all.04f03362.css",
                      "a{color:red}b{color:blue}",
                      {},
                      {"  Output file: DIST/all.04f03362.css"}},
        OptionRunCase{"ReportDrops",
                      Main::kReportDropsBox,
                      "all.css",
                      "a{color:red}b{color:blue}",
                      {"all.css.drops.txt"},
                      {LogSeparator, "", kCountLine, "  Report: DIST/all.css.drops.txt", "",
                       "** Reading HTML files to modify CSS path..."}}),
    CaseName<OptionRunCase>);

TEST_F(Win32DialogMainTest, MergeRunFromTheWindow) {
  const TempFolder site;
  const std::string folder = site / "s\xC3\xAFte";
  const std::string first = folder + "\\a.css";
  const std::string second = folder + "\\b.css";
  const std::string page = folder + "\\page.html";
  const std::string output = folder + "\\out.css";
  // `p` stands in both files and the first one wins, so two and two objects merge into three:
  // `h1{a}`, `p{b}` and `em{d}`.
  WriteBytes(first, "h1{a}p{b}");
  WriteBytes(second, "p{c}em{d}");
  WriteBytes(page, "<html><head><link rel=\"stylesheet\" href=\"a.css\"></head></html>");

  auto dialog = MakeDialog();
  AddThroughButton(*dialog, Main::kAddCssButton, {first, second});
  AddThroughButton(*dialog, Main::kAddHtmlButton, {page});
  SetWindowTextUtf8(Control(*dialog, Main::kOutputBox), "  " + output + " ");
  // The click returns when the run is over, so the files, the bar and the log can be checked right
  // after it.
  Click(Control(*dialog, Main::kMergeButton));

  CDialogProgress* progress = dialog->ProgressWindow();
  ASSERT_NE(progress, nullptr);
  HWND progressWindow = progress->Window();
  EXPECT_TRUE(IsWindowVisible(progressWindow));
  // Owned by the main dialog, so that it stays above it, yet with a taskbar button of its own.
  EXPECT_EQ(GetWindow(progressWindow, GW_OWNER), dialog->Window());
  EXPECT_TRUE(GetWindowLongPtrW(progressWindow, GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_TRUE(IsWindowEnabled(progress->OkButton()));
  EXPECT_EQ(BarPosition(*progress), 100);
  EXPECT_EQ(ReadBytes(output), "h1{a}p{b}em{d}");
  EXPECT_EQ(ReadBytes(page),
            "<html><head><link rel=\"stylesheet\" href=\"out.css\"></head></html>");
  const Strings firstRun = {
      "** Reading CSS files to Merge.",
      LogSeparator,
      "  Reading " + first,
      "  -> Complete. Analyzing...",
      "  -> Complete. ( 2 object(s) found. )",
      "  Reading " + second,
      "  -> Complete. Analyzing...",
      "  -> Complete. ( 2 object(s) found. )",
      LogSeparator,
      "",
      "** Merge the CSS files.",
      LogSeparator,
      "Merged into 3 object(s).",
      LogSeparator,
      "",
      "** Saving to the output CSS file.",
      LogSeparator,
      "Saving... -> Saving Complete.",
      LogSeparator,
      "",
      "** Reading HTML files to modify CSS path...",
      LogSeparator,
      "  Reading " + page,
      "  -> Complete. ",
      LogSeparator,
      "",
      "** Modifing the CSS path in the HTML files.",
      LogSeparator,
      "Modifying " + page,
      " - Modified the link from \"a.css\" to \"out.css\"",
      LogSeparator,
  };
  EXPECT_EQ(ListBoxEntries(progress->LogList()), firstRun);

  // OK hides the window and keeps what it shows.
  Click(progress->OkButton());
  EXPECT_FALSE(IsWindowVisible(progressWindow));
  EXPECT_EQ(ListBoxEntries(progress->LogList()), firstRun);
  EXPECT_EQ(BarPosition(*progress), 100);

  // The second run reuses the window, starts from an empty log with OK disabled, leaves the bar
  // at the previous 100 until step 1 sets 10, paints the log as it goes and pauses for real.
  RunRecorder recorder;
  recorder.Watch(*progress);
  const auto start = std::chrono::steady_clock::now();
  Click(Control(*dialog, Main::kMergeButton));
  const auto took = std::chrono::steady_clock::now() - start;
  recorder.Unwatch(*progress);
  EXPECT_EQ(dialog->ProgressWindow(), progress);
  EXPECT_TRUE(IsWindowVisible(progressWindow));
  EXPECT_EQ(recorder.positions, (std::vector<int>{10, 30, 50, 70, 100}));
  EXPECT_FALSE(recorder.okEnabledDuringRun);
  EXPECT_TRUE(IsWindowEnabled(progress->OkButton()));
  ASSERT_FALSE(recorder.rowsInserted.empty());
  // A first line inserted at row 0 shows that the log was emptied before the run and not
  // continued.
  EXPECT_EQ(recorder.rowsInserted.front(), 0);
  // Steps 1, 2, 4 and 5 and the end of the run each repaint the log.
  EXPECT_GE(recorder.logPaints, 5);
  EXPECT_GE(took, std::chrono::milliseconds(400));
  Strings secondRun = firstRun;
  // The line before the closing separator is the one on the page's link. The first run already
  // turned it into `out.css`, so no link to `a.css` is left to change; the rest of the log
  // repeats.
  secondRun[secondRun.size() - 2] = " - There is nothing to modifiy.";
  EXPECT_EQ(ListBoxEntries(progress->LogList()), secondRun);
  EXPECT_EQ(ReadBytes(output), "h1{a}p{b}em{d}");

  // The dialog owns the window.
  dialog.reset();
  EXPECT_FALSE(IsWindow(progressWindow));
}

TEST_F(Win32DialogMainTest, FailingFirstCssFileEndsTheRunAndACloseRequestWaitsForItsEnd) {
  const TempFolder site;
  const std::string missing = site / "missing.css";
  const std::string second = site / "b.css";
  const std::string output = site / "out.css";
  WriteBytes(second, "p{c}");
  auto dialog = MakeDialog();
  AddThroughButton(*dialog, Main::kAddCssButton, {missing, second});
  SetWindowTextUtf8(Control(*dialog, Main::kOutputBox), output);
  Click(Control(*dialog, Main::kMergeButton));
  CDialogProgress* progress = dialog->ProgressWindow();
  ASSERT_NE(progress, nullptr);
  const Strings lines = {"** Reading CSS files to Merge.", LogSeparator, "  Reading " + missing,
                         "  -> Error on loading."};
  // The log stops at the failure, with no later step and no closing separator, yet the bar goes to
  // 100 and OK is enabled, as at the end of a full run.
  EXPECT_EQ(ListBoxEntries(progress->LogList()), lines);
  EXPECT_EQ(BarPosition(*progress), 100);
  EXPECT_TRUE(IsWindowEnabled(progress->OkButton()));
  EXPECT_FALSE(std::filesystem::exists(FileSystemPath(output)));
  EXPECT_TRUE(user_.messages.empty());

  // A close request that another program sends while the run holds the thread (the run looks at
  // the queue, which lets sent messages in) is answered after the run.
  RunRecorder recorder;
  recorder.Watch(*progress);
  HWND window = dialog->Window();
  // Runs inside the second run, from the recorder's procedure, at its first log line. IDCANCEL is
  // the command that Escape also gives a dialog.
  recorder.atFirstLine = [window] {
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  };
  Click(Control(*dialog, Main::kMergeButton));
  recorder.Unwatch(*progress);
  // No question has been asked and the log equals that of the undisturbed run, so the request
  // neither broke in nor cut the run short. It is still waiting, and the Pump below delivers it.
  EXPECT_TRUE(user_.messages.empty());
  EXPECT_EQ(ListBoxEntries(progress->LogList()), lines);
  Pump([&](MSG& message) { return dialog->TranslateDialogMessage(message); });
  EXPECT_EQ(user_.MessageTexts(), Strings{"Exit the program?"});
  // The question was asked without a scripted answer, and the dialog stays open.
  EXPECT_NE(dialog->Window(), nullptr);
}

// A file larger than the memory left: the run logs it and ends as every run ends, and the lists
// are still saved when the dialog closes.
TEST_F(Win32DialogMainTest, RunningOutOfMemoryEndsTheRunAndTheListsAreStillSaved) {
  const TempFolder site;
  const std::string first = site / "a.css";
  const std::string big = site / "big.css";
  const std::string output = site / "out.css";
  WriteBytes(first, "h1{a}");
  WriteBytes(big, std::string(1000, 'x'));
  auto dialog = MakeDialog();
  AddThroughButton(*dialog, Main::kAddCssButton, {first, big});
  SetWindowTextUtf8(Control(*dialog, Main::kOutputBox), output);
  {
    // The limit of 100 lies between the two files, of 5 and of 1000 bytes, so the first is read
    // and the second fails. The block ends the limit before the checks, which need memory of their
    // own.
    ReadRoomLimit limit(100);
    Click(Control(*dialog, Main::kMergeButton));
  }
  CDialogProgress* progress = dialog->ProgressWindow();
  ASSERT_NE(progress, nullptr);
  const Strings lines = ListBoxEntries(progress->LogList());
  ASSERT_GE(lines.size(), 2u);
  // Only the end of the log is compared: the line that names the big file, then the error, with
  // nothing after it.
  EXPECT_EQ(Strings(lines.end() - 2, lines.end()),
            (Strings{"  Reading " + big, "Error: out of memory."}));
  EXPECT_EQ(BarPosition(*progress), 100);
  EXPECT_TRUE(IsWindowEnabled(progress->OkButton()));
  EXPECT_TRUE(user_.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(FileSystemPath(output)));
  dialog.reset();
  EXPECT_EQ(key_.Number(L"CSS Count"), 2u);
  EXPECT_EQ(key_.Text(L"CSS1"), lumen::WideFromUtf8(first));
  EXPECT_EQ(key_.Text(L"CSS2"), lumen::WideFromUtf8(big));
  EXPECT_EQ(key_.Text(L"Output"), lumen::WideFromUtf8(output));
}

}  // namespace
}  // namespace quorlin
