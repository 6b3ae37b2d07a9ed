// Micro-benchmarks of Quorlin's hot operations: cutting and keying a sheet, the merge by key,
// rebasing url() references, building the merged file and rewriting a page's links. Inputs are
// made before the timed part of each iteration; the results' memory is part of the work.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_inputs.h"
#include "cssmerge/css_merge.h"
#include "cssmerge/css_output.h"
#include "cssmerge/css_reading.h"
#include "cssmerge/style_sheet.h"
#include "htmllinks/html_links.h"

namespace {

using quorlin::CssMergeState;
using quorlin::StyleSheet;

class SilentLog : public quorlin::ProgressLog {
 public:
  void AppendLogLine(std::string) override {}
  void SetProgressPosition(int) override {}
  void RefreshLog() override {}
  void Pause(int) override {}
};

// `count` framework sheets of `rules` rules each; every fifth sheet after the first repeats the
// first one's keys, so that the merge drops its objects.
std::vector<std::string> FrameworkSheets(int count, std::size_t rules) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) {
    const std::string prefix = i > 0 && i % 5 == 0 ? ".s0-" : ".s" + std::to_string(i) + "-";
    texts.push_back(bench::FrameworkSheet(rules, prefix));
  }
  return texts;
}

CssMergeState AnalyzedState(const std::vector<std::string>& texts, const std::string& sheetFolder,
                            const std::string& outputPath) {
  CssMergeState state;
  state.outputPath = outputPath;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    StyleSheet sheet(sheetFolder + "s" + std::to_string(i) + ".css", texts[i]);
    quorlin::AnalyzeStyleSheet(sheet);
    state.sheets.push_back(std::move(sheet));
  }
  return state;
}

std::size_t TotalSize(const std::vector<std::string>& texts) {
  std::size_t total = 0;
  for (const std::string& text : texts)
    total += text.size();
  return total;
}

// Times the analysis alone: making the sheet (a copy of the text) is left out.
void AnalyzeEachIteration(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    state.PauseTiming();
    StyleSheet sheet("/site/a.css", text);
    state.ResumeTiming();
    quorlin::AnalyzeStyleSheet(sheet);
    benchmark::DoNotOptimize(sheet.objects.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_AnalyzeFrameworkSheet(benchmark::State& state) {
  const std::string text = bench::FrameworkSheet(static_cast<std::size_t>(state.range(0)), ".f-");
  AnalyzeEachIteration(state, text);
}
BENCHMARK(BM_AnalyzeFrameworkSheet)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_AnalyzeSmallRules(benchmark::State& state) {
  const std::string text = bench::SmallRulesSheet(static_cast<std::size_t>(state.range(0)), ".p");
  AnalyzeEachIteration(state, text);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnalyzeSmallRules)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_AnalyzeBlankRuns(benchmark::State& state) {
  const std::string text = bench::BlankRunSheet(100000, static_cast<std::size_t>(state.range(0)));
  AnalyzeEachIteration(state, text);
}
BENCHMARK(BM_AnalyzeBlankRuns)->Arg(12)->Arg(200)->Unit(benchmark::kMillisecond);

// The merge by key alone: the sheets lie in the output's folder, so nothing is rebased.
void BM_MergeByKey(benchmark::State& state) {
  const std::vector<std::string> texts = FrameworkSheets(20, 20000);
  CssMergeState merge = AnalyzedState(texts, "/site/", "/site/all.css");
  SilentLog log;
  for (auto _ : state) {
    quorlin::MergeCssFiles(merge, log);
    benchmark::DoNotOptimize(merge.mergedObjects.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalSize(texts)));
  state.counters["objects"] = static_cast<double>(merge.mergedObjects.size());
}
BENCHMARK(BM_MergeByKey)->Unit(benchmark::kMillisecond);

void BM_RebaseUrls(benchmark::State& state) {
  const std::vector<std::string> texts = FrameworkSheets(4, 50000);
  for (auto _ : state) {
    state.PauseTiming();
    CssMergeState merge = AnalyzedState(texts, "/site/css/", "/site/out/all.css");
    state.ResumeTiming();
    quorlin::RebaseUrls(merge);
    benchmark::DoNotOptimize(merge.sheets.data());
    state.PauseTiming();
    merge = CssMergeState();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalSize(texts)));
}
BENCHMARK(BM_RebaseUrls)->Unit(benchmark::kMillisecond);

// Building the merged file and writing it, to a file in memory so that the disk does not count.
void BM_SaveMergedCss(benchmark::State& state) {
  const std::vector<std::string> texts = FrameworkSheets(20, 20000);
  const bench::ScratchFolder folder;
  CssMergeState merge = AnalyzedState(texts, folder.path() + "/", folder / "all.css");
  SilentLog log;
  quorlin::MergeCssFiles(merge, log);
  for (auto _ : state) {
    if (!quorlin::SaveMergedCss(merge, log))
      state.SkipWithError("cannot save");
  }
  std::size_t written = 0;
  for (const quorlin::StyleObject& object : merge.mergedObjects)
    written += object.selectorText.size() + object.block.size();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}
BENCHMARK(BM_SaveMergedCss)->Unit(benchmark::kMillisecond);

// A page of many links, all rewritten, saved to a file in memory.
void BM_RewriteLinks(benchmark::State& state) {
  const bench::ScratchFolder folder;
  const std::string page = bench::PageWithLinks(static_cast<std::size_t>(state.range(0)));
  CssMergeState merge =
      AnalyzedState({"a{b}", "c{d}"}, folder.path() + "/", folder / "out/all.css");
  merge.sheets[0].path = folder / "a.css";
  SilentLog log;
  quorlin::HtmlPage html{folder / "index.html", {}, {}};
  for (auto _ : state) {
    state.PauseTiming();
    html.text = page;
    state.ResumeTiming();
    quorlin::ModifyHtmlPage(merge, html, log);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_RewriteLinks)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A head of many link elements, most without an HREF value; nothing matches, nothing is saved.
void BM_ScanSparseLinks(benchmark::State& state) {
  const std::string page = bench::HeadWithSparseHrefs(static_cast<std::size_t>(state.range(0)), 50);
  CssMergeState merge = AnalyzedState({"a{b}", "c{d}"}, "/site/", "/site/all.css");
  SilentLog log;
  quorlin::HtmlPage html{"/other/index.html", page, {}};
  for (auto _ : state) {
    quorlin::ModifyHtmlPage(merge, html, log);
    benchmark::DoNotOptimize(html.scanText.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_ScanSparseLinks)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
