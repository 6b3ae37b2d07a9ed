// The merged CSS file's save under failing file steps and on a full disk: the output file is
// whole, old or new, no temporary file is left, and the log says which.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "cssmerge/css_merge.h"
#include "cssmerge/css_output.h"
#include "cssmerge/css_reading.h"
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

const std::string kSeparator(80, '-');
const std::string kOldOutput = "old{output}";

// The complete log of one save. Success and failure differ in the third line alone.
std::vector<std::string> SaveLines(bool saved) {
  return {"** Saving to the output CSS file.", kSeparator,
          saved ? "Saving... -> Saving Complete." : "Saving... -> Error on saving.", kSeparator,
          ""};
}

// Two sheets of small rules, merged. A large merge gives a few MiB of output in many pieces, so
// that the writer fills its buffer again and again and a fault can strike between any two of its
// writes.
class Merge {
 public:
  Merge(const std::string& folder, bool large) {
    state.outputPath = folder + "/out/all.css";
    std::string a;
    std::string b;
    for (int i = 0; i < (large ? 30000 : 3); ++i) {
      a += "\r\n.rule" + std::to_string(i) + " > p { background: url(../img/r.png); }";
      b += "\n.rule" + std::to_string(2 * i) + ", em { color: #" + std::to_string(i) + " }";
    }
    // The sheets exist in memory only; neither path has to be on the disk.
    state.sheets.emplace_back(folder + "/css/a.css", a);
    state.sheets.emplace_back(folder + "/out/b.css", b);
    for (StyleSheet& sheet : state.sheets)
      AnalyzeStyleSheet(sheet);
    // A log of its own keeps the merge's events out of the log that the save is checked against.
    RecordingLog log;
    EXPECT_TRUE(MergeCssFiles(state, log));
    for (const StyleObject& object : state.mergedObjects)
      text.append(object.selectorText).append(object.block);
  }

  CssMergeState state;
  // The bytes a successful save must write, joined from the same objects that the save gets.
  std::string text;
};

struct FaultCase {
  std::string name;
  lumen::FileStep step;
  bool fromThenOn;
  // Whether an older output is in place before the save, which decides what a failed save must
  // leave: that file, or nothing.
  bool overAFile;
};

void PrintTo(const FaultCase& row, std::ostream* out) {
  *out << row.name;
}

class MergedCssUnderFaults : public ::testing::TestWithParam<FaultCase> {};

// Each attempt sets up the folder afresh, saves, and then checks the outcome by whether the fault
// struck. The lambdas share `saved` and `log` by reference, so the check sees what the save of the
// same attempt left there.
TEST_P(MergedCssUnderFaults, LeavesTheOutputOldOrNewAndLogsWhichItIs) {
  const FaultCase& row = GetParam();
  TempFolder folder;
  // Only writes come more than once in a save, so only they need a large merge.
  Merge merge(folder.path(), row.step == lumen::FileStep::Write);
  // Makes sure that the write cases really have a large output, over 2 MiB, should the rules above
  // ever be shortened.
  ASSERT_TRUE(row.step != lumen::FileStep::Write || merge.text.size() > std::size_t{2} << 20);
  RecordingLog log;
  const std::string out = folder / "out";
  bool saved = false;

  const Attempt attempt{
      [&] {
        // Clears what the attempt before left, since a finished output or a stray file from it
        // would spoil the checks on existence and names.
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        if (row.overAFile)
          WriteBytes(merge.state.outputPath, kOldOutput);
        log = RecordingLog();
      },
      [&] { saved = SaveMergedCss(merge.state, log); },
      [&](bool struck) {
        // A fault in any of the steps, Sync and Close included, has to make the save report
        // failure.
        EXPECT_EQ(saved, !struck);
        EXPECT_EQ(log.events, SaveLines(!struck));
        EXPECT_EQ(std::filesystem::exists(merge.state.outputPath), row.overAFile || !struck);
        // Where no output is expected, the read must give an empty string.
        EXPECT_EQ(ReadBytes(merge.state.outputPath),
                  struck ? (row.overAFile ? kOldOutput : "") : merge.text);
        // A temporary file left behind would show up here as a second name, or as the only one
        // where no output is expected.
        const std::vector<std::string> names = NamesIn(out);
        EXPECT_EQ(names, row.overAFile || !struck ? std::vector<std::string>{"all.css"}
                                                  : std::vector<std::string>{});
      }};
  // The last attempt runs untouched, so a count of 1 means that the step was never reached and the
  // case tested nothing.
  EXPECT_GT(SweepFaults(row.step, row.fromThenOn, attempt), 1) << "no fault ever struck";
}

// Five steps, failing once or from then on, over an old file or none, give 20 cases. The three
// parts of the name keep it unique, which GoogleTest requires.
std::vector<FaultCase> AllCases() {
  std::vector<FaultCase> cases;
  for (const lumen::FileStep step :
       {lumen::FileStep::Create, lumen::FileStep::Write, lumen::FileStep::Sync,
        lumen::FileStep::Close, lumen::FileStep::Rename}) {
    for (const bool fromThenOn : {false, true}) {
      for (const bool overAFile : {true, false}) {
        cases.push_back({std::string(overAFile ? "OverAFile" : "NewFile") +
                             lumen_test::StepName(step) + (fromThenOn ? "FromThenOn" : "Once"),
                         step, fromThenOn, overAFile});
      }
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, MergedCssUnderFaults, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return info.param.name; });

#ifndef _WIN32
using lumen_test::ScopedFileSizeLimit;

TEST(MergedCssOnAFullDisk, FailsAndKeepsTheOldOutput) {
  TempFolder folder;
  Merge merge(folder.path(), true);
  WriteBytes(merge.state.outputPath, kOldOutput);
  RecordingLog log;
  bool saved = true;
  {
    // Half the output's size lets the save begin writing and fail partway. The block ends the
    // limit once the save returns, before the checks run.
    ScopedFileSizeLimit limit(merge.text.size() / 2);
    saved = SaveMergedCss(merge.state, log);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(log.events, SaveLines(false));
  EXPECT_EQ(ReadBytes(merge.state.outputPath), kOldOutput);
  EXPECT_EQ(NamesIn(folder / "out"), std::vector<std::string>{"all.css"});
}
#endif

}  // namespace
}  // namespace quorlin
