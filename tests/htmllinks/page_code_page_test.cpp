// Pages saved in a code page while the run's paths are UTF-8: which pages count as code-page text,
// and how their links are compared, logged and rewritten. The rows run with a stand-in for code
// page 1252, and on Windows with the system's own when that is 1252.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "htmllinks/html_links.h"
#include "htmllinks/page_text.h"
#include "support/fake_code_page.h"
#include "support/file_bytes.h"
#include "support/named_rows.h"
#include "support/quorlin/recording_log.h"
#include "support/temp_folder.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quorlin {
namespace {

using lumen_test::PrintTo;
using lumen_test::ReadBytes;
using lumen_test::RecordingLog;
using lumen_test::RowName;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;
using Lines = std::vector<std::string>;

struct Utf8Row {
  const char* name;
  std::string bytes;
  bool utf8;
};

class PageUtf8 : public ::testing::TestWithParam<Utf8Row> {};

TEST_P(PageUtf8, IsToldFromCodePageText) {
  EXPECT_EQ(IsUtf8Text(GetParam().bytes), GetParam().utf8);
}

// Plain ASCII and the empty string count as UTF-8. In the Cp1252Letter row the byte E9 announces a
// three-byte character but a dot follows, so the text is not UTF-8. C0 AF and E0 80 AF both spell
// U+002F with more bytes than it needs, ED A0 80 is the surrogate U+D800, and F4 90 80 80 would be
// U+110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(Bytes, PageUtf8,
                         ::testing::Values(Utf8Row{"Empty", "", true},
                                           Utf8Row{"Ascii", "<head></head>\r\n", true},
                                           Utf8Row{"TwoBytes", "caf\xC3\xA9", true},
                                           Utf8Row{"ThreeBytes", "\xE2\x82\xAC", true},
                                           Utf8Row{"FourBytes", "\xF0\x9F\x8E\xA8.css", true},
                                           Utf8Row{"Cp1252Letter", "caf\xE9.css", false},
                                           Utf8Row{"Overlong", "\xC0\xAF", false},
                                           Utf8Row{"OverlongThreeBytes", "\xE0\x80\xAF", false},
                                           Utf8Row{"Surrogate", "\xED\xA0\x80", false},
                                           Utf8Row{"AboveU10FFFF", "\xF4\x90\x80\x80", false},
                                           Utf8Row{"CutAtTheEnd", "a\xE2\x82", false},
                                           Utf8Row{"LoneContinuation", "\x80", false}),
                         RowName);

struct PageRow {
  const char* name;
  std::string page;                      // what index.html holds
  std::string outputName;                // UTF-8, in the page's folder
  std::optional<std::string> rewritten;  // the page afterwards; nothing: unchanged
  // Must not be empty: CheckPage reads the last line to tell whether the save is expected to fail.
  Lines log;                             // after "Modifying ..."
};

// This ends inside the open quotes and kTail starts with the closing one, so a row only puts the
// link value between them.
const std::string kHead = "<head><link rel=\"stylesheet\" href=\"";
const std::string kTail = "\"></head>\r\n";

// The sheets of every row: "café.css" and "b.css" in the page's folder.
const PageRow kPageRows[] = {
    {"CodePagePageNamesANonAsciiSheet",
     kHead + "caf\xE9.css" + kTail,
     "all.css",
     kHead + "all.css" + kTail,
     {" - Modified the link from \"caf\xC3\xA9.css\" to \"all.css\""}},
    {"CaseIgnoredAsForUtf8Pages",
     kHead + "CAF\xE9.CSS" + kTail,
     "all.css",
     kHead + "all.css" + kTail,
     {" - Modified the link from \"CAF\xC3\xA9.CSS\" to \"all.css\""}},
    {"NewValueWrittenInTheCodePage",
     "<!-- caf\xE9 -->" + kHead + "b.css" + kTail,
     "s\xC3\xBC\xC3\x9F/all.css",
     "<!-- caf\xE9 -->" + kHead + "s\xFC\xDF/all.css" + kTail,
     {" - Modified the link from \"b.css\" to \"s\xC3\xBC\xC3\x9F/all.css\""}},
    {"NewValueOutsideTheCodePage",
     kHead + "caf\xE9.css" + kTail,
     "\xE6\x97\xA5\xE6\x9C\xAC/all.css",
     std::nullopt,
     {" - Modified the link from \"caf\xC3\xA9.css\" to \"\xE6\x97\xA5\xE6\x9C\xAC/all.css\"",
      "Error on saving the HTML file."}},
    {"CodePagePageNamingNoSheet",
     kHead + "th\xE9.css" + kTail,
     "all.css",
     std::nullopt,
     {" - There is nothing to modifiy."}},
    {"Utf8PageStaysUtf8",
     kHead + "caf\xC3\xA9.css" + kTail,
     "\xE6\x97\xA5\xE6\x9C\xAC/all.css",
     kHead + "\xE6\x97\xA5\xE6\x9C\xAC/all.css" + kTail,
     {" - Modified the link from \"caf\xC3\xA9.css\" to \"\xE6\x97\xA5\xE6\x9C\xAC/all.css\""}},
};

// Rewrites the row's page with `codePage` and checks the page, the file and the log.
void CheckPage(const PageRow& row, const lumen::TextCodePage* codePage) {
  TempFolder folder;
  WriteBytes(folder / "index.html", row.page);
  CssMergeState state;
  // The sheet paths are UTF-8 whatever the page is, so a link with the single byte E9 has to be
  // converted before it can match this sheet.
  state.sheets.emplace_back(folder / "caf\xC3\xA9.css", "a{b}");
  state.sheets.emplace_back(folder / "b.css", "a{b}");
  state.outputPath = folder / row.outputName;
  // The page is built from the row's bytes with an empty scan text, as ReadHtmlFiles would leave
  // it. The file is written as well, because unchanged rows compare it afterwards.
  HtmlPage page{folder / "index.html", row.page, {}};
  RecordingLog log;
  // Only the save error makes the call return false. A page with nothing to modify is still a
  // success.
  EXPECT_EQ(ModifyHtmlPage(state, page, log, codePage),
            row.log.back() != "Error on saving the HTML file.");
  Lines expected{"Modifying " + folder / "index.html"};
  expected.insert(expected.end(), row.log.begin(), row.log.end());
  EXPECT_EQ(log.lines, expected);
  const std::string after = row.rewritten.value_or(row.page);
  // When the new value has no form in the code page, the text in memory also stays as it was,
  // although the log already names the new link. A rename that fails on disk is different: it
  // leaves the rewritten text in memory.
  EXPECT_EQ(page.text, after);
  EXPECT_EQ(ReadBytes(folder / "index.html"), after);
}

const lumen_test::FakeCodePage1252 kFakeCodePage;

class CodePagePage : public ::testing::TestWithParam<PageRow> {};

TEST_P(CodePagePage, IsComparedAndRewrittenInItsCodePage) {
  CheckPage(GetParam(), &kFakeCodePage);
}

INSTANTIATE_TEST_SUITE_P(Pages, CodePagePage, ::testing::ValuesIn(kPageRows), RowName);

// Without a code page the byte E9 differs from the two UTF-8 bytes in the sheet's name, so nothing
// matches, while a UTF-8 page still works. The parameterised tests run under the name
// Pages/CodePagePage, so this plain test can share the class's name.
TEST(CodePagePage, WithoutACodePageEveryPageIsBytes) {
  CheckPage({"Bytes",
             kHead + "caf\xE9.css" + kTail,
             "all.css",
             std::nullopt,
             {" - There is nothing to modifiy."}},
            nullptr);
  CheckPage({"Bytes",
             kHead + "caf\xC3\xA9.css" + kTail,
             "all.css",
             kHead + "all.css" + kTail,
             {" - Modified the link from \"caf\xC3\xA9.css\" to \"all.css\""}},
            nullptr);
}

#ifdef _WIN32
TEST(SystemCodePage, RewritesPagesAsTheStandInDoes) {
  // Under another ANSI code page the byte E9 may be a different letter, and the expected values
  // would be wrong.
  if (GetACP() != 1252)
    GTEST_SKIP() << "the rows are written for code page 1252, the system has " << GetACP();
  for (const PageRow& row : kPageRows) {
    // All rows run inside one test here, so the trace adds the row's name to a failure message.
    SCOPED_TRACE(row.name);
    CheckPage(row, &lumen::AnsiCodePage());
  }
}
#endif

}  // namespace
}  // namespace quorlin
