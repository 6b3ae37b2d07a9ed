// Whole merge runs on bad inputs: odd bytes, files that are not files, missing folders, odd
// paths, links and overlapping lists. Each run ends as the steps say, with its log line, and
// leaves every file whole: the files it may change as they should be, all others untouched, and
// nothing else in the folder.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "merger/merge_run.h"
#include "support/file_bytes.h"
#include "support/quorlin/recording_front_end.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::ReadBytes;
using lumen_test::RecordingFrontEnd;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

// Relative paths and their bytes.
using Files = std::map<std::string, std::string>;

// One merge run: what lies in the folder before it, the lists handed to it, and what must be true
// afterwards. All paths are relative to a fresh temporary folder. A file that the run rewrites
// appears twice, with its old bytes in files and its new bytes in changed.
struct BadInputCase {
  std::string name;
  // Written before the run; folders are created, symbolic links made (link -> target as written).
  Files files;
  // Created before the files are written. A folder may carry the name of a listed file, as
  // css/a.css does in CssFileIsAFolder.
  std::vector<std::string> folders;
  // The target is resolved from the link's own folder, so out/all.css reaches real/merged.css by
  // way of ../real/merged.css.
  std::map<std::string, std::string> links;
  std::vector<std::string> css;
  std::vector<std::string> html;
  std::string output;
  // False does not mean that nothing was written: compare changed, which can still hold the merged
  // file.
  bool succeeds;
  // Lines that the log holds, in this order, with "@" standing for the folder.
  std::vector<std::string> lines;
  // The files that the run changes or creates, as they are to be afterwards.
  Files changed;
};

void PrintTo(const BadInputCase& row, std::ostream* out) {
  *out << row.name;
}

// Turns "@/css/a.css" into the full path that the log shows, since the folder's name differs from
// run to run.
std::string WithFolder(std::string text, const std::string& folder) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
    text.replace(at, 1, folder);
    // Continues after the inserted text. If the folder's own path held an @, searching from the
    // same place would find it again and never end.
    at += folder.size();
  }
  return text;
}

// Every path below `folder`, relative to it, with links not followed.
std::set<std::string> TreeOf(const std::string& folder) {
  std::set<std::string> paths;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // generic_string gives forward slashes on each platform, so the results match the paths
    // spelled in the rows.
    paths.insert(std::filesystem::relative(entry.path(), folder).generic_string());
  }
  return paths;
}

// The paths that `relative` names along its way: "a/b/c" gives "a", "a/b", "a/b/c".
void AddWithParents(std::set<std::string>& paths, const std::string& relative) {
  // Each slash ends one parent path. No slash ends the path itself, so it is added after the loop.
  for (std::size_t slash = relative.find('/'); slash != std::string::npos;
       slash = relative.find('/', slash + 1)) {
    paths.insert(relative.substr(0, slash));
  }
  paths.insert(relative);
}

// Other log lines may stand between the expected ones; only their order counts. An empty list of
// expected lines is always found.
bool ContainsInOrder(const std::vector<std::string>& log, const std::vector<std::string>& lines) {
  auto at = log.begin();
  for (const std::string& line : lines) {
    at = std::find(at, log.end(), line);
    if (at == log.end())
      return false;
    // Steps past the match, so a line expected twice must be logged twice. SameHtmlFileListedTwice
    // depends on this: one "Modifying" line would not satisfy both entries.
    ++at;
  }
  return true;
}

class BadInputTest : public ::testing::TestWithParam<BadInputCase> {};

// Sets up the row, runs the merge once, then checks the outcome, the log, the bytes, the links and
// the list of paths. The checks use EXPECT, so one failure does not hide the others.
TEST_P(BadInputTest, EndsAsTheStepsSayAndLosesNothing) {
  const BadInputCase& row = GetParam();
  TempFolder folder;
  const auto full = [&folder](const std::string& relative) { return folder / relative; };
  for (const std::string& created : row.folders)
    std::filesystem::create_directories(full(created));
  for (const auto& [path, bytes] : row.files)
    WriteBytes(full(path), bytes);
  for (const auto& [link, target] : row.links) {
    // A link cannot be created in a folder that does not exist, and a row need not list that
    // folder itself.
    std::filesystem::create_directories(std::filesystem::path(full(link)).parent_path());
    std::filesystem::create_symlink(target, full(link));
  }
  // Taken after the whole setup and before the run, so differences found later come from the
  // merge.
  std::set<std::string> before = TreeOf(folder.path());

  std::vector<std::string> css;
  std::vector<std::string> html;
  std::transform(row.css.begin(), row.css.end(), std::back_inserter(css), full);
  std::transform(row.html.begin(), row.html.end(), std::back_inserter(html), full);
  MergeState state;
  RecordingFrontEnd frontEnd;
  // A row that expects failure still expects a normal return with the flag unset; an exception
  // would fail the test.
  EXPECT_EQ(RunMergeSteps(state, {css, html, full(row.output), {}}, frontEnd).stepsSucceeded,
            row.succeeds);

  const std::vector<std::string>& log = frontEnd.log.lines;
  std::vector<std::string> lines;
  for (const std::string& line : row.lines)
    lines.push_back(WithFolder(line, folder.path()));
  EXPECT_TRUE(ContainsInOrder(log, lines)) << ::testing::PrintToString(log);
  // Nothing was lost: every file not meant to change has its old bytes.
  for (const auto& [path, bytes] : row.files) {
    // Files listed in changed are skipped here, because their old bytes are meant to go; the next
    // loop compares them with the new ones.
    if (!row.changed.contains(path)) {
      EXPECT_EQ(ReadBytes(full(path)), bytes) << path;
    }
  }
  for (const auto& [path, bytes] : row.changed)
    EXPECT_EQ(ReadBytes(full(path)), bytes) << path;
  // Links stay links, and nothing else appears: no temporary file, no folder.
  for (const auto& [link, target] : row.links) {
    EXPECT_TRUE(std::filesystem::is_symlink(full(link))) << link;
    EXPECT_EQ(std::filesystem::read_symlink(full(link)), target) << link;
  }
  // Paths are only added to the old listing, never removed, so the comparison shows files that
  // vanished as well as files left over. Adding a path that is already there changes nothing.
  for (const auto& [path, bytes] : row.changed)
    AddWithParents(before, path);
  EXPECT_EQ(TreeOf(folder.path()), before);
}

const std::string kPage = "<html><head><link rel=\"stylesheet\" href=\"css/a.css\"></head></html>";
// The address is relative to the page, which lies beside the css and out folders.
const std::string kRewrittenPage =
    "<html><head><link rel=\"stylesheet\" href=\"out/all.css\"></head></html>";
const std::string kLinkRewritten = " - Modified the link from \"css/a.css\" to \"out/all.css\"";

// Failing rows show the order of the steps: style sheets are read, the merged file is saved, pages
// are read, then pages are modified. An unreadable sheet therefore changes nothing, and an output
// that cannot be saved leaves the page alone, but an unreadable page comes after the merged file
// is in place. As all pages are read before the first is modified, a page listed twice logs the
// same change twice. In PageBehindASymbolicLink the new address is relative to the link, not to
// its target.
std::vector<BadInputCase> Cases() {
  const std::vector<std::string> css = {"css/a.css", "css/b.css"};
  // Different selectors, so both rules survive and the merged text is h1{a}p{b}.
  const Files sheets = {{"css/a.css", "h1{a}"}, {"css/b.css", "p{b}"}};
  // Takes the first map by value, so sheets stays as it is. Assigning through the index also
  // replaces entries, which is how ZeroByteCssFile empties css/a.css.
  const auto with = [](Files files, const Files& more) {
    for (const auto& [path, bytes] : more)
      files[path] = bytes;
    return files;
  };
  const std::string weird = "my \"site\" \xC3\xA9t\xC3\xA9/";
  // Of two rules with the same selector the first one stays. In NulBytesInCssAndHtml the zero byte
  // belongs to the selector, so the rule with y repeats the one with c and is dropped, while p{x}
  // is new: 13 bytes and 4 make 17. In CarriageReturnLineEnds the selectors differ only in white
  // space and count as equal. In OutputIsOneOfTheCssFiles i.png keeps its address, but j.png is
  // reached from css through ../css2. Strings with zero bytes need their length spelled out,
  // because a plain literal would end at the first zero.
  return {
      {"ZeroByteCssFile",
       with(sheets, {{"css/a.css", ""}}),
       {"out"},
       {},
       css,
       {},
       "out/all.css",
       false,
       {"  Reading @/css/a.css", "  -> Error on loading."},
       {}},
      {"ZeroByteHtmlFile",
       with(sheets, {{"index.html", ""}}),
       {"out"},
       {},
       css,
       {"index.html"},
       "out/all.css",
       false,
       {"Saving... -> Saving Complete.", "  Reading @/index.html", "  -> Error on loading."},
       {{"out/all.css", "h1{a}p{b}"}}},
      {"BinaryFiles",
       {{"css/a.css", std::string("\0\x01\xFF{\x80}\xFE\0", 8)},
        {"css/b.css", "\x89PNG\r\n\x1A\n{}"},
        {"index.html", std::string("\xFF\xFE<\0h\0e\0a\0d\0>\0", 14)}},
       {"out"},
       {},
       css,
       {"index.html"},
       "out/all.css",
       true,
       {"  -> Complete. ( 2 object(s) found. )", "Merged into 3 object(s).",
        " - There is nothing to modifiy."},
       {{"out/all.css", std::string("\0\x01\xFF{\x80}\xFE\0\x89PNG\r\n\x1A\n{}", 18)}}},
      {"NulBytesInCssAndHtml",
       {{"css/a.css", std::string("h1{a:\0b}\0p{c}", 13)},
        {"css/b.css", std::string("p{x}\0p{y}", 9)},
        {"index.html", std::string("<html>\0<head>\0<link href=\"css/a.css\">\0</head>", 45)}},
       {"out"},
       {},
       css,
       {"index.html"},
       "out/all.css",
       true,
       {"Merged into 3 object(s).", kLinkRewritten},
       {{"out/all.css", std::string("h1{a:\0b}\0p{c}p{x}", 17)},
        {"index.html", std::string("<html>\0<head>\0<link href=\"out/all.css\">\0</head>", 47)}}},
      {"InvalidUtf8",
       {{"css/a.css", "h1\xC3\x28{a:\xFF}"},
        {"css/b.css", "\xE2\x82{b}"},
        {"index.html", "<head>\xC0\xAF<link href=\"css/a.css\"></head>\xED\xA0\x80"}},
       {"out"},
       {},
       css,
       {"index.html"},
       "out/all.css",
       true,
       {kLinkRewritten},
       {{"out/all.css", "h1\xC3\x28{a:\xFF}\xE2\x82{b}"},
        {"index.html", "<head>\xC0\xAF<link href=\"out/all.css\"></head>\xED\xA0\x80"}}},
      {"CarriageReturnLineEnds",
       {{"css/a.css", "h1\r{a}\rp\r,\rq{b}\r"},
        {"css/b.css", "p , q{c}\rem{d}"},
        {"index.html", "<head>\r<link href=\"css/a.css\">\r</head>\r"}},
       {"out"},
       {},
       css,
       {"index.html"},
       "out/all.css",
       true,
       {"Merged into 3 object(s).", kLinkRewritten},
       {{"out/all.css", "h1\r{a}\rp\r,\rq{b}\rem{d}"},
        {"index.html", "<head>\r<link href=\"out/all.css\">\r</head>\r"}}},
      {"CssFileIsAFolder",
       {{"css/b.css", "p{b}"}},
       {"out", "css/a.css"},
       {},
       css,
       {},
       "out/all.css",
       false,
       {"  Reading @/css/a.css", "  -> Error on loading."},
       {}},
      {"HtmlFileIsAFolder",
       sheets,
       {"out", "index.html"},
       {},
       css,
       {"index.html"},
       "out/all.css",
       false,
       {"  Reading @/index.html", "  -> Error on loading."},
       {{"out/all.css", "h1{a}p{b}"}}},
      {"OutputIsAFolder",
       with(sheets, {{"index.html", kPage}}),
       {"out/all.css"},
       {},
       css,
       {"index.html"},
       "out/all.css",
       false,
       {"Saving... -> Error on saving."},
       {}},
      {"OutputInAMissingFolder",
       with(sheets, {{"index.html", kPage}}),
       {},
       {},
       css,
       {"index.html"},
       "missing/all.css",
       false,
       {"Saving... -> Error on saving."},
       {}},
      {"CssInAMissingFolder",
       sheets,
       {"out"},
       {},
       {"css/a.css", "missing/b.css"},
       {},
       "out/all.css",
       false,
       {"  Reading @/missing/b.css", "  -> Error on loading."},
       {}},
      {"PathsWithBlanksNonAsciiAndQuotes",
       {{weird + "css sheets/a b.css", "h1{background:url(img/x y.png)}"},
        {weird + "css sheets/b'.css", "p{b}"},
        {weird + "index page.html", "<head><link href=\"css sheets/a b.css\"></head>"}},
       {weird + "out 'put'"},
       {},
       {weird + "css sheets/a b.css", weird + "css sheets/b'.css"},
       {weird + "index page.html"},
       weird + "out 'put'/all.css",
       true,
       {"  Reading @/" + weird + "css sheets/a b.css",
        " - Modified the link from \"css sheets/a b.css\" to \"out 'put'/all.css\""},
       {{weird + "out 'put'/all.css", "h1{background:url(\"../css sheets/img/x y.png\")}p{b}"},
        {weird + "index page.html", "<head><link href=\"out 'put'/all.css\"></head>"}}},
      {"OutputBehindASymbolicLink",
       with(sheets, {{"real/merged.css", "old"}}),
       {"out"},
       {{"out/all.css", "../real/merged.css"}},
       css,
       {},
       "out/all.css",
       true,
       {"Saving... -> Saving Complete."},
       {{"real/merged.css", "h1{a}p{b}"}}},
      {"PageBehindASymbolicLink",
       with(sheets, {{"pages/real.html", kPage}}),
       {"out"},
       {{"index.html", "pages/real.html"}},
       css,
       {"index.html"},
       "out/all.css",
       true,
       {kLinkRewritten},
       {{"out/all.css", "h1{a}p{b}"}, {"pages/real.html", kRewrittenPage}}},
      {"CssBehindASymbolicLink",
       {{"shared/a.css", "h1{a}"}, {"css/b.css", "p{b}"}},
       {"out"},
       {{"css/a.css", "../shared/a.css"}},
       css,
       {},
       "out/all.css",
       true,
       {"  -> Complete. ( 1 object(s) found. )"},
       {{"out/all.css", "h1{a}p{b}"}}},
      {"OutputIsOneOfTheCssFiles",
       {{"css/a.css", "h1{a:url(i.png)}"}, {"css2/b.css", "p{b:url(j.png)}h1{c}"}},
       {},
       {},
       {"css/a.css", "css2/b.css"},
       {},
       "css/a.css",
       true,
       {"Saving... -> Saving Complete."},
       {{"css/a.css", "h1{a:url(i.png)}p{b:url(\"../css2/j.png\")}"}}},
      {"SameHtmlFileListedTwice",
       with(sheets, {{"index.html", kPage}}),
       {"out"},
       {},
       css,
       {"index.html", "index.html"},
       "out/all.css",
       true,
       {"  Reading @/index.html", "  -> Complete. ", "  Reading @/index.html", "  -> Complete. ",
        "Modifying @/index.html", kLinkRewritten, "Modifying @/index.html", kLinkRewritten},
       {{"out/all.css", "h1{a}p{b}"}, {"index.html", kRewrittenPage}}},
      {"UnclosedComment",
       with(sheets, {{"index.html", "<head><!-- <link href=\"css/a.css\"></head>"}}),
       {"out"},
       {},
       css,
       {"index.html"},
       "out/all.css",
       true,
       {kLinkRewritten},
       {{"out/all.css", "h1{a}p{b}"},
        {"index.html", "<head><!-- <link href=\"out/all.css\"></head>"}}},
  };
}

// Row names become test names, so each must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return info.param.name; });

#ifndef _WIN32
// A CSS file of a gibibyte merges in one pass, in memory of a few times its size: the text
// itself, its objects and the merged list (48 bytes each per rule of about 125 bytes), the key
// set, and here, as every rule names a picture in another folder, every rebased block. It takes
// a while and the disk room for the file and its merged copy, so it runs only when asked for:
//   LUMEN_HUGE_CSS=1 build/tests/merger/quorlin_bad_input_tests --gtest_filter='HugeCss*'
TEST(HugeCss, AGibibyteFileMergesInMemoryOfAFewTimesItsSize) {
  // Only the presence of the variable counts, not its value.
  if (std::getenv("LUMEN_HUGE_CSS") == nullptr)
    GTEST_SKIP() << "set LUMEN_HUGE_CSS=1 to run it";
  TempFolder folder;
  constexpr std::size_t kSize = std::size_t{1} << 30;
  std::size_t written = 0;
  std::size_t rules = 0;
  {
    // The stream has a block of its own, so it is flushed and closed before the merge opens the
    // file.
    std::ofstream file(folder / "big.css", std::ios::binary);
    std::string rule;
    // Stops after the rule that reaches kSize, so the file is slightly larger. The checks below
    // therefore use written and not kSize.
    for (; written < kSize; ++rules) {
      const std::size_t i = rules;
      // The rule number makes each selector unique, so no rule is dropped as a duplicate. Seen
      // from out, the picture lies one folder further up: the address gains another ../ and two
      // quotes, the five characters per rule in the size check.
      rule = "\n.rule" + std::to_string(i) + " > li a:hover, .menu .item-" +
             std::to_string(i % 977) + " { color: #123456; background: url(../img/bg" +
             std::to_string(i % 13) + ".png) no-repeat; margin: 0 auto; }";
      file << rule;
      written += rule.size();
    }
  }
  // The first rule repeats the selector of rule 1 above, as 1 % 977 is 1, and is dropped. The
  // second adds nine characters, counting the space before it.
  WriteBytes(folder / "small.css", ".rule1 > li a:hover, .menu .item-1 {x} .new {y}");
  // Must exist before the run: as OutputInAMissingFolder shows, the merge does not create it.
  std::filesystem::create_directory(folder / "out");

  MergeState state;
  RecordingFrontEnd frontEnd;
  ASSERT_TRUE(
      RunMergeSteps(state,
                    {{folder / "big.css", folder / "small.css"}, {}, folder / "out/all.css", {}},
                    frontEnd)
          .Succeeded());
  // The leading line end is trimmed; each "url(../img/...)" becomes "url(\"../../img/...\")".
  EXPECT_EQ(std::filesystem::file_size(folder / "out/all.css"),
            written - 1 + 5 * rules + std::string_view(" .new {y}").size());
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux counts ru_maxrss in units of 1024 bytes. The figure is the peak of the whole process, so
  // tests that ran earlier in it count as well.
  const double peak = static_cast<double>(usage.ru_maxrss) * 1024;
  RecordProperty("peakBytesPerInputByte", std::to_string(peak / static_cast<double>(written)));
  // For an input just over one gibibyte this allows a little over three.
  EXPECT_LT(peak, 3.0 * static_cast<double>(written));
}
#endif

}  // namespace
}  // namespace quorlin
