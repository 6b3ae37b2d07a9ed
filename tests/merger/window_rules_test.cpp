// The rules that both of Quorlin's windows follow: what the lists take, the order of removal and
// the settings store read and written, also in a damaged state.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "merger/main_dialog_rules.h"
#include "merger/stored_lists.h"
#include "merger/window_placement.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

// The three suites below share this as their name generator. GoogleTest builds each test's name
// from the result, so a row's name must be unique within its suite and hold only letters and
// digits.
template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

using Strings = std::vector<std::string>;

// The rows fill this by position, so the order of the fields matters. The PrintTo friend makes
// GoogleTest show a row by its name rather than dump its bytes.
struct TakesCase {
  const char* name;
  friend void PrintTo(const TakesCase& row, std::ostream* out) { *out << row.name; }
  FileListKind kind;
  Strings entries;
  std::string path;
  bool taken;
};

class ListTakesPathTest : public ::testing::TestWithParam<TakesCase> {};

TEST_P(ListTakesPathTest, DecidesByTheBytes) {
  EXPECT_EQ(ListTakesPath(GetParam().kind, GetParam().entries, GetParam().path), GetParam().taken);
}

// The CSS list refuses a path only when the same bytes are already in it: "/A.css" is taken beside
// "/a.css", and "C:/a.css" beside "C:\a.css". The HTML list takes "/p.html" a second time. An
// empty path, which is what a cancelled chooser gives, is refused by both.
INSTANTIATE_TEST_SUITE_P(
    Lists, ListTakesPathTest,
    ::testing::Values(
        TakesCase{"CssNew", FileListKind::Css, {"/a.css"}, "/b.css", true},
        TakesCase{"CssSameBytes", FileListKind::Css, {"/b.css", "/a.css"}, "/a.css", false},
        TakesCase{"CssOtherCase", FileListKind::Css, {"/a.css"}, "/A.css", true},
        TakesCase{"CssOtherSeparator", FileListKind::Css, {"C:\\a.css"}, "C:/a.css", true},
        TakesCase{"CssSameNonAscii", FileListKind::Css, {"/\xC3\xBC.css"}, "/\xC3\xBC.css", false},
        TakesCase{"CssCancelled", FileListKind::Css, {}, "", false},
        TakesCase{"HtmlAgain", FileListKind::Html, {"/p.html"}, "/p.html", true},
        TakesCase{"HtmlCancelled", FileListKind::Html, {}, "", false}),
    CaseName<TakesCase>);

TEST(IsDroppableFileTest, TakesExistingFilesWithTheListsExtension) {
  const lumen_test::TempFolder folder;
  for (const char* name : {"a.css", "B.CSS", "page.HTML", "old.htm", "notes.txt", "a.css.txt"})
    lumen_test::WriteBytes(folder / name, "x");
  // WriteBytes creates missing parent folders, so this makes a folder whose own name ends in .css.
  // It must not count as a droppable file.
  lumen_test::WriteBytes(folder / "styles.css/inside.txt", "x");

  // The extension is compared without regard to case and only at the end of the name, so "B.CSS"
  // is taken and "a.css.txt" is not. "old.htm" fits neither list.
  const struct {
    const char* name;
    bool css;
    bool html;
  } rows[] = {
      {"a.css", true, false},       {"B.CSS", true, false},      {"page.HTML", false, true},
      {"old.htm", false, false},    {"notes.txt", false, false}, {"a.css.txt", false, false},
      {"styles.css", false, false},  // a folder
      {"gone.css", false, false},    // missing
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(IsDroppableFile(FileListKind::Css, folder / row.name), row.css);
    EXPECT_EQ(IsDroppableFile(FileListKind::Html, folder / row.name), row.html);
  }
}

// Removing from the highest index down keeps the remaining indices valid: taking row 0 out first
// would turn rows 2 and 3 into 1 and 2. A repeated index such as 4 must come out once, or a second
// row would be lost.
TEST(RemovalOrderTest, HighestFirstEachOnce) {
  EXPECT_EQ(RemovalOrder({0, 2, 3}), (std::vector<int>{3, 2, 0}));
  EXPECT_EQ(RemovalOrder({4, 1, 4, 0}), (std::vector<int>{4, 1, 0}));
  EXPECT_EQ(RemovalOrder({}), std::vector<int>{});
}

// A store in memory; a value is a number or a text.
class MemoryStore : public SettingsStore {
 public:
  using Value = std::variant<std::int64_t, std::string>;
  // std::less<> lets find take a string_view without building a std::string first.
  std::map<std::string, Value, std::less<>> values;

  // Counts every value of either type, related to the lists or not; the load cases rely on it as
  // the upper limit for a list's length.
  std::size_t ValueCount() override { return values.size(); }
  std::optional<std::int64_t> ReadNumber(std::string_view name) override {
    const auto found = values.find(name);
    if (found == values.end() || !std::holds_alternative<std::int64_t>(found->second))
      return std::nullopt;
    return std::get<std::int64_t>(found->second);
  }
  // A missing value and one that holds a number both read as empty text, so a caller cannot tell
  // them apart.
  std::string ReadText(std::string_view name) override {
    const auto found = values.find(name);
    if (found == values.end() || !std::holds_alternative<std::string>(found->second))
      return {};
    return std::get<std::string>(found->second);
  }
  // The number is widened to 64 bits, so even 4294967295 stays positive when it is read back.
  void WriteNumber(std::string_view name, std::uint32_t number) override {
    values[std::string(name)] = std::int64_t{number};
  }
  void WriteText(std::string_view name, std::string_view text) override {
    values[std::string(name)] = std::string(text);
  }
};

// The four switches come last and default to false, so a row names them only when it expects one
// to be on. In `values` a bare number is stored as a number and a quoted one as text, which is how
// the wrong-type rows are made.
struct LoadCase {
  const char* name;
  friend void PrintTo(const LoadCase& row, std::ostream* out) { *out << row.name; }
  std::map<std::string, MemoryStore::Value, std::less<>> values;
  Strings css;
  std::string output;
  Strings html;
  bool keepStructure = false;
  bool sourceMap = false;
  bool hashName = false;
  bool reportDrops = false;
};

class LoadStoredListsTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadStoredListsTest, ReadsWhateverTheStoreHolds) {
  MemoryStore store;
  store.values = GetParam().values;
  const StoredLists lists = LoadStoredLists(store);
  EXPECT_EQ(lists.cssFiles, GetParam().css);
  EXPECT_EQ(lists.outputPath, GetParam().output);
  EXPECT_EQ(lists.htmlFiles, GetParam().html);
  EXPECT_EQ(lists.keepStructure, GetParam().keepStructure);
  EXPECT_EQ(lists.sourceMap, GetParam().sourceMap);
  EXPECT_EQ(lists.hashName, GetParam().hashName);
  EXPECT_EQ(lists.reportDrops, GetParam().reportDrops);
}

// A count decides how many entries are read, starting from 1, and an entry that is missing or of
// the wrong type keeps its place as an empty string. In AbsurdCountsAreCut the store holds four
// values, so both counts drop to 4: the CSS list is "/1.css" and three empty entries, the HTML
// list four empty ones. A negative count or one stored as text gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Stores, LoadStoredListsTest,
    ::testing::Values(
        LoadCase{"Empty", {}, {}, "", {}},
        LoadCase{"InStoreOrder",
                 {{"CSS Count", 2},
                  {"CSS1", "/b.css"},
                  {"CSS2", "/a.css"},
                  {"Output", " /o.css "},
                  {"HTML Count", 1},
                  {"HTML1", "/p.html"}},
                 {"/b.css", "/a.css"},
                 " /o.css ",
                 {"/p.html"}},
        LoadCase{"StaleValuesBeyondTheCount",
                 {{"CSS Count", 1},
                  {"CSS1", "/1.css"},
                  {"CSS2", "/2.css"},
                  {"HTML Count", 0},
                  {"HTML1", "/p.html"}},
                 {"/1.css"},
                 "",
                 {}},
        LoadCase{"MissingAndWrongTypedEntries",
                 {{"CSS Count", 3}, {"CSS2", "/2.css"}, {"CSS3", 7}, {"Output", 5}},
                 {"", "/2.css", ""},
                 "",
                 {}},
        LoadCase{"CountsOfTheWrongType",
                 {{"CSS Count", "2"}, {"CSS1", "/1.css"}, {"CSS2", "/2.css"}},
                 {},
                 "",
                 {}},
        LoadCase{"NegativeCount", {{"HTML Count", -3}, {"HTML1", "/p.html"}}, {}, "", {}},
        // Four values in the store: no list can hold more entries than that.
        LoadCase{"AbsurdCountsAreCut",
                 {{"CSS Count", 4294967295},
                  {"CSS1", "/1.css"},
                  {"HTML Count", 2000000000},
                  {"Output", "/o.css"}},
                 {"/1.css", "", "", ""},
                 "/o.css",
                 {"", "", "", ""}},
        LoadCase{"KeepStructureOn", {{"Keep CSS Structure", 1}}, {}, "", {}, true},
        // Only the number 1 is on: other numbers and texts are the default mode.
        LoadCase{"KeepStructureOfAnotherNumber", {{"Keep CSS Structure", 2}}, {}, "", {}},
        LoadCase{"KeepStructureAsAText", {{"Keep CSS Structure", "1"}}, {}, "", {}},
        LoadCase{"OutputOptionsOn",
                 {{"Write Source Map", 1}, {"Hash Output Name", 1}, {"Report Drops", 1}},
                 {},
                 "",
                 {},
                 false,
                 true,
                 true,
                 true},
        // The option boxes read as the structure box does.
        LoadCase{"OutputOptionsOfOtherValues",
                 {{"Write Source Map", 2}, {"Hash Output Name", "1"}, {"Report Drops", -1}},
                 {},
                 "",
                 {}}),
    CaseName<LoadCase>);

TEST(SaveStoredListsTest, WritesInListOrderTrimsTheOutputAndLeavesStaleValues) {
  MemoryStore store;
  // The store starts as if a longer list had been saved before, plus a value that belongs to no
  // list.
  store.values = {{"CSS Count", 5}, {"CSS3", "/3.css"}, {"CSS5", "/5.css"}, {"Other", "x"}};
  SaveStoredLists(
      store,
      {{"/b.css", "/a.css"}, " \t\r\n/out/all.css \v\f", {"/z.html"}, true, true, false, true});
  // CSS3 and CSS5 survive, but the new count of 2 keeps a later load from reading them. A switch
  // that is off is written as 0, not left out.
  const std::map<std::string, MemoryStore::Value, std::less<>> expected = {
      {"CSS Count", 2},   {"CSS1", "/b.css"},      {"CSS2", "/a.css"},
      {"CSS3", "/3.css"}, {"CSS5", "/5.css"},      {"Output", "/out/all.css"},
      {"HTML Count", 1},  {"HTML1", "/z.html"},    {"Keep CSS Structure", 1},
      {"Other", "x"},     {"Write Source Map", 1}, {"Hash Output Name", 0},
      {"Report Drops", 1}};
  // Comparing the whole map also catches a value written or removed by mistake.
  EXPECT_EQ(store.values, expected);

  // What was saved loads back as it was, the output trimmed.
  const StoredLists loaded = LoadStoredLists(store);
  EXPECT_EQ(loaded.cssFiles, (Strings{"/b.css", "/a.css"}));
  EXPECT_EQ(loaded.outputPath, "/out/all.css");
  EXPECT_EQ(loaded.htmlFiles, (Strings{"/z.html"}));
  EXPECT_TRUE(loaded.keepStructure);
  EXPECT_TRUE(loaded.sourceMap);
  EXPECT_FALSE(loaded.hashName);
  EXPECT_TRUE(loaded.reportDrops);
  // Saving empty lists must overwrite the earlier 1 with 0; otherwise the switches would come back
  // on at the next load.
  SaveStoredLists(store, {});
  EXPECT_EQ(store.values.at("Keep CSS Structure"), MemoryStore::Value(std::int64_t{0}));
  EXPECT_EQ(store.values.at("Write Source Map"), MemoryStore::Value(std::int64_t{0}));
}

struct PlacementCase {
  const char* name;
  friend void PrintTo(const PlacementCase& row, std::ostream* out) { *out << row.name; }
  ScreenRect workArea;
  int width;
  int height;
  ScreenPoint topLeft;
};

class CentredTopLeftTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(CentredTopLeftTest, CentresOnTheWorkAreaAndKeepsTheCaptionInIt) {
  EXPECT_EQ(CentredTopLeft(GetParam().workArea, GetParam().width, GetParam().height),
            GetParam().topLeft);
}

// Each axis is the area's start plus half the free space, but never less than the start.
// OffsetWorkArea gives -1280 + (1280 - 560) / 2 = -920 and 40 + (984 - 480) / 2 = 292. A window
// 800 wide in an area of 600 would start at 100 - 100 = 0, so it is held at 100.
INSTANTIATE_TEST_SUITE_P(
    Areas, CentredTopLeftTest,
    ::testing::Values(PlacementCase{"Primary", {0, 0, 1920, 1040}, 560, 480, {680, 280}},
                      // A task bar on the left and a monitor left of the primary one.
                      PlacementCase{"OffsetWorkArea", {-1280, 40, 0, 1024}, 560, 480, {-920, 292}},
                      PlacementCase{"OddRemainderRoundsDown", {0, 0, 101, 101}, 50, 50, {25, 25}},
                      PlacementCase{"WiderThanTheArea", {100, 50, 700, 650}, 800, 300, {100, 200}},
                      PlacementCase{
                          "TallerThanTheArea", {-800, -600, 0, 0}, 200, 900, {-500, -600}}),
    CaseName<PlacementCase>);

}  // namespace
}  // namespace quorlin
