// merge-stages: runs the three CSS steps of a merge run on the given files, as quorlin-merge does,
// and prints how long each took and how many page faults it caused. Shows where the time of a
// whole run goes. --keep-structure runs them in that mode.
//   merge-stages [--runs N] [--keep-structure] OUT.css FIRST.css SECOND.css [MORE.css]...
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cssmerge/css_merge.h"
#include "cssmerge/css_output.h"
#include "cssmerge/css_reading.h"
#include "cssmerge/style_sheet.h"

namespace {

class SilentLog : public quorlin::ProgressLog {
 public:
  void AppendLogLine(std::string) override {}
  void SetProgressPosition(int) override {}
  void RefreshLog() override {}
  void Pause(int) override {}
};

long MinorFaults() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

struct Stage {
  const char* name;
  std::vector<double> milliseconds;
  std::vector<long> faults;
};

template <typename Step>
void Time(Stage& stage, Step step) {
  const long faults = MinorFaults();
  const auto start = std::chrono::steady_clock::now();
  if (!step()) {
    std::fprintf(stderr, "merge-stages: %s failed\n", stage.name);
    std::exit(1);
  }
  const auto end = std::chrono::steady_clock::now();
  stage.milliseconds.push_back(std::chrono::duration<double, std::milli>(end - start).count());
  stage.faults.push_back(MinorFaults() - faults);
}

template <typename T>
T Median(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "--runs") {
    runs = std::max(1, std::atoi(argv[2]));
    first = 3;
  }
  auto mode = quorlin::MergeMode::CutAtBraces;
  if (first < argc && std::string(argv[first]) == "--keep-structure") {
    mode = quorlin::MergeMode::KeepStructure;
    ++first;
  }
  if (argc - first < 3) {
    std::fprintf(stderr,
                 "usage: merge-stages [--runs N] [--keep-structure] OUT.css FIRST.css "
                 "SECOND.css...\n");
    return 2;
  }
  const std::string output = argv[first];
  const std::vector<std::string> paths(argv + first + 1, argv + argc);

  Stage read{"ReadCssFiles", {}, {}};
  Stage merge{"MergeCssFiles", {}, {}};
  Stage save{"SaveMergedCss", {}, {}};
  Stage release{"freeing the state", {}, {}};
  SilentLog log;
  for (int run = 0; run < runs; ++run) {
    // A new state for every run, as every quorlin-merge process starts with one.
    auto* state = new quorlin::CssMergeState;
    state->mergeMode = mode;
    state->outputPath = output;
    Time(read, [&] { return quorlin::ReadCssFiles(*state, paths, log); });
    Time(merge, [&] { return quorlin::MergeCssFiles(*state, log); });
    Time(save, [&] { return quorlin::SaveMergedCss(*state, log); });
    Time(release, [&] {
      delete state;
      return true;
    });
  }
  double total = 0;
  std::printf("| stage | median (ms) | page faults |\n|---|---:|---:|\n");
  for (const Stage* stage : {&read, &merge, &save, &release}) {
    total += Median(stage->milliseconds);
    std::printf("| %s | %.1f | %ld |\n", stage->name, Median(stage->milliseconds),
                Median(stage->faults));
  }
  std::printf("| all | %.1f | |\n", total);
  return 0;
}
