// quorlin-merge's options for what step 3 writes besides the output, run in-process on small
// sites: hashed names, the source map's log line and the drop report.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cssmerge/file_paths.h"
#include "merger/merge_command.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::NamesIn;
using lumen_test::ReadBytes;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

class OutputOptionsCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(folder_ / "css/a.css", "a{color:red}");
    WriteBytes(folder_ / "css/b.css", "b{color:blue} a{color:green}");
    WriteBytes(folder_ / "index.html",
               "<head><link href=\"css/a.css\"><link href=\"dist/all.css\"></head>");
    std::filesystem::create_directories(lumen_test::FileSystemPath(folder_ / "dist"));
  }

  int Run(std::vector<std::string> options) {
    for (const char* argument :
         {"--output", "dist/all.css", "--html", "index.html", "css/a.css", "css/b.css"}) {
      options.emplace_back(argument);
    }
    out_.str("");
    std::ostringstream err;
    const int status = RunMergeCommand(options, folder_.path(), out_, err);
    EXPECT_EQ(err.str(), "");
    return status;
  }

  std::vector<std::string> DistNames() { return NamesIn(folder_ / "dist"); }
  // A file of the site as the log and the report name it: joined to the folder as the system
  // joins paths (with backslashes on Windows).
  std::string Shown(const std::string& relative) { return JoinToFolder(folder_.path(), relative); }

  TempFolder folder_;
  std::ostringstream out_;
};

TEST_F(OutputOptionsCliTest, TheHashedNameFollowsTheBytesAndThePagesFollowTheName) {
  ASSERT_EQ(Run({"--hash-name"}), kMergeSucceeded);
  const std::vector<std::string> first = DistNames();
  ASSERT_EQ(first.size(), 1u);
  const std::string bytes = ReadBytes(folder_ / ("dist/" + first[0]));
  EXPECT_EQ(bytes, "a{color:red}b{color:blue}");
  // all.HASH.css, HASH being the first 8 digits of the SHA-256 of the bytes (sha256sum's).
  EXPECT_EQ(first[0], "all.04f03362.css");
  EXPECT_NE(out_.str().find("  Output file: " + Shown("dist/" + first[0]) + "\n"),
            std::string::npos);
  EXPECT_EQ(ReadBytes(folder_ / "index.html"),
            "<head><link href=\"dist/" + first[0] + "\"><link href=\"dist/all.css\"></head>");

  // The same bytes give the same name, and a page already there is left alone.
  ASSERT_EQ(Run({"--hash-name"}), kMergeSucceeded);
  EXPECT_EQ(DistNames(), first);
  EXPECT_NE(out_.str().find(" - There is nothing to modifiy."), std::string::npos);

  // New bytes give a new name; the earlier output stays, and the page moves from it.
  WriteBytes(folder_ / "css/b.css", "b{color:navy}");
  ASSERT_EQ(Run({"--hash-name"}), kMergeSucceeded);
  const std::vector<std::string> second = DistNames();
  ASSERT_EQ(second.size(), 2u);
  const std::string newer = second[0] == first[0] ? second[1] : second[0];
  EXPECT_NE(newer, first[0]);
  EXPECT_EQ(ReadBytes(folder_ / ("dist/" + newer)), "a{color:red}b{color:navy}");
  EXPECT_EQ(ReadBytes(folder_ / "index.html"),
            "<head><link href=\"dist/" + newer + "\"><link href=\"dist/all.css\"></head>");
}

TEST_F(OutputOptionsCliTest, APlaceholderTakesTheHashAndTheMapKeepsThePlainName) {
  std::ostringstream err;
  ASSERT_EQ(RunMergeCommand({"--output", "dist/site-[hash].css", "--hash-name", "--source-map",
                             "css/a.css", "css/b.css"},
                            folder_.path(), out_, err),
            kMergeSucceeded);
  const std::vector<std::string> names = DistNames();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[1], "site.css.map");
  EXPECT_TRUE(names[0].starts_with("site-") && names[0].size() == 17) << names[0];
  EXPECT_TRUE(ReadBytes(folder_ / ("dist/" + names[0]))
                  .ends_with("\n/*# sourceMappingURL=site.css.map */"));
  EXPECT_NE(ReadBytes(folder_ / "dist/site.css.map").find("\"file\":\"" + names[0] + "\""),
            std::string::npos);
  EXPECT_NE(out_.str().find("  Source map: " + Shown("dist/site.css.map") + "\n"),
            std::string::npos);
}

TEST_F(OutputOptionsCliTest, TheDropReportGoesToItsFileOrAfterTheLog) {
  ASSERT_EQ(Run({"--report-drops", "drops.txt"}), kMergeSucceeded);
  const std::string report = Shown("css/b.css") +
                             ":1: changes the page: a (kept: " + Shown("css/a.css") + ":1)\n" +
                             "Dropped rules: 1 (1 change the page, 0 may change the page, 0 no "
                             "change)\n";
  EXPECT_EQ(ReadBytes(folder_ / "drops.txt"), report);
  const std::string log = out_.str();
  ASSERT_EQ(Run({"--report-drops=-"}), kMergeSucceeded);
  EXPECT_TRUE(out_.str().ends_with("--------\n" + report)) << out_.str();
  // Without the options the run writes what it always wrote; the report's count line is the
  // report's own, not the log's, and nothing is saved beside the output.
  EXPECT_EQ(ReadBytes(folder_ / "dist/all.css"), "a{color:red}b{color:blue}");
  EXPECT_EQ(log.find("Source map"), std::string::npos);
  EXPECT_EQ(log.find("Dropped rules"), std::string::npos);
  EXPECT_EQ(DistNames(), std::vector<std::string>{"all.css"});
}

TEST_F(OutputOptionsCliTest, SourceMapContentsNeedsTheSourceMap) {
  std::ostringstream err;
  EXPECT_EQ(RunMergeCommand({"--source-map-contents", "--output", "x.css", "a.css", "b.css"},
                            folder_.path(), out_, err),
            kUsageError);
  EXPECT_EQ(err.str(),
            "quorlin-merge: option '--source-map-contents' needs '--source-map'\n"
            "Try 'quorlin-merge --help' for more information.\n");
}

}  // namespace
}  // namespace quorlin
