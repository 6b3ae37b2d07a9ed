// What step 3 writes besides the merged text: SHA-256, hashed names, the source map's pieces, and
// the output and its map saved together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cssmerge/css_merge.h"
#include "cssmerge/css_output.h"
#include "cssmerge/css_reading.h"
#include "cssmerge/hashed_name.h"
#include "cssmerge/merged_output.h"
#include "cssmerge/sha256.h"
#include "cssmerge/source_map.h"
#include "support/file_bytes.h"
#include "support/file_faults.h"
#include "support/named_rows.h"
#include "support/quorlin/recording_log.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::PrintTo;
using lumen_test::ReadBytes;
using lumen_test::RecordingLog;
using lumen_test::RowName;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

// A message and its digest in lower-case hex. The message is a std::string because one row builds
// a million letters.
struct DigestRow {
  const char* name;
  std::string message;
  const char* digest;
};

class Sha256Test : public ::testing::TestWithParam<DigestRow> {};

// The examples of FIPS 180-2, given whole and in pieces that cut its blocks at odd places.
TEST_P(Sha256Test, GivesTheStandardsDigests) {
  // The digest in one call comes first. The pieces below must reach the same value, whatever is
  // left in the buffer between two updates.
  EXPECT_EQ(Sha256Hex(GetParam().message), GetParam().digest);
  Sha256 pieces;
  const std::string& message = GetParam().message;
  // The steps run 1, 4, 13, 40, 121, 110 and so on, and the added 1 keeps them from reaching zero,
  // which would loop forever. The position moves on by the old step before the next is worked out.
  // The last piece is cut to what remains: 56 bytes go in as 1, 4, 13 and 38. An empty message
  // makes no update at all.
  for (std::size_t at = 0, step = 1; at < message.size(); at += step, step = step * 3 % 127 + 1)
    pieces.Update(std::string_view(message).substr(at, step));
  EXPECT_EQ(HexOf(pieces.Finish()), GetParam().digest);
}

// The lengths matter for the padding, a marker byte and an 8-byte length that must fit into
// 64-byte blocks. 56 bytes need 65 with them and so spill into a second block. A million bytes
// fill exactly 15625 blocks, so the padding gets a block of its own.
INSTANTIATE_TEST_SUITE_P(
    Fips, Sha256Test,
    ::testing::Values(
        DigestRow{"Empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        DigestRow{"Abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        DigestRow{"TwoBlocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                  "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        DigestRow{"MillionA", std::string(1000000, 'a'),
                  "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"}),
    RowName);

// The output path as configured, the path with the hash put in, and the path of its source map.
struct NameRow {
  const char* name;
  const char* output;
  const char* hashed;
  const char* map;
};

class HashedNameTest : public ::testing::TestWithParam<NameRow> {};

// The map's path is worked out from the configured path, not the hashed one, so it stays the same
// when the content changes. The last check closes the circle: a path built from a split name must
// be recognized as belonging to it.
TEST_P(HashedNameTest, PutsTheHashInItsPlaceAndNamesTheMapWithoutIt) {
  const HashedOutputName name = SplitForHash(GetParam().output);
  EXPECT_EQ(HashedOutputPath(name, "0123abcd"), GetParam().hashed);
  EXPECT_EQ(SourceMapPathFor(GetParam().output), GetParam().map);
  EXPECT_TRUE(NamesHashedOutput(name, GetParam().hashed));
}

// Without a placeholder the hash goes before the last extension, or at the end if there is none. A
// name that is just a dot and letters counts as having no extension, so ".css" becomes
// ".css.0123abcd". With "[hash]" the hash takes that place, and the map's name drops the
// placeholder together with the hyphen before it.
INSTANTIATE_TEST_SUITE_P(
    Names, HashedNameTest,
    ::testing::Values(NameRow{"BeforeTheExtension", "/site/dist/all.css",
                              "/site/dist/all.0123abcd.css", "/site/dist/all.css.map"},
                      NameRow{"WithoutExtension", "/site/all", "/site/all.0123abcd",
                              "/site/all.map"},
                      NameRow{"LeadingDot", "/site/.css", "/site/.css.0123abcd", "/site/.css.map"},
                      NameRow{"Placeholder", "/site/all-[hash].min.css",
                              "/site/all-0123abcd.min.css", "/site/all.min.css.map"},
                      NameRow{"DotInFolder", "C:\\site.v2\\all.css",
                              "C:\\site.v2\\all.0123abcd.css", "C:\\site.v2\\all.css.map"}),
    RowName);

// Case and dot names do not matter, but the hash must be exactly eight hex digits: "deadbee" has
// seven and "deadbeeg" ends in a letter that is no digit. The plain name and the same name in
// another folder are not earlier outputs.
TEST(HashedNameTest, EarlierOutputsAreEightHexDigitsInTheSamePlace) {
  const HashedOutputName name = SplitForHash("/site/dist/all.css");
  EXPECT_TRUE(NamesHashedOutput(name, "/site/dist/ALL.DEADBEEF.css"));
  EXPECT_TRUE(NamesHashedOutput(name, "/site/pages/../dist/all.00000000.css"));
  EXPECT_FALSE(NamesHashedOutput(name, "/site/dist/all.deadbee.css"));
  EXPECT_FALSE(NamesHashedOutput(name, "/site/dist/all.deadbeeg.css"));
  EXPECT_FALSE(NamesHashedOutput(name, "/site/dist/all.css"));
  EXPECT_FALSE(NamesHashedOutput(name, "/site/other/all.deadbeef.css"));
}

// The sign goes into the lowest bit, then five bits are written at a time, lowest first, with 32
// added while more follow. So 1 becomes 2, "C", and -1 becomes 3, "D". 16 becomes 32: its low five
// bits are 0, written as 32, "g", then comes 1, "B". 15 becomes 30 and is the largest value that
// fits one character.
TEST(SourceMapTest, WritesBase64Vlq) {
  std::string out;
  for (const std::int64_t value : {0, 1, -1, 15, 16, -17, 123, 1000000})
    AppendBase64Vlq(out, value);
  EXPECT_EQ(out, "ACDegBjB2Hgkh9B");
}

TEST(SourceMapTest, CountsColumnsInUtf16AndLinesAtEveryLineEnd) {
  // A byte-order mark takes no column; "é" is one unit, "🎨" two; CR LF, LF and CR end lines.
  const std::string text =
      "\xEF\xBB\xBF"
      "a\xC3\xA9\xF0\x9F\x8E\xA8x\r\nb\nc\rd";
  TextPositions positions(text);
  EXPECT_EQ(positions.At(3), (TextPosition{0, 0}));
  // The x is at byte 10 but in column 4: the a and the é take one column each and the emoji two,
  // while the mark takes none.
  EXPECT_EQ(positions.At(text.find('x')), (TextPosition{0, 4}));
  EXPECT_EQ(positions.At(text.find('b')), (TextPosition{1, 0}));
  EXPECT_EQ(positions.At(text.find('d')), (TextPosition{3, 0}));
  // Going back finds the same places again.
  EXPECT_EQ(positions.At(text.find('x')), (TextPosition{0, 4}));
}

TEST(SourceMapTest, ReadsAMapAndFindsTheMappingInForce) {
  InputSourceMap map;
  ASSERT_TRUE(ParseSourceMap(
      R"({"version":3,"sourceRoot":"src","sources":["a.scss",null,"http://x/b.scss"],)"
      R"("sourcesContent":["a{}"],"names":[],"mappings":"AAAA,IAEE;ACDF,ECAA","x":[[{}]]})",
      "/site/css/", map));
  // The source root goes between the map's folder and each name. A null source keeps its place,
  // since segments count by index, and a full URL is left alone.
  EXPECT_EQ(map.sources, (std::vector<std::string>{"/site/css/src/a.scss", "/site/css/src/",
                                                   "http://x/b.scss"}));
  EXPECT_EQ(map.contents[0], "a{}");
  EXPECT_FALSE(map.contents[2].has_value());
  // The mapping in force is the last one at or before the column, so column 5 finds the segment
  // that starts at 4. A line beyond the mappings has none.
  const MapSegment* found = map.Find({0, 5});
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->column, 4);
  EXPECT_EQ(found->line, 2);
  EXPECT_EQ(found->originalColumn, 2);
  EXPECT_EQ(map.Find({1, 1})->source, 1);
  EXPECT_EQ(map.Find({1, 3})->source, 2);
  EXPECT_EQ(map.Find({5, 0}), nullptr);
}

// Among the rows, "CC" has two fields where a segment has one, four or five, and "ACAA" points to
// source 1 when there is just source 0. The last row nests 100,000 arrays, which must end in a
// refusal and not in an exhausted stack.
TEST(SourceMapTest, RefusesWhatIsNoMap) {
  InputSourceMap map;
  for (const std::string& json : std::vector<std::string>{
           "", "[]", R"({"version":2,"sources":[],"mappings":""})",
           R"({"version":3,"sources":["a"],"mappings":"AAAA,CC"})",
           R"({"version":3,"sources":["a"],"mappings":"ACAA"})", R"({"version":3,"sections":[]})",
           R"({"version":3,"sources":["a"],"mappings":"AAAA")", std::string(100000, '[')}) {
    EXPECT_FALSE(ParseSourceMap(json, "/", map)) << json.substr(0, 40);
  }
}

// The last of the two comments is taken. Its range begins with the line breaks before it, so
// cutting it out leaves no blank lines, and ends before the final line break.
TEST(SourceMapTest, FindsAnInputsOwnMapCommentAndDecodesDataUrls) {
  const std::string text =
      "a{}\n/*# sourceMappingURL=old.map */\nb{}\n\n/*# sourceMappingURL=a.css.map */\n";
  const std::optional<MapComment> comment = FindMapComment(text);
  ASSERT_TRUE(comment.has_value());
  EXPECT_EQ(comment->url, "a.css.map");
  EXPECT_EQ(text.substr(comment->from, comment->to - comment->from),
            "\n\n/*# sourceMappingURL=a.css.map */");
  EXPECT_EQ(DecodeDataUrl("data:application/json;charset=utf-8;base64,eyJhIjoxfQ=="), "{\"a\":1}");
  EXPECT_EQ(DecodeDataUrl("data:application/json,%7B%22a%22:1%7D"), "{\"a\":1}");
  EXPECT_FALSE(DecodeDataUrl("a.css.map").has_value());
}

// A merge of two sheets in different folders, the second with a url() to rebase.
class SavedTogetherTest : public ::testing::Test {
 protected:
  // The sheets exist in memory alone, and just the old output is written to disk, so a failed save
  // has something to preserve. Each sheet is analyzed before the merge, and the ASSERT keeps the
  // tests from running on a failed one.
  void SetUp() override {
    WriteBytes(folder_ / "out/all.css", "old{output}");
    state_.outputPath = folder_ / "out/all.css";
    state_.outputOptions.sourceMap = true;
    state_.sheets.emplace_back(folder_ / "out/a.css", std::string("a{color:red}\r\nb{x:y}"));
    state_.sheets.emplace_back(folder_ / "css/b.css",
                               std::string("c{background:url(i.png)}\n\xC3\xA9{z:1}"));
    for (StyleSheet& sheet : state_.sheets)
      AnalyzeStyleSheet(sheet);
    ASSERT_TRUE(MergeCssFiles(state_, log_));
  }

  TempFolder folder_;
  CssMergeState state_;
  RecordingLog log_;
};

// In the expected map, "cAAK" moves 14 columns on in the output, the length of the new reference
// with its quotes, but 5 in the source, the length of i.png.
TEST_F(SavedTogetherTest, WritesTheOutputWithItsClosingCommentAndTheMap) {
  ASSERT_TRUE(SaveMergedCss(state_, log_));
  EXPECT_EQ(ReadBytes(folder_ / "out/all.css"),
            "a{color:red}\r\nb{x:y}c{background:url(\"../css/i.png\")}\n\xC3\xA9{z:1}"
            "\n/*# sourceMappingURL=all.css.map */");
  // Line 1 maps to a.css, and so does the next object from its CR LF on. Line 2 starts with b's
  // rule from a.css, then c from b.css, its block (a rebased copy) from its "{", the new reference
  // to the old one, then the rest after it. Line 3 maps to é's line, the closing comment to
  // nothing.
  EXPECT_EQ(ReadBytes(folder_ / "out/all.css.map"),
            "{\"version\":3,\"file\":\"all.css\",\"sources\":[\"a.css\",\"../css/b.css\"],"
            "\"names\":[],\"mappings\":\"AAAA,YAAY;AACZ,MCDA,CAAC,gBAAgB,cAAK,EAAE;AACxB,M\"}\n");
  // The line is looked up from the end of the log. With fewer than three lines the index would
  // wrap around, and at() would then throw instead of reading past the end.
  EXPECT_EQ(log_.lines.at(log_.lines.size() - 3), "  Source map: " + (folder_ / "out/all.css.map"));
}

// Two files are put in place by renaming. If the second rename fails, the first file has already
// been exchanged and must be taken back, or the output and its map would no longer match.
TEST_F(SavedTogetherTest, AFailedCommitOfEitherFileLeavesBothOldFiles) {
  for (const bool hadMap : {true, false}) {
    for (int nth = 1; nth <= 2; ++nth) {
      // Each round sets up the old map again. Removing a file that is not there is no error, so
      // the second round without a map works as well.
      if (hadMap)
        WriteBytes(folder_ / "out/all.css.map", "old map");
      else
        std::filesystem::remove(lumen_test::FileSystemPath(folder_ / "out/all.css.map"));
      // The hook lives for one round, so the files for the next are prepared without a planned
      // failure.
      lumen_test::ScopedFaultHook hook(lumen_test::FailStep(lumen::FileStep::Rename, nth));
      EXPECT_FALSE(SaveMergedCss(state_, log_));
      EXPECT_EQ(ReadBytes(folder_ / "out/all.css"), "old{output}") << nth;
      EXPECT_EQ(ReadBytes(folder_ / "out/all.css.map"), hadMap ? "old map" : "") << nth;
      // A missing file and an empty one both read as "" here, so the kind of path has to tell them
      // apart: where there was no map, none may appear.
      EXPECT_EQ(lumen::KindOfPath(folder_ / "out/all.css.map"),
                hadMap ? lumen::PathKind::File : lumen::PathKind::Missing);
      // No temporary file is left.
      EXPECT_EQ(lumen_test::NamesIn(folder_ / "out").size(), hadMap ? 2u : 1u);
    }
  }
}

}  // namespace
}  // namespace quorlin
