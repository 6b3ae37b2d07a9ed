/*
 * Checks how style sheets are merged: a sheet is cut into objects, each with a selector text, a
 * key and a block, relative references are rebased to the folder of the output, and objects of
 * later sheets join only if their key is new. StateWith builds the cut sheets from texts in
 * memory, MergeCssFiles or RebaseUrls works on that state, and the results are joined into one
 * text again for comparison. The tests of SelectorKeySet cover the key lookup by itself: equality
 * by bytes, growth, and hashes that depend on keys drawn by the process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cssmerge/css_merge.h"
#include "cssmerge/css_reading.h"
#include "cssmerge/selector_key_set.h"
#include "support/quorlin/recording_log.h"
#include "support/quorlin/style_object_printer.h"

namespace quorlin {
namespace {

using lumen_test::RecordingLog;

// A state as step 1 leaves it, without files: each sheet is a path and a text.
CssMergeState StateWith(std::string outputPath,
                        const std::vector<std::pair<std::string, std::string>>& files) {
  // The order of `files` matters, since on equal keys the earlier sheet wins. Each text is cut
  // into objects before its sheet is stored, because merging and rebasing work on the objects.
  CssMergeState state;
  state.outputPath = std::move(outputPath);
  for (const auto& [path, text] : files) {
    StyleSheet sheet(path, text);
    AnalyzeStyleSheet(sheet);
    state.sheets.push_back(std::move(sheet));
  }
  return state;
}

// Joins the selector text as written, not the key, in which line breaks and runs of blanks are
// already reduced.
std::string MergedText(const CssMergeState& state) {
  std::string text;
  for (const StyleObject& object : state.mergedObjects) {
    text.append(object.selectorText).append(object.block);
  }
  return text;
}

// All sheets lie in the folder of the output, so no reference is rebased and the result shows the
// choice by key alone.
std::string Merged(const std::vector<std::string>& texts) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const std::string& text : texts)
    files.emplace_back("/site/css/x.css", text);
  CssMergeState state = StateWith("/site/css/all.css", files);
  RecordingLog log;
  EXPECT_TRUE(MergeCssFiles(state, log));
  return MergedText(state);
}

const std::string kSeparator(80, '-');

// Objects with the same key are not combined: p{c} is dropped whole because p{b} came first. That
// leaves h1, p and em, the 3 in the log. The events also pin where the progress marks fall between
// the log lines.
TEST(MergeCssFilesTest, TheFirstObjectOfEachKeyWinsWholeAndTheLogCountsTheResult) {
  CssMergeState state =
      StateWith("/site/all.css", {{"/site/a.css", "h1{a}p{b}"}, {"/site/b.css", "p{c}em{d}"}});
  RecordingLog log;
  ASSERT_TRUE(MergeCssFiles(state, log));
  EXPECT_EQ(state.mergedObjects, (std::vector<StyleObject>{
                                     {"h1", "h1", "{a}"}, {"p", "p", "{b}"}, {"em", "em", "{d}"}}));
  EXPECT_EQ(log.events, (std::vector<std::string>{
                            "** Merge the CSS files.", kSeparator, "<position 30>", "<refresh>",
                            "Merged into 3 object(s).", kSeparator, "", "<pause 100>"}));
}

struct MergeCase {
  const char* name;
  // GoogleTest finds this by argument lookup and prints the case's name on a failure instead of
  // the raw bytes of the struct.
  friend void PrintTo(const MergeCase& row, std::ostream* out) { *out << row.name; }
  std::vector<std::string> texts;
  std::string merged;
};

class MergeByKeyTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeByKeyTest, KeepsObjectsWhoseKeyIsNew) {
  EXPECT_EQ(Merged(GetParam().texts), GetParam().merged);
}

// A line break and four blanks shrink to one blank in the key, so that selector equals "a, b"; a
// break and ten blanks are eleven and leave two, so it does not. The first file is taken over
// complete, duplicates included, while in later files each object accepted blocks the next with
// its key: of p{b}p{c} only p{b} stays. Objects without a key share the empty one, so a later file
// adds one only if none came before.
INSTANTIATE_TEST_SUITE_P(
    Keys, MergeByKeyTest,
    ::testing::Values(
        MergeCase{"CaseCounts", {"H1{a}", "h1{b}"}, "H1{a}h1{b}"},
        MergeCase{"CommentCounts", {"h1{a}", "/* x */ h1{b}"}, "h1{a}/* x */ h1{b}"},
        MergeCase{"BlanksAroundCommasCount", {"a , b{x}", "a, b{y}"}, "a , b{x}a, b{y}"},
        MergeCase{"LineBreaksAreOneBlank", {"a,\n    b{x}", "a, b{y}"}, "a,\n    b{x}"},
        MergeCase{
            "ElevenBlanksAreTwo", {"a,\n          b{x}", "a, b{y}"}, "a,\n          b{x}a, b{y}"},
        MergeCase{"DuplicatesOfTheFirstFileStay", {"p{a}p{b}", "p{c}"}, "p{a}p{b}"},
        MergeCase{"OnlyTheFirstNewDuplicateOfALaterFile", {"h1{a}", "p{b}p{c}"}, "h1{a}p{b}"},
        MergeCase{"ThirdFileSeesBothEarlier", {"a{1}", "b{2}", "a{3}b{4}c{5}"}, "a{1}b{2}c{5}"},
        MergeCase{"KeylessObjectsOfTheFirstFileAllStay", {"x}y}", "z{}"}, "x}y}z{}"},
        MergeCase{"ALaterKeylessObjectOnlyWithoutOneBefore", {"a{1}", "x} b{2} y}"}, "a{1}x} b{2}"},
        MergeCase{"AtRuleBraceOfTheFirstFileBlocksLaterOnes",
                  {"@media print { p {x} }", "@media screen { p {y} } em{z}"},
                  "@media print { p {x} }@media screen { p {y} em{z}"},
        MergeCase{"LaterFileFollowsWithoutBlanks",
                  {"h1{a}\r\np{b}\r\n", "\r\n em {d}"},
                  "h1{a}\r\np{b}em {d}"}),
    [](const ::testing::TestParamInfo<MergeCase>& info) { return info.param.name; });

// Each run has to build mergedObjects anew. The sheets give a and b, then b again and c, so both
// runs must report 3; adding to the first result would not.
TEST(MergeCssFilesTest, ASecondRunMergesExactlyAsTheFirst) {
  CssMergeState state = StateWith("/site/out/all.css", {{"/site/css/a.css", "a{x:url(i.png)}b{}"},
                                                        {"/site/css2/b.css", "b{}c{}"}});
  RecordingLog log;
  ASSERT_TRUE(MergeCssFiles(state, log));
  const std::string first = MergedText(state);
  ASSERT_TRUE(MergeCssFiles(state, log));
  EXPECT_EQ(MergedText(state), first);
  EXPECT_EQ(log.lines[2], "Merged into 3 object(s).");
  // A run logs five lines: title, separator, count, separator and an empty one. The count of the
  // second run is therefore at 5 + 2.
  EXPECT_EQ(log.lines[7], "Merged into 3 object(s).");
}

TEST(MergeCssFilesTest, ManyObjectsMergeByKey) {
  // Keys repeat every 100000 objects, across two files of 150000 objects each.
  std::string first;
  std::string second;
  for (int i = 0; i < 150000; ++i) {
    first += ".k" + std::to_string(i) + " {a}\n";
    second += ".k" + std::to_string(i + 100000) + " {b}\n";
  }
  CssMergeState state =
      StateWith("/site/all.css", {{"/site/a.css", first}, {"/site/b.css", second}});
  RecordingLog log;
  ASSERT_TRUE(MergeCssFiles(state, log));
  // The first file has the keys 0 to 149999 and the second 100000 to 249999. The 50000 they share
  // are dropped from the second, which leaves 150000 + 100000 objects.
  ASSERT_EQ(state.mergedObjects.size(), 250000u);
  EXPECT_EQ(state.mergedObjects[149999].selectorKey, ".k149999");
  EXPECT_EQ(state.mergedObjects[150000].selectorKey, ".k150000");
  // The block shows the origin: the first object after those of the first file comes from the
  // second file.
  EXPECT_EQ(state.mergedObjects[150000].block, "{b}");
  EXPECT_EQ(state.mergedObjects.back().selectorKey, ".k249999");
}

// The folder of `sheetPath` is where references start from, and the folder of `outputPath` is
// where they must work afterwards.
struct RebaseCase {
  const char* name;
  friend void PrintTo(const RebaseCase& row, std::ostream* out) { *out << row.name; }
  std::string outputPath;
  std::string sheetPath;
  std::string text;
  std::string rebased;
};

class RebaseUrlsTest : public ::testing::TestWithParam<RebaseCase> {};

// Calls RebaseUrls without the merge and reads the sheet's own objects, because the rewriting is
// done there and not in mergedObjects.
TEST_P(RebaseUrlsTest, RebasesReferencesToTheOutputFolder) {
  CssMergeState state = StateWith(GetParam().outputPath, {{GetParam().sheetPath, GetParam().text}});
  RebaseUrls(state);
  std::string text;
  for (const StyleObject& object : state.sheets[0].objects) {
    text.append(object.selectorText).append(object.block);
  }
  EXPECT_EQ(text, GetParam().rebased);
}

// In the first case ../img/bg.png seen from C:\site\css is C:\site\img\bg.png, which from
// C:\site\out is ../img/bg.png again; the new quotes show that it was rewritten. If both folders
// are the same, the text stays as it is, blanks and quotes included, and drive paths compare
// without regard to case. Folders are compared by whole names: css2 and css share only /site.
// Names such as .. in the paths are resolved first, so /site/x/../out is /site/out.
INSTANTIATE_TEST_SUITE_P(
    References, RebaseUrlsTest,
    ::testing::Values(
        RebaseCase{"WorkedExample", "C:\\site\\out\\all.css", "C:\\site\\css\\main.css",
                   "p{ background: url( '../img/bg.png' ) }",
                   "p{ background: url(\"../img/bg.png\") }"},
        RebaseCase{"WorkedExampleOutputAbove", "C:\\site\\all.css", "C:\\site\\css\\main.css",
                   "p{ background: url( '../img/bg.png' ) }",
                   "p{ background: url(\"img/bg.png\") }"},
        RebaseCase{"SameFolderInOtherCase", "c:\\SITE\\CSS\\all.css", "C:\\site\\css\\main.css",
                   "p{ background: url( '../img/bg.png' ) }",
                   "p{ background: url( '../img/bg.png' ) }"},
        RebaseCase{"PosixPaths", "/site/out/all.css", "/site/css/main.css",
                   "p{background:url(../img/bg.png)}", "p{background:url(\"../img/bg.png\")}"},
        RebaseCase{"EveryReferenceOfABlock", "/site/out/all.css", "/site/fonts/f.css",
                   "@font-face{src:url(f.woff2) format('woff2'),url(\"f.woff\") format('woff')}",
                   "@font-face{src:url(\"../fonts/f.woff2\") format('woff2'),"
                   "url(\"../fonts/f.woff\") format('woff')}"},
        RebaseCase{"EveryBlock", "/site/all.css", "/site/css/a.css",
                   "a{x:url(1.png)}b{y:url(2.png)}",
                   "a{x:url(\"css/1.png\")}b{y:url(\"css/2.png\")}"},
        RebaseCase{"NonRelativeReferencesStay", "/site/out/all.css", "/site/css/a.css",
                   "a{x:url(http://e.com/a.png);y:url( 'data:image/png;base64,AA==' );"
                   "z:url(//cdn.e.com/a.png);w:url(/img/a.png);v:url(#shape);u:url(i.png)}",
                   "a{x:url(http://e.com/a.png);y:url( 'data:image/png;base64,AA==' );"
                   "z:url(//cdn.e.com/a.png);w:url(/img/a.png);v:url(#shape);"
                   "u:url(\"../css/i.png\")}"},
        RebaseCase{"OtherParenthesesAround", "/site/out/all.css", "/site/css/a.css",
                   "a{x:rgb(1,2,3) f((url(a.png)))calc(1)url(b.png)}",
                   "a{x:rgb(1,2,3) f((url(\"../css/a.png\")))calc(1)url(\"../css/b.png\")}"},
        RebaseCase{"UpperCaseUrlIsNotFound", "/site/out/all.css", "/site/css/a.css",
                   "a{x:URL(i.png)}", "a{x:URL(i.png)}"},
        RebaseCase{"UnclosedUrlStays", "/site/out/all.css", "/site/css/a.css",
                   "a{x:url(i.png) y:url(j.png", "a{x:url(\"../css/i.png\") y:url(j.png"},
        RebaseCase{"EmptyReferenceNamesTheFolder", "C:\\site\\all.css", "C:\\site\\css\\a.css",
                   "a{x:url()}", "a{x:url(\"css/\")}"},
        RebaseCase{"SelectorTextIsNotTouched", "/site/out/all.css", "/site/css/a.css",
                   "@import url(b.css); body{x:url(i.png)}",
                   "@import url(b.css); body{x:url(\"../css/i.png\")}"},
        RebaseCase{"FolderNamesBeginAlike", "/site/css2/all.css", "/site/css/a.css",
                   "a{x:url(img/a.png)}", "a{x:url(\"../css/img/a.png\")}"},
        RebaseCase{"KeylessObjectsAreNotTouched", "/site/out/all.css", "/site/css/a.css",
                   "url(a.png)}", "url(a.png)}"},
        RebaseCase{"DotNamesInThePaths", "/site/x/../out/all.css", "/site/./css/a.css",
                   "a{x:url(i.png)}", "a{x:url(\"../css/i.png\")}"},
        RebaseCase{"SameFolderByItsNames", "/site/css/../css/all.css", "/site/css/a.css",
                   "a{x:url(i.png)}", "a{x:url(i.png)}"}),
    [](const ::testing::TestParamInfo<RebaseCase>& info) { return info.param.name; });

// Rebasing finds the blocks that hold a "url(" from one pass over the text of a sheet as cut; it
// must rebase exactly what reading every block does, wherever the "url(" lies in the stretches
// that the pass looks at together, and whatever stands next to it.
TEST(RebaseUrlsTest, FindingReferencesInTheTextRebasesWhatReadingEveryBlockDoes) {
  std::vector<std::string> texts;
  // Seventy shifts let "url(" begin at every position of a stretch of up to 64 bytes and also lie
  // across its end.
  for (std::size_t pad = 0; pad < 70; ++pad) {
    // The four texts mix real references with near misses: "u(rl(" in a block, "ur{l(" split by a
    // brace, "url(" in selector text, where it must stay, and one at the very end with no block
    // after it.
    texts.push_back(std::string(pad, ' ') + "a{x:url(i.png)}b{y:u(rl(j.png)}");
    texts.push_back("a" + std::string(pad, 'l') + "{url(i.png)url(j.png)}c{}d{url(k.png)}");
    texts.push_back("url(s.png)" + std::string(pad, '(') + "{z:url(i.png)}ur{l(x.png)}url(t.png)");
    texts.push_back("e{" + std::string(pad, 'u') + "url(i.png)}" + std::string(pad, '}') + "url(");
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    CssMergeState found = StateWith("/site/out/all.css", {{"/site/css/a.css", text}});
    CssMergeState read = StateWith("/site/out/all.css", {{"/site/css/a.css", text}});
    // The quick pass depends on this flag. Were it unset here, both states would take the same
    // path and the comparison would prove nothing.
    ASSERT_TRUE(found.sheets[0].cutInTextOrder);
    // Clearing the flag makes RebaseUrls read every block, which gives the result to compare with.
    read.sheets[0].cutInTextOrder = false;
    RebaseUrls(found);
    RebaseUrls(read);
    // Fatal, because the loop below uses one index for both lists.
    ASSERT_EQ(found.sheets[0].objects.size(), read.sheets[0].objects.size());
    for (std::size_t i = 0; i < read.sheets[0].objects.size(); ++i)
      EXPECT_EQ(found.sheets[0].objects[i], read.sheets[0].objects[i]) << i;
  }
}

TEST(RebaseUrlsTest, RebasedBlocksOutliveTheirRebasing) {
  CssMergeState state = StateWith("/site/out/all.css", {{"/site/css/a.css", "a{x:url(i.png)}"}});
  RecordingLog log;
  ASSERT_TRUE(MergeCssFiles(state, log));
  const CssMergeState copy = state;
  // Destroys the state in which the blocks were rewritten. The copy must keep the rebased text
  // alive by itself and not point into the old state.
  state = CssMergeState();
  EXPECT_EQ(copy.mergedObjects.at(0).block, "{x:url(\"../css/i.png\")}");
}

TEST(SelectorKeySetTest, HoldsEachKeyOnceByItsBytes) {
  SelectorKeySet keys;
  const std::string stored = "h1";
  EXPECT_FALSE(keys.Contains("h1"));
  EXPECT_TRUE(keys.Insert(stored));
  // The same bytes from another buffer are the same key, so the address plays no part.
  EXPECT_FALSE(keys.Insert(std::string("h1")));
  EXPECT_TRUE(keys.Contains("h1"));
  EXPECT_FALSE(keys.Contains("H1"));
  // The length counts: "h1" followed by a zero byte is three bytes long and a different key.
  EXPECT_FALSE(keys.Contains(std::string_view("h1\0", 3)));
  EXPECT_TRUE(keys.Insert(""));
  // The empty key is an ordinary key, and a view without any data equals it. With "h1" that makes
  // the two that size() reports.
  EXPECT_FALSE(keys.Insert(std::string_view()));
  EXPECT_EQ(keys.size(), 2u);
  keys.Clear();
  EXPECT_TRUE(keys.empty());
  EXPECT_FALSE(keys.Contains("h1"));
}

// Keys of every length that differ from one another in a single byte, wherever it is: all are
// told apart, as the table grows from nothing.
TEST(SelectorKeySetTest, KeysThatDifferInOneByteAreDistinctAtEveryLength) {
  std::vector<std::string> texts;
  // A length gives its base text and one variant for each position, so lengths 0 to 40 make 41 +
  // 820 = 861 distinct keys.
  for (std::size_t length = 0; length <= 40; ++length) {
    const std::string base(length, 'k');
    texts.push_back(base);
    for (std::size_t at = 0; at < length; ++at) {
      std::string other = base;
      other[at] = 'K';
      texts.push_back(other);
    }
  }
  SelectorKeySet keys;
  // The hash is handed in here, while Contains below is given the text alone. Both ways have to
  // agree, or keys inserted with a ready hash would not be found.
  for (const std::string& text : texts)
    EXPECT_TRUE(keys.Insert(text, SelectorKeySet::HashOf(text))) << text;
  for (const std::string& text : texts) {
    EXPECT_TRUE(keys.Contains(text)) << text;
    EXPECT_FALSE(keys.Insert(std::string(text))) << text;
  }
  EXPECT_EQ(keys.size(), texts.size());
  EXPECT_FALSE(keys.Contains(std::string(41, 'k')));
}

// Fixed keys make hash values repeatable, so they can be written down; HashOf without keys uses
// those the process drew.
constexpr SelectorKeySet::HashKeys kFixedKeys = {0xa0761d6478bd642f, 0xe7037ed1a0b428db,
                                                 0x8ebc6af09c88c6e3};

// Values of the 128-bit multiplication under fixed keys, which the plain one
// (LUMEN_PORTABLE_FALLBACKS) must give too; one key for each way the hash reads a key's bytes.
TEST(SelectorKeySetTest, BothWaysOfMultiplyingGiveTheSameHashes) {
  // The texts are 0, 2, 4, 8, 17 and 56 bytes long. A change to the hash that alters any value
  // here has to be made in both multiplications.
  const std::pair<std::string_view, std::uint64_t> kHashes[] = {
      {"", 0xa5506ff52926ac13},
      {"h1", 0x5c788314eb41212b},
      {"abcd", 0xc0356daca075fb7f},
      {"abcdefgh", 0xee38dd016a4d82c0},
      {"0123456789abcdefg", 0x732cbee9a088d1e1},
      {".btn-group > .btn:not(:last-child):not(.dropdown-toggle)", 0xae4d5a73af566a93},
  };
  for (const auto& [key, hash] : kHashes)
    EXPECT_EQ(SelectorKeySet::HashOf(key, kFixedKeys), hash) << key;
}

// Selectors of 24 bytes whose two 16-byte blocks start with the bytes of `keys.mix1`: the
// multiplication with such a block gives zero, so that under those keys every one of them has
// the same hash, whatever its last eight bytes.
std::vector<std::string> SelectorsCraftedAgainst(const SelectorKeySet::HashKeys& keys, int count) {
  std::string block(8, '\0');
  // The lowest byte goes first, so eight bytes read in little-endian order give exactly mix1.
  for (int i = 0; i < 8; ++i)
    block[i] = static_cast<char>((keys.mix1 >> (8 * i)) & 0xFF);
  std::vector<std::string> selectors;
  for (int i = 0; i < count; ++i) {
    // Eight hexadecimal digits and the terminating zero: 255 becomes "000000ff". The fixed width
    // keeps all selectors at the same length, and the number keeps them distinct.
    char tail[9];
    std::snprintf(tail, sizeof tail, "%08x", static_cast<unsigned>(i));
    selectors.push_back(block + block + tail);
  }
  return selectors;
}

// Under keys that a style sheet could be written against, its selectors could all fall on one
// slot and the merge would take quadratic time; under the keys that the process draws, they
// spread, and a sheet of 200,000 of them merges at the speed of any other.
TEST(SelectorKeySetTest, SelectorsCraftedAgainstFixedKeysDoNotCollide) {
  const std::vector<std::string> selectors = SelectorsCraftedAgainst(kFixedKeys, 200000);
  std::unordered_set<std::uint64_t> fixedHashes;
  std::unordered_set<std::uint64_t> hashes;
  std::string sheet;
  for (const std::string& selector : selectors) {
    // The same selectors are hashed both ways, so the difference between the two sets comes from
    // the keys alone.
    fixedHashes.insert(SelectorKeySet::HashOf(selector, kFixedKeys));
    hashes.insert(SelectorKeySet::HashOf(selector));
    sheet += selector + "{}";
  }
  // Guards the premise: if the selectors no longer shared one hash under the fixed keys, the
  // checks below would pass without showing anything.
  ASSERT_EQ(fixedHashes.size(), 1u) << "the selectors are not crafted as meant";
  // With 64-bit hashes, a chance collision among 200000 keys has odds of about one in a billion,
  // so demanding that all differ does not make the test unsteady.
  EXPECT_EQ(hashes.size(), selectors.size());

  // Both files hold the same sheet, so each object of the second is looked up, found and dropped,
  // and the count stays that of one sheet.
  CssMergeState state =
      StateWith("/site/all.css", {{"/site/a.css", sheet}, {"/site/b.css", sheet}});
  RecordingLog log;
  ASSERT_TRUE(MergeCssFiles(state, log));
  EXPECT_EQ(state.mergedObjects.size(), selectors.size());
}

// Two runs of the merger hash the same keys differently.
TEST(SelectorKeySetTest, EachProcessDrawsItsOwnKeys) {
  // Runs the child program once and returns what it prints. The keys belong to a process, so
  // comparing two draws takes two processes. The quotes in the command allow blanks in the path.
  const auto hashesOfAProcess = [] {
#ifdef _WIN32
    FILE* child = _popen("\"" KEY_HASH_CHILD_PATH "\"", "r");
#else
    FILE* child = popen("'" KEY_HASH_CHILD_PATH "'", "r");
#endif
    std::string output;
    // A child that could not be started gives an empty text, which the line counts below turn into
    // a failure.
    if (child == nullptr)
      return output;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, child) != nullptr)
      output += buffer;
#ifdef _WIN32
    _pclose(child);
#else
    pclose(child);
#endif
    return output;
  };
  const std::string first = hashesOfAProcess();
  const std::string second = hashesOfAProcess();
  // Three full lines from each run are required first; otherwise two different error outputs could
  // pass for different hashes.
  ASSERT_EQ(std::count(first.begin(), first.end(), '\n'), 3) << first;
  ASSERT_EQ(std::count(second.begin(), second.end(), '\n'), 3) << second;
  EXPECT_NE(first, second);
}

TEST(SelectorKeySetTest, GrowsBeyondWhatWasReserved) {
  std::vector<std::string> texts;
  for (int i = 0; i < 5000; ++i)
    texts.push_back("k" + std::to_string(i));
  SelectorKeySet keys;
  // Reserving sets no limit. The 5000 keys far exceed the 10 reserved, and those inserted before
  // the table grew must still be found after it.
  keys.Reserve(10);
  for (const std::string& text : texts)
    EXPECT_TRUE(keys.Insert(text));
  for (const std::string& text : texts)
    EXPECT_FALSE(keys.Insert(text));
  EXPECT_EQ(keys.size(), texts.size());
  // The loop ends at k4999, so this is the first key that was never inserted.
  EXPECT_FALSE(keys.Contains("k5000"));
}

}  // namespace
}  // namespace quorlin
