/*
 * Checks the two steps that load HTML pages and point their stylesheet links at one merged CSS
 * file. The tests that use files write pages into a temporary folder, let ReadHtmlFiles fill the
 * page list, and then run ModifyHtmlFiles or ModifyHtmlPage, which match link values against the
 * sheet paths in the state, rewrite the matching ones and save the page. Reading has to come
 * first, because the modify step works on the text held in memory. The outcome is compared in the
 * recorded log, in the page's text and in the bytes on disk.
 */
#include "htmllinks/html_links.h"

#include <gtest/gtest.h>
#include <ostream>

#include <string>
#include <vector>

#include "files/file_system.h"
#include "support/file_bytes.h"
#include "support/quorlin/recording_log.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::ReadBytes;
using lumen_test::RecordingLog;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

// The CSS steps' data with the pages that steps 4 and 5 work on, as a run keeps them.
struct PagesState : CssMergeState {
  // One PagesState supplies both arguments of the modify step: the inherited part gives the sheets
  // and the output path, and this list gives the pages to rewrite.
  std::vector<HtmlPage> htmlPages;
};

// The parentheses matter: they ask for 80 dashes, while braces would pick the initializer-list
// constructor and give a string of two characters.
const std::string kSeparator(80, '-');

// A state as steps 1 to 3 leave it: only the sheets' paths and the output path matter here.
PagesState StateWith(const std::vector<std::string>& sheetPaths, std::string outputPath) {
  PagesState state;
  for (const std::string& path : sheetPaths)
    state.sheets.emplace_back(path, "a{b}");
  state.outputPath = std::move(outputPath);
  return state;
}

TEST(ReadHtmlFilesTest, ReadsEveryPageInOrder) {
  TempFolder folder;
  WriteBytes(folder / "a.html", "<html>a</html>");
  WriteBytes(folder / "b/b.html", "<html>b</html>\r\n");
  PagesState state;
  // A page left over from an earlier read. The list must hold exactly two pages afterwards, so
  // reading replaces the old content instead of appending to it.
  state.htmlPages.push_back({"/old.html", "old", "OLD"});
  RecordingLog log;
  ASSERT_TRUE(ReadHtmlFiles(state.htmlPages, {folder / "a.html", folder / "b/b.html"}, log));
  // The events hold the position, refresh and pause calls between the text lines, so this
  // comparison fixes their order too. Tests that look at log.lines see only the text.
  EXPECT_EQ(log.events, (std::vector<std::string>{
                            "** Reading HTML files to modify CSS path...", kSeparator,
                            "<position 50>", "<refresh>", "  Reading " + folder / "a.html",
                            "  -> Complete. ", "  Reading " + folder / "b/b.html",
                            "  -> Complete. ", kSeparator, "", "<pause 100>"}));
  ASSERT_EQ(state.htmlPages.size(), 2u);
  EXPECT_EQ(state.htmlPages[0].path, folder / "a.html");
  EXPECT_EQ(state.htmlPages[0].text, "<html>a</html>");
  EXPECT_EQ(state.htmlPages[1].text, "<html>b</html>\r\n");
  // Reading leaves scanText empty; ModifyHtmlPage fills it, as LinkScanTest checks by its size.
  EXPECT_TRUE(state.htmlPages[1].scanText.empty());
}

TEST(ReadHtmlFilesTest, StopsAtThePageThatCannotBeLoaded) {
  TempFolder folder;
  WriteBytes(folder / "a.html", "<html>a</html>");
  WriteBytes(folder / "empty.html", "");
  // A missing file and an empty one are both load failures and log the same line.
  for (const std::string& bad : {folder / "missing.html", folder / "empty.html"}) {
    PagesState state;
    RecordingLog log;
    // The good page stands on both sides of the bad one. Only the first is loaded, so reading
    // stops at the failure instead of skipping it.
    EXPECT_FALSE(ReadHtmlFiles(state.htmlPages, {folder / "a.html", bad, folder / "a.html"}, log));
    // After a failure the closing separator, the empty line and the pause are left out, so the log
    // ends with the error.
    EXPECT_EQ(log.events, (std::vector<std::string>{
                              "** Reading HTML files to modify CSS path...", kSeparator,
                              "<position 50>", "<refresh>", "  Reading " + folder / "a.html",
                              "  -> Complete. ", "  Reading " + bad, "  -> Error on loading."}));
    ASSERT_EQ(state.htmlPages.size(), 1u);
    EXPECT_EQ(state.htmlPages[0].path, folder / "a.html");
  }
}

TEST(HtmlStepsTest, AnEmptyListStillLogsBothSteps) {
  PagesState state;
  RecordingLog log;
  ASSERT_TRUE(ReadHtmlFiles(state.htmlPages, {}, log));
  // Starting at 1 shows that ModifyHtmlFiles sets the count itself and does not rely on the caller
  // to clear it.
  std::size_t pagesNotSaved = 1;
  ASSERT_TRUE(ModifyHtmlFiles(state, state.htmlPages, log, pagesNotSaved));
  EXPECT_EQ(pagesNotSaved, 0u);
  EXPECT_EQ(log.events,
            (std::vector<std::string>{"** Reading HTML files to modify CSS path...", kSeparator,
                                      "<position 50>", "<refresh>", kSeparator, "", "<pause 100>",
                                      "** Modifing the CSS path in the HTML files.", kSeparator,
                                      "<position 70>", "<refresh>", kSeparator, "<pause 100>"}));
}

// The path starts at the folder of the first file, so that file's name is dropped. Each folder
// below the shared part costs one step up: C:\site and C:\out\all.css share only C:, which gives
// one ".." and then out/all.css. The result has forward slashes even when the inputs have
// backslashes.
TEST(RelativeLinkPathTest, LeadsFromTheMatchedFilesFolderToTheOutput) {
  EXPECT_EQ(RelativeLinkPath("C:\\site\\main.css", "C:\\site\\css\\all.css"), "css/all.css");
  EXPECT_EQ(RelativeLinkPath("C:\\site\\main.css", "C:\\out\\all.css"), "../out/all.css");
  EXPECT_EQ(RelativeLinkPath("/site/pages/index.html", "/site/out/all.css"), "../out/all.css");
  EXPECT_EQ(RelativeLinkPath("/site/index.html", "/site/all.css"), "all.css");
  // Dot names have to be resolved first: the paths become /site/pages/index.html and
  // /site/out/all.css, so the answer equals that of the plain paths.
  EXPECT_EQ(RelativeLinkPath("/site/a/../pages/./index.html", "/site/./out/../out/all.css"),
            "../out/all.css");
}

TEST(ModifyHtmlFilesTest, TheWorkedExampleRewritesTheLinkAndSavesThePage) {
  TempFolder folder;
  const std::string page =
      "<html>\r\n<head>\r\n<link rel=\"stylesheet\" href=\"main.css\">\r\n</head>\r\n</html>\r\n";
  WriteBytes(folder / "site/index.html", page);
  PagesState state =
      StateWith({folder / "site/main.css", folder / "site/extra.css"}, folder / "site/css/all.css");
  RecordingLog log;
  ASSERT_TRUE(ReadHtmlFiles(state.htmlPages, {folder / "site/index.html"}, log));
  log.events.clear();
  std::size_t pagesNotSaved = 1;
  ASSERT_TRUE(ModifyHtmlFiles(state, state.htmlPages, log, pagesNotSaved));
  EXPECT_EQ(pagesNotSaved, 0u);
  EXPECT_EQ(log.events, (std::vector<std::string>{
                            "** Modifing the CSS path in the HTML files.", kSeparator,
                            "<position 70>", "<refresh>", "Modifying " + folder / "site/index.html",
                            " - Modified the link from \"main.css\" to \"css/all.css\"", kSeparator,
                            "<pause 100>"}));
  const std::string expected =
      "<html>\r\n<head>\r\n<link rel=\"stylesheet\" "
      "href=\"css/all.css\">\r\n</head>\r\n</html>\r\n";
  EXPECT_EQ(state.htmlPages[0].text, expected);
  EXPECT_EQ(ReadBytes(folder / "site/index.html"), expected);
}

TEST(ModifyHtmlFilesTest, SeveralLinksAreLoggedLastFirstAndThePageIsSavedOnce) {
  TempFolder folder;
  WriteBytes(folder / "site/pages/about.html",
             "<head><link href=\"../css/a.css\"><link href=\"print.css\">"
             "<LINK HREF=\"../theme/b.css\"></head><body>../css/a.css</body>");
  PagesState state = StateWith({folder / "site/css/a.css", folder / "site/theme/b.css"},
                               folder / "site/out/all.css");
  RecordingLog log;
  ASSERT_TRUE(ReadHtmlFiles(state.htmlPages, {folder / "site/pages/about.html"}, log));
  int saves = 0;
  // A hook that returns false lets the file step go on, so this one only counts. One Create step
  // means one save, however many links changed.
  lumen::SetFileFaultHook([&saves](lumen::FileStep step) {
    saves += step == lumen::FileStep::Create;
    return false;
  });
  EXPECT_TRUE(ModifyHtmlPage(state, state.htmlPages[0], log));
  // The hook holds a reference to the local counter, so it has to be removed before the test ends.
  lumen::SetFileFaultHook({});
  EXPECT_EQ(saves, 1);
  // The lines of the read step come first, so only the last three are compared. The b.css link is
  // logged first although it is last in the page. Replacing from the end keeps the positions of
  // the earlier links valid when a value changes its length.
  EXPECT_EQ(std::vector<std::string>(log.lines.end() - 3, log.lines.end()),
            (std::vector<std::string>{
                "Modifying " + folder / "site/pages/about.html",
                " - Modified the link from \"../theme/b.css\" to \"../out/all.css\"",
                " - Modified the link from \"../css/a.css\" to \"../out/all.css\""}));
  EXPECT_EQ(ReadBytes(folder / "site/pages/about.html"),
            "<head><link href=\"../out/all.css\"><link href=\"print.css\">"
            "<LINK HREF=\"../out/all.css\"></head><body>../css/a.css</body>");
}

TEST(ModifyHtmlFilesTest, APageThatCannotBeSavedIsLoggedAndTheOthersAreStillDone) {
  TempFolder folder;
  const std::string page = "<head><link href=\"a.css\"></head>";
  WriteBytes(folder / "one.html", page);
  WriteBytes(folder / "two.html", page);
  WriteBytes(folder / "none.html", "<head></head>");
  PagesState state = StateWith({folder / "a.css"}, folder / "out/all.css");
  RecordingLog log;
  ASSERT_TRUE(ReadHtmlFiles(state.htmlPages,
                            {folder / "one.html", folder / "two.html", folder / "none.html"}, log));
  log.lines.clear();
  int renames = 0;
  // Returning true makes the step fail. The counter rises for Rename steps alone, so the first
  // rename, that of one.html, fails and the one for two.html goes through.
  lumen::SetFileFaultHook([&renames](lumen::FileStep step) {
    return step == lumen::FileStep::Rename && ++renames == 1;
  });
  std::size_t pagesNotSaved = 0;
  // A failed save does not make the whole step fail: the call still returns true and reports the
  // failure through the count.
  EXPECT_TRUE(ModifyHtmlFiles(state, state.htmlPages, log, pagesNotSaved));
  lumen::SetFileFaultHook({});
  EXPECT_EQ(pagesNotSaved, 1u);
  EXPECT_EQ(log.lines, (std::vector<std::string>{
                           "** Modifing the CSS path in the HTML files.", kSeparator,
                           "Modifying " + folder / "one.html",
                           " - Modified the link from \"a.css\" to \"out/all.css\"",
                           "Error on saving the HTML file.", "Modifying " + folder / "two.html",
                           " - Modified the link from \"a.css\" to \"out/all.css\"",
                           "Modifying " + folder / "none.html", " - There is nothing to modifiy.",
                           kSeparator}));
  // After the failed rename the file keeps its old bytes while the text in memory already holds
  // the new link, so the two differ from here on.
  EXPECT_EQ(ReadBytes(folder / "one.html"), page);
  EXPECT_EQ(state.htmlPages[0].text, "<head><link href=\"out/all.css\"></head>");
  EXPECT_EQ(ReadBytes(folder / "two.html"), "<head><link href=\"out/all.css\"></head>");
}

TEST(ModifyHtmlFilesTest, APageListedTwiceIsRewrittenFromWhatWasReadBothTimes) {
  TempFolder folder;
  WriteBytes(folder / "index.html", "<head><link href=\"a.css\"></head>");
  PagesState state = StateWith({folder / "a.css"}, folder / "all.css");
  RecordingLog log;
  // Both entries are read before either is rewritten, so the second one still holds a.css although
  // the first save has changed the file by then.
  ASSERT_TRUE(ReadHtmlFiles(state.htmlPages, {folder / "index.html", folder / "index.html"}, log));
  log.lines.clear();
  std::size_t pagesNotSaved = 1;
  ASSERT_TRUE(ModifyHtmlFiles(state, state.htmlPages, log, pagesNotSaved));
  EXPECT_EQ(pagesNotSaved, 0u);
  // Entries 0 to 2 are the title, the separator and the first "Modifying" line. Entry 3 is the
  // first rewrite, 4 the second "Modifying" line and 5 the second rewrite.
  EXPECT_EQ(log.lines[3], " - Modified the link from \"a.css\" to \"all.css\"");
  EXPECT_EQ(log.lines[5], " - Modified the link from \"a.css\" to \"all.css\"");
  EXPECT_EQ(ReadBytes(folder / "index.html"), "<head><link href=\"all.css\"></head>");
}

struct PageCase {
  const char* name;
  // GoogleTest finds this function by argument-dependent lookup and prints the case's name in
  // failures instead of the object's raw bytes.
  friend void PrintTo(const PageCase& row, std::ostream* out) { *out << row.name; }
  std::string page;
  // Empty when the page is to stay as it was.
  std::string rewritten;
};

// One sheet, `main.css` beside the page in "site", merged into "site/css/all.css".
class LinkScanTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(LinkScanTest, FindsTheDoubleQuotedValuesOfLinksUpToTheEndOfAHead) {
  TempFolder folder;
  WriteBytes(folder / "site/index.html", GetParam().page);
  PagesState state = StateWith({folder / "site/main.css"}, folder / "site/css/all.css");
  RecordingLog log;
  ASSERT_TRUE(ReadHtmlFiles(state.htmlPages, {folder / "site/index.html"}, log));
  log.lines.clear();
  EXPECT_TRUE(ModifyHtmlPage(state, state.htmlPages[0], log));
  const bool changed = !GetParam().rewritten.empty();
  const std::string expected = changed ? GetParam().rewritten : GetParam().page;
  EXPECT_EQ(state.htmlPages[0].text, expected);
  EXPECT_EQ(ReadBytes(folder / "site/index.html"), expected);
  // The scan copy has as many bytes as the page had when it was read, so a position found in it
  // also fits the text before any rewriting. Changing main.css to css/all.css makes the text 3
  // bytes longer, but not the copy.
  EXPECT_EQ(state.htmlPages[0].scanText.size(), GetParam().page.size());
  // At least one line must follow the "Modifying" line; otherwise the loop below would check
  // nothing and pass.
  ASSERT_GE(log.lines.size(), 2u);
  if (changed) {
    for (std::size_t i = 1; i < log.lines.size(); ++i) {
      EXPECT_TRUE(log.lines[i].starts_with(" - Modified the link from \"")) << log.lines[i];
      EXPECT_TRUE(log.lines[i].ends_with("\" to \"css/all.css\"")) << log.lines[i];
    }
  } else {
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Modifying " + folder / "site/index.html",
                                                   " - There is nothing to modifiy."}));
  }
}

// A head counts only when its opening tag has no blank or attribute, in any letter case, and when
// an end tag follows. The link must be closed before that end tag, though it may even stand before
// the opening one. Links in a closed comment are ignored, and an unclosed comment hides nothing.
// Only double-quoted values are seen. They match a sheet without regard to case and with dot names
// and backslashes resolved: css\..\main.css becomes main.css. A rooted path or a web address does
// not match.
INSTANTIATE_TEST_SUITE_P(
    Pages, LinkScanTest,
    ::testing::Values(
        PageCase{"HeadInAnyCase", "<Head><LiNk rel=stylesheet HrEf=\"main.css\"></hEaD>",
                 "<Head><LiNk rel=stylesheet HrEf=\"css/all.css\"></hEaD>"},
        PageCase{"HeadWithAttributeIsNotFound", "<head lang=\"en\"><link href=\"main.css\"></head>",
                 ""},
        PageCase{"HeadWithBlankIsNotFound", "<head ><link href=\"main.css\"></head>", ""},
        PageCase{"ALaterExactHeadCounts",
                 "<head lang=\"en\"></head><head><link href=\"main.css\"></head>",
                 "<head lang=\"en\"></head><head><link href=\"css/all.css\"></head>"},
        PageCase{"LinkBeforeTheHeadTagCounts", "<link href=\"main.css\"><head></head>",
                 "<link href=\"css/all.css\"><head></head>"},
        PageCase{"LinkAfterTheHeadIsIgnored", "<head></head><link href=\"main.css\">", ""},
        PageCase{"LinkInACommentIsIgnored", "<head><!-- <link href=\"main.css\"> --></head>", ""},
        PageCase{"UnclosedCommentIsNotBlanked", "<head><!-- <link href=\"main.css\"></head>",
                 "<head><!-- <link href=\"css/all.css\"></head>"},
        PageCase{"ShortCommentIsWhole", "<head><!--><link href=\"main.css\"></head>",
                 "<head><!--><link href=\"css/all.css\"></head>"},
        PageCase{"SingleQuotesAreNotRecognised", "<head><link href='main.css'></head>", ""},
        PageCase{"UnquotedIsNotRecognised",
                 "<head><link href=main.css><meta name=\"main.css\"></head>", ""},
        PageCase{"EmptyValue", "<head><link href=\"\"></head>", ""},
        PageCase{"HrefBeyondTheElement",
                 "<head><link rel=\"stylesheet\"><a href=\"main.css\"></head>", ""},
        PageCase{"HrefAfterTheHead", "<head><link rel=x></head><a href=\"main.css\">", ""},
        PageCase{"OtherQuotedAttributeBeforeHref",
                 "<head><link title=\"t\" href=\"main.css\"></head>",
                 "<head><link title=\"t\" href=\"css/all.css\"></head>"},
        PageCase{"ElementEndsAfterTheHead", "<head><link href=\"main.css\" </head> >", ""},
        PageCase{"NoHeadEnd", "<head><link href=\"main.css\">", ""},
        PageCase{"TwoHeadSections",
                 "<head><link href=\"main.css\"></head><head><link href=\"main.css\"></head>",
                 "<head><link href=\"css/all.css\"></head><head><link href=\"css/all.css\">"
                 "</head>"},
        PageCase{"NotAMergedFile", "<head><link href=\"other.css\"></head>", ""},
        PageCase{"ValueInOtherCase", "<head><link href=\"MAIN.CSS\"></head>",
                 "<head><link href=\"css/all.css\"></head>"},
        PageCase{"ValueWithDotNames", "<head><link href=\"./css/../main.css\"></head>",
                 "<head><link href=\"css/all.css\"></head>"},
        PageCase{"ValueWithBackslashes", "<head><link href=\"css\\..\\main.css\"></head>",
                 "<head><link href=\"css/all.css\"></head>"},
        PageCase{"RootedValueDoesNotMatch", "<head><link href=\"/main.css\"></head>", ""},
        PageCase{"WebAddressDoesNotMatch", "<head><link href=\"http://main.css\"></head>", ""},
        PageCase{"OtherBytesStay",
                 "\xEF\xBB\xBF<HTML>\r\n<head>\r\n<title>caf\xC3\xA9</title>\r\n"
                 "<link href=\"main.css\">\r\n</head>\xFF\r\n",
                 "\xEF\xBB\xBF<HTML>\r\n<head>\r\n<title>caf\xC3\xA9</title>\r\n"
                 "<link href=\"css/all.css\">\r\n</head>\xFF\r\n"},
        PageCase{"NoLinkAtAll", "<html><body>text</body></html>", ""}),
    [](const ::testing::TestParamInfo<PageCase>& info) { return info.param.name; });

// The page has 50001 links with a value and 100000 without. A scan that looked through the rest of
// the page for each missing value would take time that grows with the square of the page's size.
TEST(LinkScanTest, ManyLinksInALargePage) {
  TempFolder folder;
  std::string page = "<head>";
  std::string rewritten = "<head>";
  for (int i = 0; i < 50000; ++i) {
    page += "<link rel=\"stylesheet\" href=\"main.css\">\n";
    rewritten += "<link rel=\"stylesheet\" href=\"css/all.css\">\n";
  }
  // Many link elements without a value before the last one, which has one.
  for (int i = 0; i < 100000; ++i)
    page += "<link rel=\"icon\">\n";
  for (int i = 0; i < 100000; ++i)
    rewritten += "<link rel=\"icon\">\n";
  page += "<link href=\"main.css\"></head>";
  rewritten += "<link href=\"css/all.css\"></head>";
  WriteBytes(folder / "index.html", page);
  PagesState state = StateWith({folder / "main.css"}, folder / "css/all.css");
  RecordingLog log;
  ASSERT_TRUE(ReadHtmlFiles(state.htmlPages, {folder / "index.html"}, log));
  log.lines.clear();
  ModifyHtmlPage(state, state.htmlPages[0], log);
  // One "Modifying" line, 50000 rewrites from the first loop and one for the last link make 50002.
  EXPECT_EQ(log.lines.size(), 50002u);
  EXPECT_EQ(ReadBytes(folder / "index.html"), rewritten);
}

}  // namespace
}  // namespace quorlin
