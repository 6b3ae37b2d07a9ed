// The rewritten pages' saves under failing file steps and on a full disk: every page is whole,
// old or new, no temporary file is left, a page that could not be saved is logged, and the
// others are still done.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "htmllinks/html_links.h"
#include "support/file_bytes.h"
#ifndef _WIN32
#include "support/file_size_limit.h"
#endif
#include "support/file_faults.h"
#include "support/quorlin/recording_log.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::Attempt;
using lumen_test::NamesIn;
using lumen_test::ReadBytes;
using lumen_test::RecordingLog;
using lumen_test::SweepFaults;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

// The CSS steps' data with the pages that steps 4 and 5 work on, as a run keeps them.
struct PagesState : CssMergeState {
  std::vector<HtmlPage> htmlPages;
};

const std::string kSeparator(80, '-');

// A page linking to `href` in its head; a large one takes several writes to save.
std::string Page(const std::string& href, bool large) {
  std::string page = "<html>\r\n<head>\r\n<link rel=\"stylesheet\" href=\"" + href +
                     "\">\r\n</head>\r\n<body>\r\n";
  while (page.size() < (large ? std::size_t{5} << 19 : 0))
    page += "<p>A paragraph of the page's body, long enough to fill it quickly.</p>\r\n";
  return page + "</body>\r\n</html>\r\n";
}

// Two pages in two folders that both link to the merged "site/main.css".
class TwoPages {
 public:
  TwoPages(const TempFolder& folder, bool large)
      : paths{folder / "site/index.html", folder / "site/pages/about.html"},
        oldTexts{Page("main.css", large), Page("../main.css", large)},
        newValues{"css/all.css", "../css/all.css"} {
    state.sheets.emplace_back(folder / "site/main.css", "a{b}");
    state.outputPath = folder / "site/css/all.css";
    for (int i = 0; i < 2; ++i) {
      newTexts[i] = oldTexts[i];
      const std::string oldValue = i == 0 ? "main.css" : "../main.css";
      newTexts[i].replace(newTexts[i].find(oldValue), oldValue.size(), newValues[i]);
    }
  }

  // Writes the pages as they were and reads them into the state.
  void Reset() {
    for (int i = 0; i < 2; ++i)
      WriteBytes(paths[i], oldTexts[i]);
    RecordingLog readLog;
    EXPECT_TRUE(ReadHtmlFiles(state.htmlPages, {paths[0], paths[1]}, readLog));
  }

  // The log of step 5 when each page's save worked or not.
  std::vector<std::string> Log(const bool saved[2]) const {
    std::vector<std::string> lines = {"** Modifing the CSS path in the HTML files.", kSeparator};
    for (int i = 0; i < 2; ++i) {
      lines.push_back("Modifying " + paths[i]);
      lines.push_back(" - Modified the link from \"" +
                      std::string(i == 0 ? "main.css" : "../main.css") + "\" to \"" + newValues[i] +
                      "\"");
      if (!saved[i])
        lines.push_back("Error on saving the HTML file.");
    }
    lines.push_back(kSeparator);
    return lines;
  }

  PagesState state;
  std::string paths[2];
  std::string oldTexts[2];
  std::string newValues[2];
  std::string newTexts[2];
};

struct FaultCase {
  std::string name;
  lumen::FileStep step;
  bool fromThenOn;
};

void PrintTo(const FaultCase& row, std::ostream* out) {
  *out << row.name;
}

class PagesUnderFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PagesUnderFaults, LeaveEachPageOldOrNewAndLogTheOnesNotSaved) {
  const FaultCase& row = GetParam();
  TempFolder folder;
  // Only writes come more than once in a save, so only they need large pages.
  TwoPages pages(folder, row.step == lumen::FileStep::Write);
  RecordingLog log;
  bool done = false;
  std::size_t pagesNotSaved = 0;

  const Attempt attempt{
      [&] {
        pages.Reset();
        log = RecordingLog();
      },
      [&] { done = ModifyHtmlFiles(pages.state, pages.state.htmlPages, log, pagesNotSaved); },
      [&](bool struck) {
        EXPECT_TRUE(done);
        bool saved[2];
        for (int i = 0; i < 2; ++i) {
          const std::string bytes = ReadBytes(pages.paths[i]);
          saved[i] = bytes == pages.newTexts[i];
          EXPECT_TRUE(saved[i] || bytes == pages.oldTexts[i]) << pages.paths[i];
          // The page in memory is rewritten whether or not it was saved.
          EXPECT_EQ(pages.state.htmlPages[i].text, pages.newTexts[i]);
        }
        EXPECT_EQ(log.lines, pages.Log(saved));
        // A fault spoils one save; a lasting one every save from there on.
        const int failed = !saved[0] + !saved[1];
        EXPECT_EQ(pagesNotSaved, static_cast<std::size_t>(failed));
        EXPECT_EQ(failed > 0, struck);
        if (!row.fromThenOn) {
          EXPECT_LE(failed, 1);
        } else if (!saved[0]) {
          EXPECT_FALSE(saved[1]);
        }
        EXPECT_EQ(NamesIn(folder / "site"), (std::vector<std::string>{"index.html", "pages"}));
        EXPECT_EQ(NamesIn(folder / "site/pages"), std::vector<std::string>{"about.html"});
      }};
  EXPECT_GT(SweepFaults(row.step, row.fromThenOn, attempt), 1) << "no fault ever struck";
}

std::vector<FaultCase> AllCases() {
  std::vector<FaultCase> cases;
  for (const lumen::FileStep step :
       {lumen::FileStep::Create, lumen::FileStep::Write, lumen::FileStep::Sync,
        lumen::FileStep::Close, lumen::FileStep::Rename}) {
    for (const bool fromThenOn : {false, true}) {
      cases.push_back(
          {std::string(lumen_test::StepName(step)) + (fromThenOn ? "FromThenOn" : "Once"), step,
           fromThenOn});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, PagesUnderFaults, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.name; });

#ifndef _WIN32
using lumen_test::ScopedFileSizeLimit;

TEST(PagesOnAFullDisk, AreLoggedAsNotSavedAndKeepTheirOldText) {
  TempFolder folder;
  TwoPages pages(folder, true);
  pages.Reset();
  RecordingLog log;
  std::size_t pagesNotSaved = 0;
  {
    ScopedFileSizeLimit limit(pages.oldTexts[0].size() / 2);
    EXPECT_TRUE(ModifyHtmlFiles(pages.state, pages.state.htmlPages, log, pagesNotSaved));
  }
  EXPECT_EQ(pagesNotSaved, 2u);
  const bool saved[2] = {false, false};
  EXPECT_EQ(log.lines, pages.Log(saved));
  EXPECT_EQ(ReadBytes(pages.paths[0]), pages.oldTexts[0]);
  EXPECT_EQ(ReadBytes(pages.paths[1]), pages.oldTexts[1]);
  EXPECT_EQ(NamesIn(folder / "site/pages"), std::vector<std::string>{"about.html"});
}
#endif

}  // namespace
}  // namespace quorlin
